#pragma once
// One application-wide key filter: every key that reaches a console window
// goes to the shared shortcuts (virtual key code and shift mask) and its
// character to the keypad, before the window sees it. Modal boxes (input
// boxes, file dialogs, questions) keep their keys to themselves, and so does
// any control that takes typed text while it has the focus.

#include <QHash>
#include <QObject>
#include <QPointer>

#include <functional>

class QKeyEvent;
class QWidget;

namespace stagora {

class Console;

// The shortcuts' key code of a Qt key (0 when the shortcuts have no code for it).
int VirtualKeyOf(int qtKey, bool keypad);
// Shift 1, Ctrl 2, Alt 4.
int ShiftMaskOf(Qt::KeyboardModifiers modifiers);

class KeyboardFilter : public QObject {
    Q_OBJECT
public:
    // faderScreen: the window whose focus discards the space after the keypad.
    KeyboardFilter(Console& console, QObject* parent = nullptr);
    void setFaderScreen(QWidget* faderScreen) { faderScreen_ = faderScreen; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // focus: the control the key is aimed at.
    bool handle(QKeyEvent* key, QWidget* focus);
    // A window without key preview that cannot hold the focus itself but was
    // left without a control focused (its control's editor or a box closed
    // while it was not active): the control that had the focus last, or
    // nullptr where none can take it.
    QWidget* controlToRefocus(QWidget* window) const;
    void remember(QWidget* now);

    Console& console_;
    QWidget* faderScreen_ = nullptr;
    // Per window, the control that had the focus last.
    QHash<QWidget*, QPointer<QWidget>> lastControl_;
};

} // namespace stagora
