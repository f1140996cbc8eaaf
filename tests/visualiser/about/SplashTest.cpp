// The splash window and the process-wide background picture (offscreen).

#include "support/Fakes.h"
#include "visualiser/QtApp.h"
#include "visualiser/RegistrySettings.h"
#include "visualiser/formats/BmpBuilder.h"
#include "visualiser/ui/BackgroundPicture.h"
#include "visualiser/ui/SplashWindow.h"

#include <QFile>
#include <QMainWindow>
#include <QPointer>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace stagora::vis;

namespace {

// Checks that the splash window opens, sits centred and removes itself, and that the background
// picture can come from a resource, a file or stored settings. The fixture writes the bytes of
// GreyBmp to a temporary file, routes prompts into a fake log and clears the stored entries, and
// the tests then load through those settings or directly. Picture, mode and settings key are
// shared by the whole process, so the fixture clears the entries before and after a test and frees
// the picture at its end.
std::string GreyBmp()
{
    stagora::vis::test::Bmp bmp;
    bmp.bitCount = 24;
    // These are 24 bytes, all 0x80. Blue, green and red are therefore equal in a pixel whatever
    // their order, and the file test can expect (0x80, 0x80, 0x80).
    bmp.rows = std::string(2 * 12, '\x80');
    return bmp.file();
}

TEST(Splash, ThePictureShowsCentredOnTopWhileTheMainWindowComesUp)
{
    stagora::test::VisualiserApp();
    // The guarded pointer turns null when the window is destroyed, which is how the end of the
    // test sees that the splash deleted itself and did not merely hide.
    QPointer<CSplashWindow> splash = StartSplash("SPLASH", 2500);
    ASSERT_TRUE(splash);
    EXPECT_EQ(SplashDuration, 2500u);
    EXPECT_EQ(splash->size(), QSize(320, 240));
    EXPECT_EQ(splash->windowTitle(), "Halden Scenewright");
    EXPECT_TRUE(splash->windowFlags() & Qt::WindowStaysOnTopHint);
    const QRect screen = splash->screen()->geometry();
    EXPECT_EQ(splash->frameGeometry().center(), screen.center());
    // The picture is on the window at once: its title letters are light on a dark sky.
    const QImage shown = splash->grab().toImage();
    EXPECT_EQ(shown.size(), QSize(320, 240));
    EXPECT_EQ(shown.pixelColor(160, 230), splash->SplashPicture()->ToImage().pixelColor(160, 230));
    if (const char* shots = std::getenv("STAGORA_SHOTS"))
        shown.save(QString::fromLocal8Bit(shots) + "/splash.png");

    QMainWindow main;
    main.show();
    EXPECT_TRUE(splash->isVisible());
    EXPECT_TRUE(main.isVisible());

    // The timer is found as a child of the window, so it must keep the splash as its parent.
    auto* closing = splash->findChild<QTimer*>();
    ASSERT_TRUE(closing);
    EXPECT_EQ(closing->interval(), 2500);
    EXPECT_TRUE(closing->isSingleShot());
    EXPECT_TRUE(closing->isActive());
    // Restarting replaces the interval by 0 and keeps the timer's connections, so the real closing
    // path runs without the wait.
    closing->start(0); // what 2500 ms later does
    // Up to 200 waits of 5 ms give the event loop about a second to run the timeout and the
    // deletion; the loop ends early once the pointer is null.
    for (int i = 0; i < 200 && splash; ++i)
        QTest::qWait(5);
    EXPECT_TRUE(splash.isNull());
    EXPECT_TRUE(main.isVisible());
}

TEST(Splash, NoPictureNoWindow)
{
    stagora::test::VisualiserApp();
    EXPECT_EQ(StartSplash("NOSUCHPICTURE", 2500), nullptr);
}

class Background : public ::testing::Test {
protected:
    void SetUp() override
    {
        stagora::test::VisualiserApp();
        ASSERT_TRUE(folder.isValid());
        picturePath = folder.filePath("back.bmp");
        QFile file(picturePath);
        // The file object is local, so it is flushed and closed when SetUp returns, before a test
        // body reads the picture.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        const std::string bytes = GreyBmp();
        file.write(bytes.data(), qint64(bytes.size()));
        stagora::vis::SetDibPrompts(&prompts);
        ClearSettings();
    }
    void TearDown() override
    {
        // The prompts pointer is taken back here because the fake is a member of the fixture and
        // is destroyed after TearDown.
        FreeBackground();
        stagora::vis::SetDibPrompts(nullptr);
        ClearSettings();
    }
    static void ClearSettings()
    {
        CRegistrySettings& registry = RegistrySettings();
        // The entries lie under the product key. The base key is shared state, so it is switched
        // back to the application key afterwards.
        registry.UseProductKey();
        registry.DeleteUserEntry("Settings", "BackBMP status");
        registry.DeleteUserEntry("Settings", "BackBMP file");
        registry.DeleteUserEntry("Settings", "BackBMP deskcolors");
        registry.UseApplicationKey();
    }
    static void Write(std::int32_t status, const QString& file, std::int32_t deskColours)
    {
        CRegistrySettings& registry = RegistrySettings();
        registry.UseProductKey();
        ASSERT_TRUE(registry.CreateUserKey("Settings"));
        registry.WriteInt("BackBMP status", status);
        registry.WriteString("BackBMP file", file.toStdString());
        registry.WriteInt("BackBMP deskcolors", deskColours);
        registry.CloseKey();
        registry.UseApplicationKey();
    }

