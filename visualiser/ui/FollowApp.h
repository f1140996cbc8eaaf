#pragma once
// The visualiser program: the work done before anything else (colour
// library, DMX map, open gobo, settings object, locale) and undone last; the
// start-up that builds document, main frame and view at their stored place,
// loads the built-in scene and shows it; the frame timer; and the shut-down.

#include <QPointer>
#include <QTimer>

#include <cstdint>
#include <memory>

namespace stagora {
class Clock;
class Prompts;
} // namespace stagora

namespace stagora::vis {

class CMainFrame;
class CSplashWindow;
class CfollowDoc;
class CfollowView;

// The program-wide pieces every later step stands on; the destructor undoes
// them in reverse.
class CVisualiserStatics {
public:
    explicit CVisualiserStatics(Prompts& prompts);
    ~CVisualiserStatics();
    CVisualiserStatics(const CVisualiserStatics&) = delete;
    CVisualiserStatics& operator=(const CVisualiserStatics&) = delete;

    bool MapOpen = false;
};

class CfollowApp {
public:
    static constexpr const char* kTitle = "VKT RurAruv";

    CfollowApp(Prompts& prompts, const Clock& clock);
    ~CfollowApp();
    CfollowApp(const CfollowApp&) = delete;
    CfollowApp& operator=(const CfollowApp&) = delete;

    // Start-up; false only when the main frame cannot be made.
    bool InitInstance();
    // One pass of the frame timer; none while a modal dialog runs.
    void IdlePass();
    // The status panes, then the view's idle step of pass count.
    bool OnIdle(std::int32_t count);
    // Shut-down once the frame has closed; the exit code.
    int ExitInstance();

    // Milliseconds between frames for a display of that refresh rate: at
    // most 60 frames a second.
    static int FrameIntervalFor(double refreshRate);

    CMainFrame* MainFrame() const { return frame_.get(); }
    CfollowView* View() const;
    CfollowDoc* Document() const { return document_.get(); }
    CSplashWindow* Splash() const;
    QTimer& FrameTimer() { return timer_; }

    std::int32_t IdleCount = 0;
    // Whether the frame took a stored placement at start.
    bool PlacementLoaded = false;

private:
    Prompts& prompts_;
    const Clock& clock_;
    QTimer timer_;
    std::unique_ptr<CfollowDoc> document_;
    std::unique_ptr<CMainFrame> frame_;
    QPointer<CSplashWindow> splash_;
};

} // namespace stagora::vis
