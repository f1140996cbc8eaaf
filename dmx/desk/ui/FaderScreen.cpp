#include "dmx/desk/ui/FaderScreen.h"

#include "dmx/desk/FaderDesk.h"
#include "dmx/engine/Encoding.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QStatusBar>
#include <QButtonGroup>
#include <QVBoxLayout>

#include <cmath>

namespace stagora {

namespace {
QColor ToQColor(Rgb c) { return QColor(c.r, c.g, c.b); }

void SetBackground(QLabel* label, const QColor& c)
{
    label->setAutoFillBackground(true);
    QPalette p = label->palette();
    p.setColor(QPalette::Window, c);
    p.setColor(QPalette::WindowText, c.lightness() < 80 ? Qt::white : Qt::black);
    label->setPalette(p);
}
} // namespace

FaderScreen::FaderScreen(FaderDesk& desk, QWidget* parent) : QWidget(parent), desk_(desk)
{
    setObjectName("fad");
    tabs_ = new QWidget(this);
    tabs_->setToolTip("Change channel's Page ");
    tabGroup_ = new QButtonGroup(this);
    tabGroup_->setExclusive(true);
    for (int t = 1; t <= 16; ++t) {
        auto* tab = new QPushButton(QString::fromStdString(desk_.tabCaption(t)), tabs_);
        tab->setCheckable(true);
        tab->setFocusPolicy(Qt::NoFocus);
        tabGroup_->addButton(tab, t);
        tabButtons_[std::size_t(t)] = tab;
    }
    connect(tabGroup_, &QButtonGroup::idClicked, this, [this](int t) {
        if (!syncing_)
            desk_.SelectPageTab(t);
    });
    bankButton_ = new QPushButton("513 -> 1024", this);
    bankButton_->hide();
    connect(bankButton_, &QPushButton::clicked, this, [this] { desk_.BankButtonClick(); });

    frame4_ = new QGroupBox("Preset A", this);
    frame1_ = new QGroupBox("Preset B", this);
    combo1_ = new QComboBox(frame4_);
    combo2_ = new QComboBox(frame1_);
    combo2_->setToolTip("Cue List (Click on arrow)");
    connect(combo1_, qOverload<int>(&QComboBox::activated), this, [this](int e) {
        if (!syncing_)
            emit presetACueChosen(e);
    });
    connect(combo2_, qOverload<int>(&QComboBox::activated), this, [this](int e) {
        if (!syncing_)
            emit nextCueChosen(e);
    });
    record3_ = new QPushButton("&Record", frame4_);
    clear5_ = new QPushButton("&Clear", frame4_);
    lab9_ = new QPushButton("&Lab", frame1_);
    record4_ = new QPushButton("R&ecord", frame1_);
    clear6_ = new QPushButton("Cle&ar", frame1_);
    // Recording, clearing and the channel-text toggle come with the recording panel.
    for (QPushButton* b : {record3_, clear5_, lab9_, record4_, clear6_})
        b->setEnabled(false);
    frame6_ = new QGroupBox("Groups", frame1_);
    for (int g = 1; g <= 32; ++g) {
        groups_[std::size_t(g)] = new QPushButton(QString::number(g), frame6_);
        groups_[std::size_t(g)]->setEnabled(false);
    }

    for (int i = 1; i <= 64; ++i) {
        QWidget* bank = i <= 32 ? static_cast<QWidget*>(frame4_) : static_cast<QWidget*>(frame1_);
        auto* fader = new QScrollBar(Qt::Vertical, bank);
        fader->setRange(0, 255);
        fader->setPageStep(12);
        fader->setValue(255);
        faders_[std::size_t(i)] = fader;
        connect(fader, &QScrollBar::valueChanged, this, [this, i](int v) {
            if (!syncing_)
                desk_.VScroll1[std::size_t(i)].setValue(v);
        });
        auto* level = new QLabel(bank);
        level->setAlignment(Qt::AlignCenter);
        if (i <= 32)
            level->setToolTip("Flash with right button");
        levels_[std::size_t(i)] = level;
        level->installEventFilter(this);
        auto* number = new QLabel(bank);
        number->setAlignment(Qt::AlignCenter);
        SetBackground(number, i % 2 ? QColor(128, 255, 255) : QColor(128, 255, 128));
        numbers_[std::size_t(i)] = number;

        desk_.VScroll1[std::size_t(i)].onView = [this, i] { syncFader(i); };
        desk_.level1[std::size_t(i)].onView = [this, i] { syncLevelLabel(i); };
        desk_.Numerofader1[std::size_t(i)].onView = [this, i] { syncNumberLabel(i); };
    }

    frame3_ = new QGroupBox(QString(), this);
    go_ = new QPushButton("Cross&fade", frame3_);
    go_->setMinimumHeight(60);
    auto* f3 = new QVBoxLayout(frame3_);
    f3->addWidget(go_);
    f3->addStretch();
    connect(go_, &QPushButton::clicked, this, &FaderScreen::goPressed);

    frame2_ = new QGroupBox("Master", this);
    master_ = new QSlider(Qt::Vertical, frame2_);
    master_->setRange(0, 100);
    master_->setInvertedAppearance(true);
    auto* f2 = new QVBoxLayout(frame2_);
    f2->addWidget(master_, 0, Qt::AlignHCenter);
    connect(master_, &QSlider::valueChanged, this, [this](int v) {
        if (!syncing_)
            desk_.Slider1.setValue(v);
    });
    desk_.Slider1.onView = [this] {
        syncing_ = true;
        master_->setValue(desk_.Slider1.value());
        syncing_ = false;
    };

    frame5_ = new QGroupBox("Chasers", this);
    auto* f5 = new QHBoxLayout(frame5_);
    f5->setSpacing(2);
    for (int c = 1; c <= 8; ++c) {
        auto* label = new QLabel(QString::number(c), frame5_);
        label->setToolTip("Chaser On/Off");
        label->setAlignment(Qt::AlignCenter);
        SetBackground(label, QColor(0, 0, 255));
        chasers_[std::size_t(c)] = label;
        label->installEventFilter(this);
        f5->addWidget(label);
    }
    frame7_ = new QGroupBox("Fixture Group", this);

    statusBar_ = new QStatusBar(this);
    statusBar_->setSizeGripEnabled(false);

    desk_.onPagingView = [this] { syncPaging(); };
    refreshFromModel();
}

int FaderScreen::px(double twips) const
{
    return int(std::lround(twips * logicalDpiX() / 1440));
}

QRect FaderScreen::rect(const TwipRect& r) const
{
    // Both edges are rounded, so columns of fractional width keep their gaps.
    const int left = px(r.left), top = px(r.top);
    return QRect(left, top, std::max(0, px(r.right()) - left), std::max(0, px(r.bottom()) - top));
}

void FaderScreen::layoutPanel(int mainWindowWidthPx, int screenWidthPx)
{
    const double toTwips = 1440.0 / std::max(1, logicalDpiX());
    FaderLayoutInput in;
    in.faderScreenWidth = long(width() * toTwips);
    in.faderScreenHeight = long(height() * toTwips);
    in.mainWindowWidth = long(mainWindowWidthPx * toTwips);
    in.screenWidth = long(screenWidthPx * toTwips);
    in.numberLabelHeight = long(fontMetrics().height() * toTwips) + 30;
    layout_ = LayoutFaderPanel(in);
    const FaderPanelLayout& L = layout_;

    tabs_->setGeometry(rect(L.PAGINA));
    const int tabW = std::max(1, px(L.tabWidth));
    const int rowH = std::max(1, px(L.PAGINA.height) / 2);
    for (int t = 1; t <= 16; ++t)
        tabButtons_[std::size_t(t)]->setGeometry(((t - 1) % 8) * tabW, ((t - 1) / 8) * rowH, tabW, rowH);
    bankButton_->setGeometry(rect(L.Command2));
    frame3_->setGeometry(rect(L.Frame3));
    frame2_->setGeometry(rect(L.Frame2));
    frame5_->setGeometry(rect(L.Frame5));
    frame7_->setGeometry(rect(L.Frame7));
    frame4_->setGeometry(rect(L.Frame4));
    frame1_->setGeometry(rect(L.Frame1));
    combo1_->setGeometry(rect(L.Combo1));
    record3_->setGeometry(rect(L.Command3));
    clear5_->setGeometry(rect(L.Command5));
    combo2_->setGeometry(rect(L.Combo2));
    lab9_->setGeometry(rect(L.Command9));
    record4_->setGeometry(rect(L.Command4));
    clear6_->setGeometry(rect(L.Command6));
    frame6_->setGeometry(rect(L.Frame6));

    QFont numberFont("Arial", L.numberFontPt);
    QFont levelFont(L.levelFontSmall ? "Small Fonts" : "Arial", L.levelFontPt);
    for (int i = 1; i <= 64; ++i) {
        const FaderColumn& c = L.columns[std::size_t(i)];
        faders_[std::size_t(i)]->setGeometry(rect(c.fader));
        levels_[std::size_t(i)]->setGeometry(rect(c.level));
        levels_[std::size_t(i)]->setFont(levelFont);
        numbers_[std::size_t(i)]->setFont(numberFont);
        numbers_[std::size_t(i)]->setGeometry(rect(c.number));
    }
    for (int g = 1; g <= 32; ++g)
        groups_[std::size_t(g)]->setGeometry(rect(L.Gruppo1[std::size_t(g)]));
    const int sbHeight = px(FaderPanelLayout::statusBarHeight);
    statusBar_->setGeometry(0, height() - sbHeight, width(), sbHeight);
}

bool FaderScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        for (int c = 1; c <= 8; ++c)
            if (watched == chasers_[std::size_t(c)]) {
                emit chaserClicked(c);
                return true;
            }
    }
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease) {
        for (int i = 1; i <= 64; ++i) {
            if (watched != levels_[std::size_t(i)])
                continue;
            const bool right = static_cast<QMouseEvent*>(event)->button() == Qt::RightButton;
            if (event->type() == QEvent::MouseButtonPress)
                desk_.LevelButtonDown(i, right);
            else
                desk_.LevelButtonUp(i, right);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FaderScreen::showCueLists(const std::vector<std::string>& presetA, int selectedA,
                               const std::vector<std::string>& next, int selectedNext)
{
    syncing_ = true;
    auto fill = [](QComboBox* box, const std::vector<std::string>& lines, int selected) {
        box->clear();
        for (const auto& line : lines)
            box->addItem(QString::fromStdString(Cp1252ToUtf8(line)));
        box->setCurrentIndex(selected);
    };
    fill(combo1_, presetA, selectedA);
    fill(combo2_, next, selectedNext);
    syncing_ = false;
}

void FaderScreen::showGoCaption(const std::string& caption)
{
    go_->setText(QString::fromStdString(caption));
}

void FaderScreen::showChaserRunning(int n, bool running)
{
    if (n >= 1 && n <= 8)
        SetBackground(chasers_[std::size_t(n)], running ? QColor(0, 192, 0) : QColor(0, 0, 255));
}

void FaderScreen::syncFader(int i)
{
    syncing_ = true;
    faders_[std::size_t(i)]->setValue(desk_.VScroll1[std::size_t(i)].value());
    syncing_ = false;
}

void FaderScreen::syncLevelLabel(int i)
{
    const LabelControl& m = desk_.level1[std::size_t(i)];
    QLabel* l = levels_[std::size_t(i)];
    l->setText(QString::fromStdString(m.caption()));
    SetBackground(l, ToQColor(m.color()));
    l->setVisible(m.visible());
}

void FaderScreen::syncNumberLabel(int i)
{
    const LabelControl& m = desk_.Numerofader1[std::size_t(i)];
    numbers_[std::size_t(i)]->setText(QString::fromStdString(m.caption()));
    // The selection highlight paints the Preset A labels; until then they keep their colours.
    if (i <= 32 && m.color() != kBlack)
        SetBackground(numbers_[std::size_t(i)], ToQColor(m.color()));
}

void FaderScreen::syncPaging()
{
    syncing_ = true;
    for (int t = 1; t <= 16; ++t)
        tabButtons_[std::size_t(t)]->setText(QString::fromStdString(desk_.tabCaption(t)));
    if (QAbstractButton* b = tabGroup_->button(desk_.selectedTab()))
        b->setChecked(true);
    bankButton_->setText(QString::fromStdString(desk_.bankButtonCaption()));
    bankButton_->setVisible(desk_.bankButtonVisible());
    syncing_ = false;
}

void FaderScreen::refreshFromModel()
{
    for (int i = 1; i <= 64; ++i) {
        syncFader(i);
        syncLevelLabel(i);
        syncNumberLabel(i);
    }
    syncPaging();
    syncing_ = true;
    master_->setValue(desk_.Slider1.value());
    syncing_ = false;
}

} // namespace stagora
