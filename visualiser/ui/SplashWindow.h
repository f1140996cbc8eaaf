#pragma once
// The splash window: the program's splash picture in a small topmost window
// in the middle of the screen, closed by a timer; start-up goes on at once.

#include "visualiser/formats/Dib.h"

#include <QWidget>

#include <cstdint>
#include <memory>

namespace stagora::vis {

// Milliseconds the window stays; set by StartSplash.
extern std::uint32_t SplashDuration;

class CSplashWindow : public QWidget {
public:
    static constexpr const char* kTitle = "Halden Scenewright";
    explicit CSplashWindow(std::unique_ptr<vis::CDib> picture);
    ~CSplashWindow() override;
    vis::CDib* SplashPicture() const { return picture_.get(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::unique_ptr<vis::CDib> picture_;
};

// Loads the picture (resource type "DATA"), shows it for `milliseconds` and
// returns the window, which deletes itself when it closes; null without a
// picture. Call it on the window thread.
CSplashWindow* StartSplash(const QString& resourceName, std::uint32_t milliseconds);

} // namespace stagora::vis
