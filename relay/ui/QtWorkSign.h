#pragma once
// The work sign on a display: a small window of its own, active while the
// work lasts, so that the keys typed meanwhile stay with the program.

#include "relay/Relaydeck.h"

#include <memory>

class QWidget;

namespace stagora::relay {

class QtWorkSign final : public WorkSign {
public:
    QtWorkSign();
    ~QtWorkSign() override;
    void begin(const std::string& text) override;
    void end() override;
    // The window while the work lasts, else none.
    QWidget* window() const { return window_.get(); }

private:
    std::unique_ptr<QWidget> window_;
};

} // namespace stagora::relay
