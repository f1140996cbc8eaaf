/*
 * Lets the operator pick the pen's line style, the fill pattern and the line width. Each
 * constructor reads the model's value into its widgets; choices then change the dialog alone,
 * until OK hands the result to the model in one call. Both buttons end in close(), which also
 * deletes the window. The dialogs keep a reference to the plan, so the plan must outlive them.
 */
#include "dmx/plan/ui/PlanStyleDialogs.h"

#include "dmx/engine/TextUtil.h"
#include "dmx/plan/LightingPlan.h"
#include "dmx/plan/ui/PlanPainter.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace stagora {

// A sample line in a pen style and width.
class LineSample : public QWidget {
public:
    LineSample(Qt::PenStyle style, QColor color, int width, QWidget* parent = nullptr)
        : QWidget(parent), style_(style), color_(color), width_(width)
    {
        setMinimumSize(120, 16);
    }
    void setLineWidth(int w)
    {
        width_ = w;
        // The widget grows with the line, leaving 2 pixels above and below: width 50 needs 54
        // pixels, while widths up to 12 stay at 16. A change that leaves the size alone still
        // needs the update() to be seen.
        setMinimumHeight(std::max(16, w + 4));
        update();
    }
    int lineWidth() const { return width_; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setPen(QPen(color_, width_, style_));
        p.drawLine(4, height() / 2, width() - 4, height() / 2);
    }

private:
    Qt::PenStyle style_;
    QColor color_;
    int width_;
};

namespace {

void Fixed(QWidget* w, const char* caption)
{
    w->setWindowTitle(caption);
    // Qt::Window makes the dialog a window of its own although it has a parent. Changing the flags
    // hides a widget, so this belongs in the constructor, before showing.
    w->setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint |
                      Qt::WindowTitleHint);
    // close() frees the dialog, so it must be created with new.
    w->setAttribute(Qt::WA_DeleteOnClose);
}

// The row has no owner until the caller adds it to a layout. The buttons pass 0 for OK and 1 for
// Exit, and the connections end with w.
QHBoxLayout* OkExit(QWidget* w, const std::function<void(int)>& click)
{
    auto* row = new QHBoxLayout;
    auto* ok = new QPushButton("&OK", w);
    auto* exit = new QPushButton("&Exit", w);
    QObject::connect(ok, &QPushButton::clicked, w, [click] { click(0); });
    QObject::connect(exit, &QPushButton::clicked, w, [click] { click(1); });
    row->addWidget(ok);
    row->addWidget(exit);
    return row;
}

// The fill preview Shape1.
class FillPreview : public QWidget {
public:
    FillPreview(const int& style, QWidget* parent) : QWidget(parent), style_(style) { setMinimumSize(80, 80); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setPen(Qt::black);
        p.setBrush(QBrush(Qt::black, PlanBrushStyle(std::clamp(style_, 0, 7))));
        // A one-pixel outline reaches one pixel past the rectangle on the right and bottom, so 5
        // there matches the 4 at the left and top: in 80 pixels it runs from 4 to 75.
        p.drawRect(rect().adjusted(4, 4, -5, -5));
    }

private:
    const int& style_;
};

} // namespace

LineStyleDialog::LineStyleDialog(LightingPlan& plan, QWidget* parent) : QWidget(parent), plan_(plan)
{
    Fixed(this, "Line Style");
    setObjectName("Fline");
    options_ = new QButtonGroup(this);
    auto* grid = new QGridLayout;
    // Each sample is drawn with the pen its option stores, so that it shows
    // what the option draws; the style that draws nothing is not offered.
    for (int i = 0; i < kVisibleDrawStyles; ++i) {
        auto* option = new QRadioButton("  ", this);
        // The id is the draw style itself, so checkedId() can go to the model as it is.
        options_->addButton(option, i);
        grid->addWidget(option, i, 0);
        auto* sample = new LineSample(PlanPenStyle(i), Qt::black, 1, this);
        sample->setObjectName(QString("Line1_%1").arg(i));
        grid->addWidget(sample, i, 1);
    }
    // A style without an option gives a null button, and none is marked.
    if (QAbstractButton* b = options_->button(plan_.DrawStyle))
        b->setChecked(true);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(OkExit(this, [this](int b) { ApplyLineStyle(b); }));
}

