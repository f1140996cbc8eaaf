// The sequencer player QDR2000: its window over the driver library, the card
// driver of this machine and the program folder. An argument names a clip
// to take into the working clip.

#include "dmx/QDR2000/Player.h"
#include "dmx/QDR2000/ui/ncase.h"
#include "dmx/engine/FileUtil.h"
#include "dmx/engine/NumberLocale.h"
#include "dmx/engine/SystemClock.h"
#include "platform/exitsignals/ExitSignals.h"
#include "dmx/common/ui/QtPorts.h"
#include "dmx/common/ui/WindowRules.h"
#include "platform/cli/HelpOption.h"

#include <QApplication>
#include <QDir>

#include <cstdio>

using namespace stagora;
using namespace stagora::qdr;

int main(int argc, char** argv)
{
    ExitSignals::HoldFromStart();
    if (stagora::cli::AnswerHelp(argc, argv, "usage: QDR2000 [clip.qdz]"))
        return 0;
    QApplication app(argc, argv);
    stagora::InstallWindowRules();
    stagora::KeepNumbersInCLocale();
    QApplication::setApplicationName("QDR2000");
    const std::string folder = ProgramFolderFromEnvironment();
    EnsureFolder(folder, 0700);
    std::string dataFolder = STAGORA_SOURCE_DATA;
    const QString installed = QCoreApplication::applicationDirPath() + "/../share/stagora";
    if (QDir(installed).exists())
        dataFolder = installed.toStdString();

    LinkedPlayerDriver driver;
    const auto cardDriver = makeCardDriverFromEnvironment();
    SystemClock clock;
    QtPrompts prompts;
    Player player({driver, *cardDriver, clock, prompts, folder, dataFolder});
    // The whole command line is one path.
    QStringList args = app.arguments();
    args.removeFirst();
    player.CommandLine = args.join(' ').toStdString();

    ncase window(player);
    // Ended from outside (logout, kill, Ctrl+C), the player closes as its
    // window does: its settings are saved.
    ExitSignals exitSignals;
    QObject::connect(&exitSignals, &ExitSignals::received, &window, [&window](int) { window.close(); });
    prompts.setParent(&window);
    window.Load();
    window.show();
    if (QGuiApplication::platformName() == "offscreen")
        std::fprintf(stderr, "QDR2000: running on the offscreen platform (no display)\n");
    return app.exec();
}
