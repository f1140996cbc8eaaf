#pragma once
// The Moving Light Selection Window (scann20) on screen: the fixture check
// list, the seven buttons, " &On Top" and the 64 fixture-group labels,
// mirroring the FixtureSelection model; a press on a label recalls (left)
// or stores (right) its group, a double click selects exactly its members.

#include <QWidget>

#include <array>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace stagora {

class FixtureSelection;

class SelectionWindow : public QWidget {
    Q_OBJECT
public:
    explicit SelectionWindow(FixtureSelection& model, QWidget* parent = nullptr);
    ~SelectionWindow() override;

    QListWidget* list() const { return list_; }
    QPushButton* button(int index) const;
    QLabel* groupLabel(int g) const;
    QCheckBox* onTopBox() const { return onTop_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(class QCloseEvent* e) override;

private:
    int px(long twips) const;
    void showModel();

    FixtureSelection& model_;
    QListWidget* list_ = nullptr;
    QCheckBox* onTop_ = nullptr;
    std::array<QPushButton*, 7> buttons_{};
    std::array<QLabel*, 65> labels_{};
    bool showing_ = false;
};

} // namespace stagora
