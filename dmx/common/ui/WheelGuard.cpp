#include "dmx/common/ui/WheelGuard.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QTabBar>

namespace stagora {

namespace {

constexpr const char* kGuardName = "stagoraWheelGuard";

// A drop-down list or a tab bar acts on a choice the wheel could make; a
// spin box only while it has not been clicked or tabbed into.
QWidget* ChoiceControl(QWidget* w, bool evenFocused)
{
    // A combo box's open list is a window of its own: it scrolls.
    for (QWidget* p = w; p; p = p->isWindow() ? nullptr : p->parentWidget()) {
        if (qobject_cast<QComboBox*>(p) || qobject_cast<QTabBar*>(p))
            return p;
        if (qobject_cast<QAbstractSpinBox*>(p))
            return evenFocused || !p->hasFocus() ? p : nullptr;
    }
    return nullptr;
}

// A roll over a choice control would first focus it (its policy takes focus
// from the wheel), and a focused spin box takes the wheel: the wheel focuses
// none of them, nor the editor inside one.
void KeepWheelFocusOff(QWidget* w)
{
    if (w->focusPolicy() == Qt::WheelFocus && ChoiceControl(w, true))
        w->setFocusPolicy(Qt::StrongFocus);
}

class WheelGuard final : public QObject {
public:
    explicit WheelGuard(QObject* parent) : QObject(parent) { setObjectName(kGuardName); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!watched->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::Polish) {
            KeepWheelFocusOff(w);
        } else if (event->type() == QEvent::Wheel && WheelKeptFrom(w)) {
            // Unaccepted, the application hands the event on to the parent,
            // its position mapped, as it does past a label.
            event->ignore();
            return true;
        }
        return false;
    }
};

} // namespace

QWidget* WheelKeptFrom(QWidget* w)
{
    return w ? ChoiceControl(w, false) : nullptr;
}

void InstallWheelGuard()
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app || app->findChild<QObject*>(kGuardName, Qt::FindDirectChildrenOnly))
        return;
    app->installEventFilter(new WheelGuard(app));
    // Controls made before the guard are not polished again.
    for (QWidget* w : QApplication::allWidgets())
        KeepWheelFocusOff(w);
}

} // namespace stagora
