#pragma once
// The configuration panel window: the seven tabs over the shared controls of
// the Configurazione model. Every control mirrors its model control and
// hands the operator's clicks and typing to it.

#include <QWidget>

#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QComboBox;
class QPushButton;
class QRadioButton;
class QTabBar;

namespace stagora {

class Configurazione;

class ConfigPanelWindow : public QWidget {
    Q_OBJECT
public:
    explicit ConfigPanelWindow(Configurazione& model, QWidget* parent = nullptr);
    ~ConfigPanelWindow() override;

    QTabBar* tabs() const { return tabs_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void mirrorAll();

    Configurazione& model_;
    QTabBar* tabs_ = nullptr;
    QGroupBox *frame1_ = nullptr, *frame2_ = nullptr, *frame3_ = nullptr, *frame4_ = nullptr;
    std::array<QRadioButton*, 5> option1_{};
    std::array<QCheckBox*, 2> check1_{};
    QLineEdit* text1_ = nullptr;
    QLabel *label1_ = nullptr, *label3_ = nullptr, *label7_ = nullptr;
    std::array<QRadioButton*, 3> option2_{}, option3_{}, option4_{};
    QComboBox* combo1_ = nullptr;
    std::array<QLabel*, 10> label5_{}, label6_{};
    QCheckBox *check2_ = nullptr, *check3_ = nullptr;
    QPushButton* command2_ = nullptr;
    std::array<QPushButton*, 2> command1_{};
    bool syncing_ = false;
    bool loaded_ = false;
    QWidget* contents_ = nullptr; // the controls, inside the window's scroll area
};

} // namespace stagora
