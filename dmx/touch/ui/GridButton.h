#pragma once
// One command button of the grid: its caption, back colour and the two
// image lists (normal and toggle picture, at most one image each; pixels of
// the mask colour 224,224,224 are transparent).

#include <QPixmap>
#include <QPushButton>

#include <functional>
#include <string>

namespace stagora {

class GridButton final : public QPushButton {
public:
    GridButton(int index, QWidget* parent);

    int index() const { return index_; }
    // Loads an image list from a picture path; an unloadable path leaves it empty.
    void loadPictures(const std::string& normal, const std::string& toggle);
    bool hasPicture(bool toggle) const { return !(toggle ? toggle_ : normal_).isNull(); }
    const QPixmap& picture(bool toggle) const { return toggle ? toggle_ : normal_; }

    // What the mouse does to the button, passed on by the window.
    std::function<void(int index, int mouseButton)> onPress;
    std::function<void(int index)> onRelease;
    std::function<void(int index)> onTabFocus;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    int index_;
    QPixmap normal_, toggle_;
};

} // namespace stagora
