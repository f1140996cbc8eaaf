/*
 * Brings the visualiser up, drives its frames and takes it down again. The statics object holds
 * program-wide resources for its lifetime, while the application object owns the document, the
 * main frame and the frame timer. Start-up reads settings first, then builds document, frame and
 * view, loads the demo scene and starts the timer last. Each timer tick refreshes the status panes
 * and lets the view do one idle step. The view refers to the document, so the frame that holds it
 * is destroyed before the document in every shut-down path.
 */
#include "visualiser/ui/FollowApp.h"

#include "dmx/engine/Ports.h"
#include "visualiser/ColourLibrary.h"
#include "visualiser/DmxInput.h"
#include "visualiser/DrawReports.h"
#include "visualiser/FileTypes.h"
#include "visualiser/Gobo.h"
#include "visualiser/LocaleSeparators.h"
#include "visualiser/RegistrySettings.h"
#include "visualiser/SceneDocument.h"
#include "visualiser/UserSettings.h"
#include "visualiser/ui/BackgroundPicture.h"
#include "visualiser/ui/MainFrame.h"
#include "visualiser/ui/MessageDialogs.h"
#include "visualiser/ui/SceneView.h"
#include "visualiser/ui/SplashWindow.h"
#include "visualiser/ui/WindowPlacement.h"

#include <QApplication>
#include <QScreen>

#include <climits>
#include <cmath>

namespace stagora::vis {

CVisualiserStatics::CVisualiserStatics(Prompts& prompts)
{
    LoadColourLibrary();
    // A map that cannot be opened does not stop the program; the result is only recorded.
    MapOpen = OpenExternalMap(prompts);
    OpenGobo();
    RegistrySettings();
    Separators();
}

CVisualiserStatics::~CVisualiserStatics()
{
    CloseExternalMap();
    TheDirectDraw.Created = 0;
    Release();
    UnloadColourLibrary();
}

CfollowApp::CfollowApp(Prompts& prompts, const Clock& clock) : prompts_(prompts), clock_(clock)
{
    QObject::connect(&timer_, &QTimer::timeout, [this] { IdlePass(); });
}

CfollowApp::~CfollowApp()
{
    timer_.stop();
    frame_.reset();
    document_.reset();
}

// Becomes null by itself once the splash window is deleted, so callers must check it.
CSplashWindow* CfollowApp::Splash() const { return splash_.data(); }

CfollowView* CfollowApp::View() const { return frame_ ? frame_->GetActiveView() : nullptr; }

// Missing, tiny or non-finite rates count as 60. Rounding up keeps the rate from passing the cap:
// 50 gives 20 ms, while 60 and 144 both give 17 ms.
int CfollowApp::FrameIntervalFor(double refreshRate)
{
    const double rate = refreshRate >= 1.0 && std::isfinite(refreshRate) ? std::min(refreshRate, 60.0) : 60.0;
    return int(std::ceil(1000.0 / rate));
}

bool CfollowApp::InitInstance()
{
    InstallReportDialogs(kTitle);
    CRegistrySettings& registry = RegistrySettings();
    registry.SetNames(kTitle, 0x2400, "VKT", "Halden");
    registry.SetPrompts(&prompts_);
    InitUserSettings(0);
    // The beam values come from the user settings, so this must follow InitUserSettings.
    RebuildOpenGobo(UserSettings().BeamLineCount, UserSettings().BeamSubdivisions);
    document_ = std::make_unique<CfollowDoc>();
    registry.RegisterFileTypes({SceneDocumentStrings()}, 1, {});
    splash_ = StartSplash("SPLASH", 2500);
    InitVisualiserFileTypes(kVisualiserFileTypes);
    ReadTypeFolders("Settings\\Paths", registry);
    TheDirectDraw.Created = Create();

    CWindowPlacement placement;
    PlacementLoaded = placement.Load("Position", "", registry);
    frame_ = std::make_unique<CMainFrame>();
    if (frame_->OnCreate() < 0) {
        frame_.reset();
        return false;
    }
    // Once the frame has finished closing: a quit asked from inside its close
    // would find it still closing and be refused.
    frame_->Closed = [] { QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection); };
    // The frame is the view's parent, so no separate owner is kept.
    auto* view = new CfollowView(*document_, clock_, prompts_, frame_.get());
    frame_->SetView(view);
    if (PlacementLoaded) {
        frame_->setGeometry(placement.GetNormalRect());
        placement.Apply(*frame_);
    } else {
        frame_->resize(800, 600);
        frame_->show();
    }
    // The splash stays above the frame, also where no window manager keeps
    // it there.
    if (splash_)
        splash_->raise();
    // The window exists: so does its screen picture, whose format the
    // colour library takes.
    view->CreateSurfaces();
    SurfaceDescription description;
    if (view->GetSurfaceDescription(description))
        SetPixelFormat(description.bitCount, description.redMask, description.greenMask, description.blueMask,
                       &prompts_);
    document_->LoadDemoScene();
    view->OnInitialUpdate();

    const QScreen* screen = frame_->screen() ? frame_->screen() : QGuiApplication::primaryScreen();
    // Started last, so no tick can meet a half-built view; without a screen, 0.0 selects the 60 Hz
    // interval.
    timer_.start(FrameIntervalFor(screen ? screen->refreshRate() : 0.0));
    return true;
}

void CfollowApp::IdlePass()
{
    // A modal dialog runs its own loop; frames wait for it to end.
    if (!frame_ || QApplication::activeModalWidget())
        return;
    OnIdle(IdleCount);
    // The count stops at INT_MAX, as going further would overflow a signed integer.
    if (IdleCount < INT_MAX)
        ++IdleCount;
}

// Needs an existing frame, which IdlePass checks beforehand.
bool CfollowApp::OnIdle(std::int32_t count)
{
    frame_->UpdateStatusPanes();
    CfollowView* view = frame_->GetActiveView();
    return view ? view->IdleStep(count) : false;
}

// The timer stops first so no tick runs during teardown. The destructor repeats the stop and
// resets, which do nothing the second time.
int CfollowApp::ExitInstance()
{
    timer_.stop();
    FreeFileTypes();
    frame_.reset();
    document_.reset();
    FreeBackground();
    return 0;
}

} // namespace stagora::vis