    QTemporaryDir folder;
    QString picturePath;
    stagora::test::FakePrompts prompts;
};

TEST_F(Background, WithoutSettingsThePictureIsFreedAndThatIsNoFailure)
{
    // A picture is loaded first, so that the null pointer further down proves it was freed.
    ASSERT_EQ(LoadBackgroundFile(picturePath, false), 1);
    ASSERT_NE(BackgroundPicture(), nullptr);
    EXPECT_EQ(LoadBackgroundSettings(7), 1);
    EXPECT_EQ(BackgroundPicture(), nullptr);
    EXPECT_EQ(BackgroundMode(), 0);
    // Reading the settings must also leave the base key as it was found.
    EXPECT_EQ(RegistrySettings().baseKey, RegistrySettings().ApplicationKey());
}

TEST_F(Background, TheSettingsPickResourceOrFileAndTheDeskColours)
{
    // Resource 7 is the checked 8-bit bitmap; the desk colours change it in a copy.
    Write(1, {}, 0);
    EXPECT_EQ(LoadBackgroundSettings(7), 1);
    EXPECT_EQ(BackgroundMode(), 1);
    EXPECT_EQ(BackgroundResource(), 7);
    ASSERT_NE(BackgroundPicture(), nullptr);
    const QImage plain = BackgroundPicture()->ToImage();
    EXPECT_EQ(plain.size(), QSize(BackgroundPicture()->width(), BackgroundPicture()->height()));

    Write(1, {}, 1);
    EXPECT_EQ(LoadBackgroundSettings(7), 1);
    EXPECT_EQ(BackgroundDeskColours(), 1);
    ASSERT_NE(BackgroundPicture(), nullptr);
    EXPECT_EQ(BackgroundPicture()->storage(), stagora::vis::CDib::Memory);
    EXPECT_NE(BackgroundPicture()->ToImage(), plain);

    Write(2, picturePath, 0);
    EXPECT_EQ(LoadBackgroundSettings(7), 1);
    EXPECT_EQ(BackgroundMode(), 2);
    EXPECT_EQ(BackgroundFile(), picturePath);
    ASSERT_NE(BackgroundPicture(), nullptr);
    EXPECT_EQ(BackgroundPicture()->ToImage().pixelColor(0, 0), QColor(0x80, 0x80, 0x80));
}

TEST_F(Background, AFailedLoadLeavesNothingAndShowsNoBox)
{
    ASSERT_EQ(LoadBackgroundFile(picturePath, false), 1);
    EXPECT_EQ(LoadBackgroundResource(0, false), 0);
    EXPECT_EQ(BackgroundPicture(), nullptr);
    // The mode names the source last tried, even though no picture came from it.
    EXPECT_EQ(BackgroundMode(), 1);

    Write(2, folder.filePath("missing.bmp"), 1);
    EXPECT_EQ(LoadBackgroundSettings(7), 0);
    EXPECT_EQ(BackgroundPicture(), nullptr);
    QFile broken(folder.filePath("broken.bmp"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // The text starts with the bitmap signature "BM", so the load has to fail on what follows it.
    broken.write("BM not a bitmap at all");
    broken.close();
    EXPECT_EQ(LoadBackgroundFile(broken.fileName(), false), 0);
    EXPECT_EQ(BackgroundPicture(), nullptr);
    EXPECT_TRUE(prompts.log.empty());
    EXPECT_TRUE(stagora::vis::DibErrorReports()); // switched back on after the load
}

} // namespace
