#pragma once
// The colour picker (Color20) on screen: the three tabs, the picture to pick
// from with its cross-hair pointer, "New Picture", "Add to Filter Library",
// the red, green and blue levels and the swatch, mirroring the model.

#include <QImage>
#include <QWidget>

#include <array>

class QLabel;
class QPushButton;
class QTabBar;

namespace stagora {

class Color20;

class ColourPickerWindow : public QWidget {
    Q_OBJECT
public:
    explicit ColourPickerWindow(Color20& model, QWidget* parent = nullptr);
    ~ColourPickerWindow() override;

    QTabBar* tabs() const { return tabs_; }
    QLabel* picture() const { return picture_; }
    QPushButton* newPictureButton() const { return newPicture_; }
    QPushButton* addButton() const { return add_; }
    QLabel* level(int k) const { return k >= 0 && k <= 5 ? labels_[std::size_t(k)] : nullptr; }
    QLabel* swatch() const { return swatch_; }
    // The packed colour of the picture's pixel at a point of the picture box; -1 outside the picture.
    int pixelAt(QPoint at) const;

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    bool load(const QString& path);
    void mirror();

    Color20& model_;
    QTabBar* tabs_ = nullptr;
    QLabel* picture_ = nullptr;
    QPushButton* newPicture_ = nullptr;
    QPushButton* add_ = nullptr;
    std::array<QLabel*, 6> labels_{};
    QLabel* swatch_ = nullptr;
    QImage image_;
    bool mirroring_ = false;
};

} // namespace stagora
