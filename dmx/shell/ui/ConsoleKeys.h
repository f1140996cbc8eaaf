#pragma once
// Keys typed into the console's own windows (SEN): each key becomes a Qt
// key event for the window that has the focus when it arrives, so the
// shared shortcuts and the keypad take it as if it were pressed. Keys may
// come from a timer thread; they are handed to the window thread in order.

#include "dmx/shell/KeyStrokes.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <atomic>

namespace stagora {

class ConsoleKeys final : public KeySink {
public:
    // fallback: the window that takes keys when no console window has the focus.
    explicit ConsoleKeys(QWidget* fallback) : fallback_(fallback) {}
    // Set on the window thread before any key is sent.
    void setFallback(QWidget* fallback) { fallback_ = fallback; }
    std::optional<CharacterKey> keyForCharacter(unsigned char c) override;
    void characterKey(std::uint32_t key, bool down) override;
    void virtualKey(int code, bool down) override;

private:
    void post(int qtKey, bool down, const QString& text);

    QPointer<QWidget> fallback_;
    std::atomic<int> held_{0}; // Shift 1, Ctrl 2, Alt 4
};

// The Qt key of a virtual key code (0 for none).
int QtKeyOfVirtualKey(int code);

} // namespace stagora
