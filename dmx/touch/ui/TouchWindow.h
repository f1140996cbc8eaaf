#pragma once
// The panel window: the grid of command buttons, the status strip and the
// window's own events and timers, all passed to the model (TouchPanel).

#include "dmx/touch/PanelPorts.h"

#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <array>
#include <vector>

class QAction;
class QLabel;
class QGroupBox;
class QMenu;

namespace stagora {

class TouchPanel;

namespace winmsg {
class Hub;
}

class GridButton;
class NumericWindow;
class PlacementDialog;

class TouchWindow final : public QWidget, public PanelWindow {
public:
    TouchWindow();
    ~TouchWindow() override;

    // Two steps because the model needs the window among its ports.
    void attach(TouchPanel& panel);
    // A top-level window of the message layer under the panel's title, so
    // the console can close the panel by its title.
    void publishOn(winmsg::Hub& hub);
    // Starts the two timers once start-up has run.
    void startTimers();

    float twipsPerPixel() const;
    GridButton* gridButton(int n) const;
    QWidget* strip() const;
    QLabel* stripLabel(int row, int element) const;
    NumericWindow* numericWindow() const { return numeric_; }
    PlacementDialog* placementDialog() const;
    // The editor's pop-up menu, built once from the menu tree; a chosen
    // item goes to the editor.
    QMenu* editorMenu();
    void menuChosen(QAction* action);
    bool hasBackground() const { return !background_.isNull(); }
    int backgroundLoads() const { return backgroundLoads_; }

    // ---- PanelWindow ----
    TwipsRect windowRect() const override;
    void setWindowRect(const TwipsRect& rect) override;
    TwipsRect screenArea() const override;
    void setTitle(const std::string& title) override;
    void buildGrid(const GridLayout& layout) override;
    bool pictureLoaded(int button, bool toggle) const override;
    void showButton(int button) override;
    void showStrip() override;
    void setBackground(const std::string& path) override;
    void setTopmost(bool on) override;
    void raiseTopmost() override;
    void takeFocus() override;
    void closeWindow() override;
    void popupEditorMenu() override;
    void startRepeat() override;
    void stopRepeat() override;
    void requestStatusSoon(int milliseconds) override;
    void showNumericWindow() override;
    void numericTextChanged() override;
    void closeNumericWindow() override;
    void openPlacementDialog() override;
    std::optional<std::int32_t> colorDialog() override;

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QRect pixels(const TwipsRect& r) const;
    void applyWindowFlags();
    void runEditorMenu();
    void refreshMenuChecks();

    TouchPanel* panel_ = nullptr;
    winmsg::Hub* hub_ = nullptr;
    int hubWindow_ = 0;
    GridButton* template_ = nullptr;
    std::vector<GridButton*> buttons_; // 1..n at [n - 1]
    QGroupBox* strip_ = nullptr;
    std::array<QLabel*, 57> label1_{};
    std::array<QLabel*, 57> label2_{};
    QPixmap background_;
    int backgroundLoads_ = 0;
    bool titleBar_ = true;
    bool topmost_ = false;
    bool building_ = false;
    bool closed_ = false; // the close has run: a later one only accepts
    QTimer timer1_, timer2_, repeat_, statusSoon_;
    NumericWindow* numeric_ = nullptr;
    QPointer<PlacementDialog> placement_;
    QMenu* menu_ = nullptr;
    std::vector<QAction*> menuActions_;
    bool menuOpen_ = false;
    std::int32_t lastColor_ = 0;
};

} // namespace stagora
