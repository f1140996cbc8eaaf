#pragma once
// The group panel window "Group panel (SubMasters)": 48 group faders with
// their level buttons, number labels and vertical names, the store and
// clear buttons and the option boxes. It mirrors the group store and the
// panel model and hands every press and move to them; closing it unloads
// the panel (its place is kept).

#include <QPoint>
#include <QWidget>

#include <array>

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QScrollBar;

namespace stagora {

class GroupStore;
class gruppi;

class GroupPanelWindow : public QWidget {
    Q_OBJECT
public:
    // mainWindowHeightPx: the main window's height, for the first place.
    GroupPanelWindow(GroupStore& store, gruppi& panel, int mainWindowHeightPx, QWidget* parent = nullptr);
    ~GroupPanelWindow() override;

    QScrollBar* fader(int g) const { return faders_[index(g)]; }
    QLabel* levelButton(int g) const { return levels_[index(g)]; }
    QLabel* numberLabel(int g) const { return numbers_[index(g)]; }
    QLabel* nameLabel(int g) const { return names_[index(g)]; }
    QLabel* nameHint() const { return hint_; }
    QPushButton* button(int n) const { return commands_[std::size_t(n >= 1 && n <= 7 ? n : 0)]; }
    QCheckBox* box(int n) const { return checks_[std::size_t(n >= 1 && n <= 4 ? n : 0)]; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    static std::size_t index(int g) { return std::size_t(g >= 1 && g <= 48 ? g : 0); }
    int px(double twips) const;
    void syncFader(int g);
    void syncLevel(int g);
    void syncNumber(int g);
    void syncName(int g);
    void syncChecks();
    void syncHint();
    void syncPlace();
    void wireCheck(int n);

    GroupStore& store_;
    gruppi& panel_;
    std::array<QScrollBar*, 49> faders_{};
    std::array<QLabel*, 49> levels_{};
    std::array<QLabel*, 49> numbers_{};
    std::array<QLabel*, 49> names_{};
    std::array<QPushButton*, 8> commands_{};
    std::array<QCheckBox*, 5> checks_{};
    QLabel* hint_ = nullptr;
    QFrame* hintLine_ = nullptr;
    bool syncing_ = false;
    int faderShift_ = 0; // pixels the faders stand right of their design place
    bool dragging_ = false;
    QPoint pressAt_;
};

} // namespace stagora
