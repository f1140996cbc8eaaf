#pragma once
// The delete panel's window ("delet"): a small tool window over the
// DeletePanel model, without a maximise button. It is not modal, so the
// console's shared keys keep working while it has the focus.

#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;

namespace stagora {

class DeletePanel;

class DeletePanelWindow : public QWidget {
    Q_OBJECT
public:
    DeletePanelWindow(DeletePanel& panel, QWidget* parent = nullptr);
    ~DeletePanelWindow() override;

    // Loads the list and shows the window in its normal state.
    void open();
    QComboBox* cueList() const { return combo1_; }
    QPushButton* okButton() const { return command1_; }
    QPushButton* exitButton() const { return command2_; }

private:
    void showEntries();

    DeletePanel& panel_;
    QLabel* label5_ = nullptr;
    QComboBox* combo1_ = nullptr;
    QPushButton* command1_ = nullptr;
    QPushButton* command2_ = nullptr;
};

} // namespace stagora
