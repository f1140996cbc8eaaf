/*
 * Shows the number held in the panel's numeric entry in a frameless tool window and turns Qt key
 * events into the VB codes that ciclo takes. The panel owns the text and refresh copies it into
 * the label, so a change made in the panel shows only after a refresh. The tick that drives
 * NumericTick runs from open until shut.
 */
#include "dmx/touch/ui/NumericWindow.h"

#include "dmx/touch/TouchPanel.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

#include <cmath>

namespace stagora {

int PanelKeyCode(const QKeyEvent& event)
{
    const int key = event.key();
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return 112 + (key - Qt::Key_F1);
    // Keypad digits have codes of their own: 5 gives 96 + 5 = 101 on the keypad and 48 + 5 = 53 on
    // the main row.
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return (event.modifiers() & Qt::KeypadModifier ? 96 : 48) + (key - Qt::Key_0);
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return 65 + (key - Qt::Key_A);
    return 0;
}

int PanelShiftState(const QKeyEvent& event)
{
    const Qt::KeyboardModifiers m = event.modifiers();
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
}

NumericWindow::NumericWindow(TouchPanel& panel, float twipsPerPixel) : panel_(panel), label_(new QLabel(this))
{
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    auto px = [twipsPerPixel](float twips) { return int(std::lround(twips / twipsPerPixel)); };
    setFixedSize(px(3225), px(2775));
    label_->setGeometry(px(15), px(30), px(3165), px(2715));
    label_->setFrameShape(QFrame::Box);
    label_->setAlignment(Qt::AlignCenter);
    label_->setAutoFillBackground(true);
    label_->setStyleSheet("QLabel { background-color: #00ffff; color: #ff0000; }");
    QFont font("Courier New");
    font.setPointSizeF(128.25);
    font.setBold(true);
    label_->setFont(font);
    timer_.setInterval(500);
    connect(&timer_, &QTimer::timeout, this, [this] { panel_.NumericTick(); });
}

void NumericWindow::open()
{
    refresh();
    // A window already open gets the new text only; starting its timer again would put off the
    // next tick.
    if (isVisible())
        return;
    if (const QScreen* s = QGuiApplication::primaryScreen())
        move(s->geometry().center() - rect().center());
    show();
    timer_.start();
}

void NumericWindow::refresh() { label_->setText(QString::fromStdString(panel_.numeric.Text)); }

void NumericWindow::shut()
{
    timer_.stop();
    hide();
}

void NumericWindow::keyPressEvent(QKeyEvent* event) { panel_.ciclo(PanelKeyCode(*event), PanelShiftState(*event)); }

} // namespace stagora
