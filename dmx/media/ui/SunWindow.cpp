/*
 * Shows the SunClock model in two labels, a button and an editable list, and passes clicks and
 * choices back to it. The model's four controls each have their own onView; all lead to the one
 * refresh(), which rereads everything. refreshing_ marks the time in which refresh() itself
 * changes the list. The destructor takes the four callbacks back, so the model has to outlive the
 * window.
 */
#include "dmx/media/ui/SunWindow.h"

#include "dmx/engine/Encoding.h"
#include "dmx/engine/ui/WindowTools.h"
#include "dmx/media/SunClock.h"

#include <QComboBox>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace stagora {

namespace {

// Converts from Cp1252 first, since the replacements work on Unicode text.
QString FromModel(const std::string& text)
{
    // The label's lines are parted by carriage returns.
    QString s = QString::fromStdString(Cp1252ToUtf8(text));
    s.replace('\r', '\n');
    // A closing "!" stays on its sentence's line when the label wraps.
    s.replace(" !", QStringLiteral("\u00A0!"));
    return s;
}

} // namespace

SunWindow::SunWindow(SunClock& model, QWidget* parent) : QWidget(parent, Qt::Dialog), model_(model)
{
    setObjectName("Sun");
    setWindowTitle("Sunrise and Sunset Astronomic Clock");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(3);
    label2_ = new QLabel(this);
    label2_->setWordWrap(true);
    label1_ = new QLabel(this);
    label1_->setCursor(Qt::PointingHandCursor);
    // A QLabel has no click signal; the filter turns a press on it into a new computation.
    label1_->installEventFilter(this);
    command1_ = new QPushButton(this);
    combo1_ = new QComboBox(this);
    // Editable, so that refresh() can show a caption that is no item of the list.
    combo1_->setEditable(true);
    for (QWidget* w : std::initializer_list<QWidget*>{label2_, label1_, command1_, combo1_})
        layout->addWidget(w);
    connect(command1_, &QPushButton::clicked, this, [this] { model_.ChangeCityClick(); });
    connect(combo1_, qOverload<int>(&QComboBox::activated), this, [this](int e) {
        if (!refreshing_)
            model_.Combo1.setListIndex(e);
    });
    const auto view = [this] { refresh(); };
    model_.Label1.onView = view;
    model_.Label2.onView = view;
    model_.Command1.onView = view;
    model_.Combo1.onView = view;
    refresh();

    // 4440 x 1395 twips, or what the texts need at this screen's fonts.
    const QSize design(4440 / TwipsPerPixelX(this), 1395 / TwipsPerPixelY(this));
    // Fixed only after refresh() has filled in the texts, because sizeHint() depends on them. At
    // 15 twips per pixel the design is 296 x 93 pixels, and a longer text makes the window larger.
    setFixedSize(design.expandedTo(sizeHint()));
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

SunWindow::~SunWindow()
{
    model_.Label1.onView = nullptr;
    model_.Label2.onView = nullptr;
    model_.Command1.onView = nullptr;
    model_.Combo1.onView = nullptr;
}

void SunWindow::refresh()
{
    refreshing_ = true;
    label2_->setText(FromModel(model_.Label2.caption()));
    PaintBackground(label2_, model_.Label2.color());
    label1_->setText(FromModel(model_.Label1.caption()));
    PaintBackground(label1_, model_.Label1.color());
    command1_->setText(QString::fromStdString(model_.Command1.caption()));
    command1_->setVisible(model_.Command1.visible());
    const auto& items = model_.Combo1.items();
    // Refilled only when the number of items changes, and before the index is set, which needs the
    // items in place.
    if (combo1_->count() != int(items.size())) {
        combo1_->clear();
        for (const std::string& item : items)
            combo1_->addItem(FromModel(item));
    }
    combo1_->setCurrentIndex(model_.Combo1.listIndex());
    // Index -1 means no item is chosen. The caption is written after setCurrentIndex, which would
    // otherwise clear or replace the edit text.
    if (model_.Combo1.listIndex() < 0)
        combo1_->setEditText(FromModel(model_.Combo1.caption()));
    combo1_->setVisible(model_.Combo1.visible());
    refreshing_ = false;
}

// Any mouse button counts, and the press is consumed here.
bool SunWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == label1_ && event->type() == QEvent::MouseButtonPress) {
        model_.ComputeSunTimes();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace stagora