void LineStyleDialog::ApplyLineStyle(int button)
{
    if (button == 0)
        plan_.ApplyLineStyle(options_->checkedId());
    // Deletion waits for the event loop, so the click that led here can still finish.
    close();
}

FillStyleDialog::FillStyleDialog(LightingPlan& plan, QWidget* parent) : QWidget(parent), plan_(plan)
{
    Fixed(this, "Fill Style");
    setObjectName("FFill");
    options_ = new QButtonGroup(this);
    // The position is the fill style number, so the order must follow PlanBrushStyle; the & marks
    // the Alt key letter.
    static const char* kCaptions[] = {"&Full Color",  "&Transparent", "&Horiz. Lines", "&Vert. Lines",
                                      "&Diag. Up",    "D&iag. Down",  "Cr&oss",        "Diag. Cros&s "};
    auto* column = new QVBoxLayout;
    for (int i = 0; i < 8; ++i) {
        auto* option = new QRadioButton(kCaptions[i], this);
        options_->addButton(option, i);
        column->addWidget(option);
    }
    preview_ = std::clamp(plan_.Fill, 0, 7);
    shape_ = new FillPreview(preview_, this);
    if (QAbstractButton* b = options_->button(plan_.Fill))
        b->setChecked(true);
    // idClicked reports the user's clicks, not setChecked, which is why preview_ is set by hand
    // above. The preview holds a reference to preview_, so storing the number and repainting is
    // enough.
    connect(options_, &QButtonGroup::idClicked, this, [this](int i) {
        preview_ = i;
        shape_->update();
    });
    auto* top = new QHBoxLayout;
    top->addLayout(column);
    top->addWidget(shape_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(OkExit(this, [this](int b) { ApplyFillStyle(b); }));
}

void FillStyleDialog::ApplyFillStyle(int button)
{
    if (button == 0)
        plan_.ApplyFillStyle(options_->checkedId());
    close();
}

LineWidthDialog::LineWidthDialog(LightingPlan& plan, QWidget* parent) : QWidget(parent), plan_(plan)
{
    Fixed(this, "Line Width");
    setObjectName("FWidth");
    // Its keys stay with it: none go to the console's shortcuts.
    setProperty("keyPreview", false);
    bar_ = new QScrollBar(Qt::Vertical, this);
    bar_->setRange(1, 50);
    sample_ = new LineSample(Qt::SolidLine, Qt::black, plan_.DrawWidth, this);
    lbWidth_ = new QLabel(this);
    lbWidth_->setStyleSheet("color: blue");
    // The bar stops at 50, but the sample and the number show the model's own width. As the bar is
    // set before its signal is connected, opening changes nothing: a width of 60 shows the bar at
    // 50 and the sample at 60.
    const int start = std::clamp(plan_.DrawWidth, 1, 50);
    sample_->setLineWidth(plan_.DrawWidth);
    lbWidth_->setText(QString::number(plan_.DrawWidth));
    bar_->setValue(start);
    connect(bar_, &QScrollBar::valueChanged, this, [this](int v) {
        sample_->setLineWidth(v);
        lbWidth_->setText(QString::fromStdString(StrForm(double(v))));
    });
    auto* right = new QVBoxLayout;
    right->addWidget(sample_);
    auto* caption = new QHBoxLayout;
    caption->addWidget(new QLabel("Width:", this));
    caption->addWidget(lbWidth_);
    right->addLayout(caption);
    right->addLayout(OkExit(this, [this](int b) { ApplyLineWidth(b); }));
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(bar_);
    layout->addLayout(right);
}

QString LineWidthDialog::widthText() const { return lbWidth_->text(); }
int LineWidthDialog::sampleWidth() const { return sample_->lineWidth(); }

void LineWidthDialog::ApplyLineWidth(int button)
{
    // The sample holds the result, not the bar, so OK without touching the bar returns the width
    // the dialog opened with.
    if (button == 0)
        plan_.ApplyLineWidth(sample_->lineWidth());
    close();
}

} // namespace stagora
