#pragma once
// The presentation editor window Filler: the animation types across the
// top, image A's fields on the left, image B's and the type's own fields in
// the middle, the save, test and kill buttons and the two miniature screens
// on the right. Edits go to the model; the window mirrors it after each.

#include <QWidget>

#include <array>
#include <functional>
#include <string>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace stagora {

class PresentationEditor;
class PreviewScreen;

class FillerWindow : public QWidget {
    Q_OBJECT
public:
    // Loads the model on the screen's size; brandFullName heads the caption.
    FillerWindow(PresentationEditor& model, const std::string& brandFullName, QWidget* parent = nullptr);
    ~FillerWindow() override;

    QLineEdit* field(int k) const { return fields_[std::size_t(k)]; }
    QRadioButton* typeButton(int t) const { return options_[std::size_t(t)]; }
    QPushButton* saveButton() const { return save_; }
    QPushButton* testButton() const { return test_; }
    QPushButton* killButton() const { return kill_; }
    QPushButton* searchButton(int index) const { return index == 1 ? searchA_ : searchB_; }
    PreviewScreen* screen(int box) const { return screens_[std::size_t(box)]; }

    void mirror();

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    // The place (twips) of the frame's corner now.
    void keepPlace(void (PresentationEditor::*keep)(double, double));
    PresentationEditor& model_;
    bool syncing_ = false;
    std::array<QLineEdit*, 28> fields_{};
    std::array<QLabel*, 28> labels_{};
    std::array<QRadioButton*, 12> options_{};
    QCheckBox *check1_ = nullptr, *check2_ = nullptr, *check3_ = nullptr;
    QGroupBox *frame2_ = nullptr, *frame3_ = nullptr;
    QPushButton *searchA_ = nullptr, *searchB_ = nullptr, *font_ = nullptr, *foreColour_ = nullptr,
                *backColour_ = nullptr;
    QPushButton *save_ = nullptr, *test_ = nullptr, *kill_ = nullptr;
    std::array<PreviewScreen*, 2> screens_{};
};

// One miniature screen: the first screen's pixels scaled into the box, with
// the preview picture placed in it. The pointer places and sizes the player's window.
class PreviewScreen : public QWidget {
    Q_OBJECT
public:
    PreviewScreen(PresentationEditor& model, int box, QWidget* parent = nullptr);
    // The point of the screen under a point of the box.
    QPointF toScreen(const QPointF& p) const;
    QPointF fromScreen(const QPointF& p) const;

    std::function<void()> onChanged;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void pointer(QMouseEvent* event);
    PresentationEditor& model_;
    int box_;
    bool pressOnPicture_ = false;
};

} // namespace stagora
