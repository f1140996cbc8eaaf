#pragma once
// The fixture copy wizard (Howto) on screen: four answer buttons, the title
// and instruction labels and ">>", which Enter and Escape press.

#include <QWidget>

#include <array>

class QLabel;
class QPushButton;

namespace stagora {

class Howto;

class CopyWizardWindow : public QWidget {
    Q_OBJECT
public:
    // screenWidth (twips) places a fresh window at the screen's top right.
    CopyWizardWindow(Howto& model, QWidget* parent = nullptr);
    ~CopyWizardWindow() override;

    QPushButton* answer(int i) const { return i >= 1 && i <= 4 ? buttons_[std::size_t(i)] : nullptr; }
    QPushButton* next() const { return ok_; }
    QLabel* text() const { return lbl_; }
    QLabel* title() const { return label1_; }

protected:
    void keyPressEvent(class QKeyEvent* e) override;
    void closeEvent(class QCloseEvent* e) override;

private:
    void mirror();

    Howto& model_;
    std::array<QPushButton*, 5> buttons_{};
    QLabel* label1_ = nullptr;
    QLabel* lbl_ = nullptr;
    QPushButton* ok_ = nullptr;
};

} // namespace stagora
