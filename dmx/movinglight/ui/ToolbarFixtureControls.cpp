#include "dmx/movinglight/ui/ToolbarFixtureControls.h"
#include "dmx/engine/ui/DragPictures.h"

#include "dmx/engine/Encoding.h"
#include "dmx/movinglight/ToolbarFixtureSelector.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>

#include <cmath>

namespace stagora {

namespace {

// Design sizes (twips).
constexpr double kListWidth = 1710, kListHeight = 315;
constexpr double kPlusLeft = 7530, kPlusWidth = 225, kPlusHeight = 315;
constexpr double kListLeft = 7770;

} // namespace

QPixmap MovingLightPicture()
{
    QPixmap picture(24, 24);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1.5));
    p.setBrush(QColor(90, 90, 100));
    p.drawRoundedRect(QRectF(6, 2, 12, 9), 2, 2);     // head
    p.drawRect(QRectF(10, 11, 4, 5));                  // yoke
    p.drawRect(QRectF(4, 16, 16, 6));                  // base
    p.setBrush(QColor(255, 230, 120));
    p.drawEllipse(QRectF(9.5, 4, 5, 5));               // lens
    return picture;
}

namespace {

// The "+" button: a press tells the model which button went down, moving
// the pointer with it held starts the drag, a drop back on the button ends
// it, and a plain left click is the button's click.
class PlusButton : public QPushButton {
public:
    PlusButton(ToolbarFixtureSelector& model, QWidget* parent) : QPushButton("+", parent), model_(model)
    {
        setAcceptDrops(true);
    }

protected:
    void mousePressEvent(QMouseEvent* e) override
    {
        pressAt_ = e->position().toPoint();
        pressed_ = e->button();
        QPushButton::mousePressEvent(e);
        model_.PlusMouseDown(e->button() == Qt::LeftButton ? ToolbarFixtureSelector::kLeftButton : 2);
    }
    // The right button drags onto a range of cues: the main window's toolbar
    // menu must not open under the press and take the pointer.
    void contextMenuEvent(QContextMenuEvent* e) override { e->accept(); }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        if (pressed_ == Qt::NoButton ||
            (e->position().toPoint() - pressAt_).manhattanLength() < QApplication::startDragDistance()) {
            QPushButton::mouseMoveEvent(e);
            return;
        }
        pressed_ = Qt::NoButton;
        setDown(false);
        StartDrag(this, model_.DragSource(), MovingLightPicture(), Qt::CopyAction | Qt::MoveAction);
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        pressed_ = Qt::NoButton;
        QPushButton::mouseReleaseEvent(e);
    }
    void dragEnterEvent(QDragEnterEvent* e) override
    {
        if (e->mimeData()->hasFormat(kDragSourceMime))
            e->acceptProposedAction();
    }
    void dropEvent(QDropEvent* e) override
    {
        if (!e->mimeData()->hasFormat(kDragSourceMime))
            return;
        e->acceptProposedAction();
        model_.PlusDragDrop();
    }

private:
    ToolbarFixtureSelector& model_;
    QPoint pressAt_;
    Qt::MouseButton pressed_ = Qt::NoButton;
};

} // namespace

ToolbarFixtureControls::ToolbarFixtureControls(ToolbarFixtureSelector& model, QWidget* parent)
    : QWidget(parent), model_(model)
{
    setObjectName("FixtureSelector");
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(std::max(1, px(kListLeft - kPlusLeft - kPlusWidth)));
    plus_ = new PlusButton(model_, this);
    plus_->setObjectName("Command1");
    plus_->setToolTip(ToolbarFixtureSelector::kPlusToolTip);
    QFont bold = plus_->font();
    bold.setBold(true);
    plus_->setFont(bold);
    plus_->setFixedSize(std::max(px(kPlusWidth), plus_->fontMetrics().horizontalAdvance('+') + 6), px(kPlusHeight));
    list_ = new QComboBox(this);
    list_->setObjectName("Combo1");
    // The list takes what room the toolbar has left, never less than its
    // designed width, so that the toolbar never hides it behind its overflow.
    list_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    list_->setMinimumContentsLength(1);
    list_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    list_->setMinimumWidth(px(kListWidth));
    list_->setFixedHeight(std::max(px(kListHeight), list_->sizeHint().height()));
    row->addWidget(plus_);
    row->addWidget(list_);
    // Only the user's picks are clicks: the refill below selects silently.
    connect(list_, &QComboBox::activated, this, [this](int index) { model_.SelectToolbarFixture(index); });
    connect(plus_, &QPushButton::clicked, this, [this] { model_.PlusClick(); });
    model_.onView = [this] { showModel(); };
    showModel();
}

ToolbarFixtureControls::~ToolbarFixtureControls() { model_.onView = nullptr; }

int ToolbarFixtureControls::px(double twips) const { return int(std::lround(twips * logicalDpiX() / 1440)); }

void ToolbarFixtureControls::setListWidthTwips(double twips)
{
    list_->setMaximumWidth(std::max(list_->minimumWidth(), px(twips)));
}

void ToolbarFixtureControls::showModel()
{
    const QSignalBlocker quiet(list_);
    const auto& entries = model_.Entries();
    bool same = list_->count() == int(entries.size());
    for (int i = 0; same && i < list_->count(); ++i)
        same = list_->itemText(i) == QString::fromStdString(Cp1252ToUtf8(entries[std::size_t(i)]));
    if (!same) {
        list_->clear();
        for (const std::string& e : entries)
            list_->addItem(QString::fromStdString(Cp1252ToUtf8(e)));
    }
    list_->setCurrentIndex(model_.ListIndex());
}

} // namespace stagora
