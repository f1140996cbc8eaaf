/*
 * Turns characters and virtual key codes into Qt key events. keyForCharacter names the key and the
 * modifiers a character needs; the caller presses those modifiers through virtualKey, which
 * records them in held_, and sends the key itself through characterKey. Both senders end in post,
 * which fixes the modifiers at once and queues the event, so a later release of Shift does not
 * alter a key already queued.
 */
#include "dmx/shell/ui/ConsoleKeys.h"

#include "dmx/engine/Encoding.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMetaObject>
#include <QWindow>

namespace stagora {

int QtKeyOfVirtualKey(int code)
{
    // F1 to F12 run in step in both numberings: 115 gives Key_F1 + 3, which is F4.
    if (code >= 112 && code <= 123)
        return Qt::Key_F1 + (code - 112);
    switch (code) {
    case 8: return Qt::Key_Backspace;
    case 9: return Qt::Key_Tab;
    case 13: return Qt::Key_Return;
    case 16: return Qt::Key_Shift;
    case 17: return Qt::Key_Control;
    case 18: return Qt::Key_Alt;
    case 27: return Qt::Key_Escape;
    case 33: return Qt::Key_PageUp;
    case 34: return Qt::Key_PageDown;
    case 35: return Qt::Key_End;
    case 36: return Qt::Key_Home;
    case 37: return Qt::Key_Left;
    case 38: return Qt::Key_Up;
    case 39: return Qt::Key_Right;
    case 40: return Qt::Key_Down;
    case 45: return Qt::Key_Insert;
    case 46: return Qt::Key_Delete;
    default: return 0;
    }
}

std::optional<KeySink::CharacterKey> ConsoleKeys::keyForCharacter(unsigned char c)
{
    // Capitals are Shift with the letter's key; every other character is its own key.
    if (c >= 'A' && c <= 'Z')
        return CharacterKey{std::uint32_t(c - 'A' + 'a'), keys::ShiftBit};
    // Control characters have no key here; bytes from 0x80 up pass through as their own key.
    if (c < 0x20 || c == 0x7F)
        return std::nullopt;
    return CharacterKey{c, 0};
}

void ConsoleKeys::characterKey(std::uint32_t key, bool down)
{
    char c = char(key);
    // Undoes the split made in keyForCharacter: 'A' comes as key 'a' with Shift held and turns
    // back into 'A'. Shift changes letters only.
    if ((held_ & keys::ShiftBit) && c >= 'a' && c <= 'z')
        c = char(c - 'a' + 'A');
    // Both cases of a letter share one Qt key. The unsigned cast keeps bytes from 0x80 up from
    // becoming negative key codes.
    const int qtKey = c >= 'a' && c <= 'z' ? Qt::Key_A + (c - 'a') : static_cast<unsigned char>(c);
    // Ctrl and Alt keys carry no text, as on a real keyboard.
    const QString text = (held_ & (keys::CtrlBit | keys::AltBit))
                             ? QString()
                             : QString::fromStdString(Cp1252ToUtf8(std::string(1, c)));
    post(qtKey, down, text);
}

void ConsoleKeys::virtualKey(int code, bool down)
{
    const int bit = code == keys::Shift ? keys::ShiftBit : code == keys::Ctrl ? keys::CtrlBit
                                                          : code == keys::Alt ? keys::AltBit
                                                                              : 0;
    // Recorded before post runs, so the press of Shift already carries the Shift modifier and its
    // release no longer does.
    if (bit != 0) {
        if (down)
            held_ |= bit;
        else
            held_ &= ~bit;
    }
    const int qtKey = QtKeyOfVirtualKey(code);
    if (qtKey == 0)
        return;
    QString text;
    if (code == 8)
        text = "\b";
    else if (code == 9)
        text = "\t";
    else if (code == 13)
        text = "\r";
    else if (code == 27)
        text = QString(QChar(27));
    post(qtKey, down, text);
}

void ConsoleKeys::post(int qtKey, bool down, const QString& text)
{
    // Read once, so the three tests agree even if another thread changes held_ meanwhile.
    const int held = held_;
    Qt::KeyboardModifiers mods;
    if (held & keys::ShiftBit)
        mods |= Qt::ShiftModifier;
    if (held & keys::CtrlBit)
        mods |= Qt::ControlModifier;
    if (held & keys::AltBit)
        mods |= Qt::AltModifier;
    // Becomes null if the widget is destroyed before the queued call runs.
    QPointer<QWidget> fallback = fallback_;
    // Queued to the window thread in order: the focus is read when the key arrives.
    QMetaObject::invokeMethod(
        qApp,
        [qtKey, down, text, mods, fallback] {
            QWindow* target = QGuiApplication::focusWindow();
            if (target == nullptr && fallback)
                target = fallback->window()->windowHandle();
            // With no focused window and no native window behind the fallback, the key is dropped.
            if (target == nullptr)
                return;
            QKeyEvent event(down ? QEvent::KeyPress : QEvent::KeyRelease, qtKey, mods, text);
            // Goes to the window, not the focus widget, because KeyboardFilter takes only the
            // window's copy of a key press. sendEvent returns after delivery, so the event can
            // live on the stack.
            QCoreApplication::sendEvent(target, &event);
        },
        Qt::QueuedConnection);
}

} // namespace stagora
