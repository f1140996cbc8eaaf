#include "dmx/shell/ui/KeyboardFilter.h"

#include "dmx/engine/Encoding.h"
#include "dmx/shell/Console.h"
#include "dmx/shell/KeyShortcuts.h"
#include "dmx/shell/Keypad.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>
#include <QWindow>

namespace stagora {

namespace {

// A control the operator types text into: a line, a text box, a number box,
// an editable list or a grid's cell editor (one of these underneath).
bool TakesText(const QWidget* w)
{
    if (const auto* e = qobject_cast<const QLineEdit*>(w))
        return !e->isReadOnly();
    if (const auto* e = qobject_cast<const QPlainTextEdit*>(w))
        return !e->isReadOnly();
    if (const auto* e = qobject_cast<const QTextEdit*>(w))
        return !e->isReadOnly();
    if (const auto* e = qobject_cast<const QAbstractSpinBox*>(w))
        return !e->isReadOnly();
    if (const auto* c = qobject_cast<const QComboBox*>(w))
        return c->isEditable();
    return false;
}

} // namespace

int VirtualKeyOf(int qtKey, bool keypad)
{
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return vk::F1 + (qtKey - Qt::Key_F1);
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return 'A' + (qtKey - Qt::Key_A);
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return keypad ? 96 + (qtKey - Qt::Key_0) : '0' + (qtKey - Qt::Key_0);
    switch (qtKey) {
    case Qt::Key_Backspace: return vk::Back;
    case Qt::Key_Tab: return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Escape: return vk::Escape;
    case Qt::Key_Space: return vk::Space;
    case Qt::Key_Left: return vk::Left;
    case Qt::Key_Up: return vk::Up;
    case Qt::Key_Right: return vk::Right;
    case Qt::Key_Down: return vk::Down;
    case Qt::Key_Delete: return 46;
    default: return 0;
    }
}

int ShiftMaskOf(Qt::KeyboardModifiers modifiers)
{
    return (modifiers & Qt::ShiftModifier ? vk::ShiftMask : 0) | (modifiers & Qt::ControlModifier ? vk::CtrlMask : 0) |
           (modifiers & Qt::AltModifier ? vk::AltMask : 0);
}

KeyboardFilter::KeyboardFilter(Console& console, QObject* parent) : QObject(parent), console_(console)
{
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { remember(now); });
}

void KeyboardFilter::remember(QWidget* now)
{
    if (now == nullptr || now->isWindow())
        return;
    QWidget* const window = now->window();
    if (!lastControl_.contains(window))
        connect(window, &QObject::destroyed, this, [this, window] { lastControl_.remove(window); });
    lastControl_.insert(window, now);
}

QWidget* KeyboardFilter::controlToRefocus(QWidget* window) const
{
    if (window->focusPolicy() != Qt::NoFocus)
        return nullptr;
    const QPointer<QWidget> last = lastControl_.value(window);
    if (last && last->window() == window && last->isVisible() && last->isEnabled() &&
        last->focusPolicy() != Qt::NoFocus)
        return last.data();
    return nullptr;
}

bool KeyboardFilter::eventFilter(QObject* watched, QEvent* event)
{
    // A key event reaches the top-level window first and then its focus
    // widget and that widget's parents: only the window's copy is taken, so
    // each key counts once.
    if (event->type() != QEvent::KeyPress || !watched->isWindowType())
        return false;
    if (QApplication::activeModalWidget() != nullptr)
        return false;
    // An open menu or list, and the menu bar stepped through by keys, take
    // their own keys: the Esc that closes a menu must not also clear the
    // status bar, nor its letters run shortcuts.
    if (QApplication::activePopupWidget() != nullptr ||
        qobject_cast<QMenuBar*>(static_cast<QWindow*>(watched)->focusObject()) != nullptr)
        return false;
    // Text typed into a field is the field's: no key of it reaches the
    // shortcuts or the keypad (a space is a blank, not GO).
    if (TakesText(qobject_cast<QWidget*>(static_cast<QWindow*>(watched)->focusObject())))
        return false;
    // The control the key is aimed at: the focus of the window it came to
    // (a key passed on to the window a box gave the keyboard back to comes
    // before that window is the active one).
    QWidget* const focus = qobject_cast<QWidget*>(static_cast<QWindow*>(watched)->focusObject());
    // A window without key preview leaves the keys aimed at its controls to them.
    if (focus != nullptr) {
        const QVariant preview = focus->window()->property("keyPreview");
        if (preview.isValid() && !preview.toBool()) {
            if (focus != focus->window())
                return false;
            // Fallen to the window itself as its control's editor or a box
            // closed: the key is the control's, as when typed a moment later
            // (a space there must not run GO).
            if (QWidget* control = controlToRefocus(focus)) {
                control->setFocus(Qt::OtherFocusReason);
                return false;
            }
        }
    }
    return handle(static_cast<QKeyEvent*>(event), focus);
}

bool KeyboardFilter::handle(QKeyEvent* key, QWidget* focus)
{
    bool consumed = false;
    const int code = VirtualKeyOf(key->key(), key->modifiers() & Qt::KeypadModifier);
    if (code != 0) {
        int k = code;
        // A key that moved the focus was meant for the control it left: the
        // one it moved to must not act on it too (Up on a fader moves it),
        // even where the focus went away and came back to the same control.
        bool focusMoved = false;
        const QMetaObject::Connection watch =
            connect(qApp, &QApplication::focusChanged, this, [&focusMoved] { focusMoved = true; });
        console_.keys().HandleKeyDown(k, ShiftMaskOf(key->modifiers()));
        disconnect(watch);
        consumed = k == 0 || focusMoved;
    }
    const std::string text = Utf8ToCp1252(key->text().toStdString());
    if (text.size() == 1 && (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) == 0) {
        int c = static_cast<unsigned char>(text[0]);
        console_.keypad().HandleKeyPress(c);
    }
    // The main window keeps the space for GO: no button of it is pressed by
    // it, in the fader screen or the toolbar ("+" would open the fixture
    // selection besides the GO).
    if (code == vk::Space && faderScreen_ != nullptr) {
        if (focus == nullptr || focus->window() == faderScreen_->window())
            consumed = true;
    }
    return consumed;
}

} // namespace stagora
