#pragma once
// The lighting plan window graf: the toolbar on the left, the picture box
// with its scroll bars, and the life cycle (load, activation, resize,
// unload) of the plan's model.

#include "dmx/plan/ui/PlanPainter.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QAction;
class QPrinter;
class QScrollBar;
class QToolBar;

namespace stagora {

class LightingPlan;
class PlanCanvas;

class PlanWindow : public QWidget {
    Q_OBJECT
public:
    // icons: the spot icon list, filled at start-up.
    PlanWindow(LightingPlan& plan, const SpotIconList& icons, QWidget* parent = nullptr);
    ~PlanWindow() override;

    PlanCanvas* canvas() const { return canvas_; }
    QToolBar* toolbar() const { return toolbar_; }
    QAction* button(int index) const;
    QScrollBar* hscroll() const { return hscroll_; }
    QScrollBar* vscroll() const { return vscroll_; }
    // Where Print Plan prints: the system printer, or a PDF file when set.
    QString printFile;
    // The dialogs open at the time (nullptr when closed).
    QWidget* dialog(int index) const;
    // The show open's word to the plan (it cleared the picture before it
    // read the show): the old show's drawing goes now, and the plan is drawn
    // anew once the open has ended.
    void showOpened();

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void initScrollBars();
    void keepOperatorsPlace(const QEvent* event);
    void showButtons();
    void print();
    double twips(int pixels) const;

    LightingPlan& plan_;
    QToolBar* toolbar_;
    PlanCanvas* canvas_;
    QScrollBar* hscroll_;
    QScrollBar* vscroll_;
    QList<QAction*> buttons_;
    // Guarded pointers: a dialog closed on its own (or destroyed with the window) clears its slot.
    QPointer<QWidget> dialogs_[3];
    bool showingButtons_ = false;
};

} // namespace stagora
