#pragma once
// The main toolbar's fixture list and its "+" drag button, showing the
// selector model: a pick in the list and the button's press, drag, drop and
// click go to the model; the model's rebuilds refill the list.

#include "dmx/engine/DragCodes.h"

#include <QPixmap>
#include <QWidget>

class QComboBox;
class QPushButton;

namespace stagora {

class ToolbarFixtureSelector;

// The moving light picture: the Moving Light Window's icon and what a drag
// of a fixture or a parameter shows.
QPixmap MovingLightPicture();

class ToolbarFixtureControls : public QWidget {
    Q_OBJECT
public:
    explicit ToolbarFixtureControls(ToolbarFixtureSelector& model, QWidget* parent = nullptr);
    ~ToolbarFixtureControls() override;

    QComboBox* list() const { return list_; }
    QPushButton* plusButton() const { return plus_; }
    // The widest the list grows, as the main window's layout sets it; it fills
    // what room the toolbar leaves up to that.
    void setListWidthTwips(double twips);
    // Refills the list from the model.
    void showModel();

private:
    int px(double twips) const;

    ToolbarFixtureSelector& model_;
    QComboBox* list_ = nullptr;
    QPushButton* plus_ = nullptr;
};

} // namespace stagora
