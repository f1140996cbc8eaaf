#pragma once
// The DMX output monitor window "DMX Output": the source list, the format
// options, the buttons and 512 painted cells (channel number over level).
// The cells are one widget repainted at most every 40 ms, however often the
// model refreshes them after sends.

#include <QWidget>

#include <array>
#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QPushButton;
class QTimer;

namespace stagora {

class Dmxtester;
struct Rgb;

class MonitorCells;

class MonitorWindow : public QWidget {
    Q_OBJECT
public:
    // highlight: the colour of number cell i (1..512) as the selection painted it.
    MonitorWindow(Dmxtester& model, std::function<Rgb(int)> highlight, QWidget* parent = nullptr);
    ~MonitorWindow() override;

    // The selection repainted the number cells.
    void selectionChanged();
    QWidget* cells() const;
    // Cell i's rectangles in the cell widget (pixels).
    QRect numberRect(int i) const;
    QRect levelRect(int i) const;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void mirror();
    void cellsChanged();

    Dmxtester& model_;
    QComboBox* combo1_ = nullptr;
    QCheckBox* check1_ = nullptr;
    QCheckBox* check3_ = nullptr;
    QPushButton* grab_ = nullptr;
    QPushButton* clear_ = nullptr;
    QPushButton* bank_ = nullptr;
    QButtonGroup* formats_ = nullptr;
    MonitorCells* cells_ = nullptr;
    QTimer* repaint_ = nullptr;
    bool syncing_ = false;
    bool loaded_ = false;
};

} // namespace stagora
