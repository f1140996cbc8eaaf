#pragma once
// The cue editor window "Cue Editor" (CueEdit): the recall strip, the
// selection buttons, the operation list and the cue grid, a table view over
// the model's rows (its header is the grid's row 0). Presses on cells go to
// the model with their button; the window is destroyed when it closes, the
// model and its selection stay.

#include <QWidget>

#include <array>

class QAbstractTableModel;
class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTableView;

namespace stagora {

class CollectiveCueOperations;
class CueEdit;

class CueEditWindow : public QWidget {
    Q_OBJECT
public:
    // Loads the model and places the window where it was last closed.
    CueEditWindow(CueEdit& model, CollectiveCueOperations& operations, QWidget* parent = nullptr);
    ~CueEditWindow() override;

    QTableView* grid() const { return grid_; }
    QLabel* markedCueLabel() const { return label1_; }
    QPushButton* recallButton(int index) const;
    QCheckBox* onTopBox() const { return check1_; }
    QListWidget* operationList() const { return combo1_; }
    QPushButton* rangeButton() const { return command4_; }
    QPushButton* textButton() const { return command2_; }
    QPushButton* allButton() const { return command6_; }
    QPushButton* okButton() const { return command1_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void mirror();
    // What the grid says when it lists no cue, on its row 1.
    void showNote();
    void print();

    CueEdit& model_;
    CollectiveCueOperations& operations_;
    QAbstractTableModel* rows_ = nullptr;
    QLabel* label1_ = nullptr;
    std::array<QPushButton*, 7> command3_{};
    QCheckBox* check1_ = nullptr;
    QPushButton* command5_ = nullptr;
    QPushButton* command2_ = nullptr;
    QPushButton* command4_ = nullptr;
    QPushButton* command6_ = nullptr;
    QPushButton* command1_ = nullptr;
    QListWidget* combo1_ = nullptr;
    QTableView* grid_ = nullptr;
};

} // namespace stagora
