/*
 * Builds the editor's window and keeps it in step with a PresentationEditor. User input goes to
 * the model through a handler that then calls mirror(), which copies texts, captions, visibility
 * and check states back onto the widgets. The miniature screens convert pointer positions to
 * screen pixels, hand them to the same model and report back through onChanged. The window's place
 * is kept in the model in twips and applied in pixels at activation. The model must outlive the
 * window, which installs its Close hook and clears it when destroyed.
 */
#include "dmx/plan/ui/FillerWindow.h"

#include "platform/windowplace/ScreenPlacement.h"
#include "dmx/engine/Encoding.h"
#include "dmx/engine/ui/WindowTools.h"
#include "dmx/plan/Presentation.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace stagora {

namespace {

// The model keeps its texts in code page 1252, Qt in Unicode: texts for a widget pass through
// Screen(), typed ones return through Model().
QString Screen(const std::string& text) { return QString::fromStdString(Cp1252ToUtf8(text)); }
std::string Model(const QString& text) { return Utf8ToCp1252(text.toStdString()); }

// Fields in the order each frame lists them.
constexpr int kFrameA[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 23, 26};
// Slot 11 is in neither list, so its entries in fields_ and labels_ stay null and mirror() steps
// over them. A slot listed twice would leave its first edit without updates.
constexpr int kFrameB[] = {12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 24, 25, 27};

// The placeholder preview: the word IMAGE in white on black.
QPixmap Placeholder()
{
    QPixmap picture(200, 150);
    picture.fill(Qt::black);
    QPainter p(&picture);
    p.setPen(Qt::white);
    QFont font = p.font();
    font.setPixelSize(36);
    font.setBold(true);
    p.setFont(font);
    p.drawText(picture.rect(), Qt::AlignCenter, "IMAGE");
    return picture;
}

} // namespace

FillerWindow::FillerWindow(PresentationEditor& model, const std::string& brandFullName, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint),
      model_(model)
{
    setObjectName("Filler");
    setAttribute(Qt::WA_DeleteOnClose);
    setProperty("keyPreview", false);

    auto* types = new QGroupBox("Animation Type", this);
    auto* typeGrid = new QGridLayout(types);
    for (int t = 0; t < PresentationEditor::kTypeCount; ++t) {
        auto* option = new QRadioButton(types);
        options_[std::size_t(t)] = option;
        // Four to a row: type 7 goes to row 1, column 3. The 12 types fill rows 0 to 2, which
        // leaves row 3 to check1_.
        typeGrid->addWidget(option, t / 4, t % 4);
        connect(option, &QRadioButton::clicked, this, [this, t] {
            if (syncing_)
                return;
            model_.PresentationTypeClick(t);
            mirror();
        });
    }
    check1_ = new QCheckBox(types);
    typeGrid->addWidget(check1_, 3, 0);
    connect(check1_, &QCheckBox::clicked, this, [this](bool on) {
        if (!syncing_)
            model_.Check1.setValue(on);
        mirror();
    });

    auto makeField = [this](int k, QWidget* parent, QVBoxLayout* column, QPushButton* search) {
        auto* label = new QLabel(parent);
        label->setWordWrap(true);
        auto* edit = new QLineEdit(parent);
        edit->setObjectName(QString("Text1_%1").arg(k));
        labels_[std::size_t(k)] = label;
        fields_[std::size_t(k)] = edit;
        column->addWidget(label);
        if (search) {
            auto* row = new QHBoxLayout;
            row->addWidget(edit);
            row->addWidget(search);
            column->addLayout(row);
        } else {
            column->addWidget(edit);
        }
        // textEdited fires for typing, not for setText(), so mirror() can rewrite the fields
        // without coming back here. k is captured by value because makeField has returned by the
        // time the user types.
        connect(edit, &QLineEdit::textEdited, this, [this, k](const QString& t) {
            model_.Text1[std::size_t(k)].setText(Model(t));
            mirror();
        });
    };
    auto scrolled = [this](QWidget* inner) {
        auto* area = new QScrollArea(this);
        area->setWidgetResizable(true);
        area->setWidget(inner);
        return area;
    };

    frame2_ = new QGroupBox(this);
    auto* columnA = new QVBoxLayout(frame2_);
    searchA_ = new QPushButton("Search", frame2_);
    for (int k : kFrameA)
        makeField(k, frame2_, columnA, k == 0 ? searchA_ : nullptr);
    columnA->addStretch();

    frame3_ = new QGroupBox(this);
    auto* columnB = new QVBoxLayout(frame3_);
    searchB_ = new QPushButton("Search", frame3_);
    for (int k : kFrameB)
        makeField(k, frame3_, columnB, k == 12 ? searchB_ : nullptr);
    auto* fontRow = new QGridLayout;
    font_ = new QPushButton("Font", frame3_);
    foreColour_ = new QPushButton("ForeColor", frame3_);
    backColour_ = new QPushButton("BackColor", frame3_);
    check3_ = new QCheckBox("Transparent", frame3_);
    check2_ = new QCheckBox("Transparent", frame3_);
    fontRow->addWidget(font_, 0, 0);
    fontRow->addWidget(foreColour_, 0, 1);
    fontRow->addWidget(check3_, 1, 1);
    fontRow->addWidget(backColour_, 0, 2);
    fontRow->addWidget(check2_, 1, 2);
    columnB->addLayout(fontRow);
    columnB->addStretch();

    save_ = new QPushButton("Save changes in the Recording Panel", this);
    save_->setStyleSheet("background-color: rgb(255, 96, 96);");
    test_ = new QPushButton("Test the Image/Video or Animation &Now", this);
    kill_ = new QPushButton("&Kill last Screenola Window", this);
    kill_->setStyleSheet("background-color: rgb(255, 255, 128);");
    auto* right = new QVBoxLayout;
    right->addWidget(save_);
    right->addWidget(test_);
    right->addWidget(kill_);
    const char* const kScreenCaptions[] = {"Screen 1", "Screen 2 (only for Dual View VGA configuration)"};
    for (int b = 0; b < 2; ++b) {
        right->addWidget(new QLabel(kScreenCaptions[b], this));
        auto* box = new PreviewScreen(model_, b, this);
        box->onChanged = [this] { mirror(); };
        screens_[std::size_t(b)] = box;
        right->addWidget(box);
    }
    right->addStretch();

    auto* columns = new QHBoxLayout;
    // The frames already have their layouts here, as QScrollArea::setWidget() expects. The
    // stretches share the width 3:3:2 before minimum sizes.
    columns->addWidget(scrolled(frame2_), 3);
    columns->addWidget(scrolled(frame3_), 3);
    columns->addLayout(right, 2);
    // Too large for an 800 x 600 screen: there it shrinks and scrolls.
    QWidget* contents = ContentsThatScroll(this);
    auto* layout = new QVBoxLayout(contents);
    KeepWindowMargins(layout, this);
    layout->addWidget(types);
    layout->addLayout(columns, 1);

    auto act = [this](QPushButton* b, std::function<void()> f) {
        // f may close the window, and closeEvent() then unloads the model. Deletion waits for the
        // event loop, so this is still valid afterwards, and loaded() tells whether to mirror.
        connect(b, &QPushButton::clicked, this, [this, f] {
            f();
            if (model_.loaded())
                mirror();
        });
    };
    act(searchA_, [this] { model_.PresentationFileSearch(1); });
    act(searchB_, [this] { model_.PresentationFileSearch(2); });
    act(font_, [this] { model_.PresentationFontChoice(); });
    act(foreColour_, [this] { model_.PresentationColourChoice(true); });
    act(backColour_, [this] { model_.PresentationColourChoice(false); });
    act(save_, [this] { model_.SaveToRecordingPanel(); });
    act(test_, [this] { model_.TestPresentation(); });
    act(kill_, [this] { model_.KillPresentationWindow(); });
    connect(check2_, &QCheckBox::clicked, this, [this](bool on) {
        if (!syncing_)
            model_.Check2.setValue(on);
        mirror();
    });
    connect(check3_, &QCheckBox::clicked, this, [this](bool on) {
        if (!syncing_)
            model_.Check3.setValue(on);
        mirror();
    });

    model_.hooks.Close = [this] { close(); };
    if (const QScreen* s = QGuiApplication::primaryScreen()) {
        // Set before Load() and the first mirror(), because both miniature screens scale by it.
        // Without a primary screen the model keeps the size it had, 1024 x 768 by default.
        model_.ScreenWidth = s->geometry().width();
        model_.ScreenHeight = s->geometry().height();
    }
    OpenAtContentsSize(this, contents, QSize(1100, 700));
    // Load() builds Caption and fills the fields, so the title and mirror() have to follow it.
    model_.Load(brandFullName);
    setWindowTitle(Screen(model_.Caption));
    move(0, 0);
    mirror();
}

// The hook captures this window; left in place, it would let the model call close() on a destroyed
// object.
FillerWindow::~FillerWindow() { model_.hooks.Close = nullptr; }

// Copies the whole state, so a handler need not know which fields or captions its call altered.
// While syncing_ is set, the handlers that test it leave the model alone.
void FillerWindow::mirror()
{
    syncing_ = true;
    for (int k = 0; k < PresentationEditor::kFieldCount; ++k) {
        QLineEdit* edit = fields_[std::size_t(k)];
        if (!edit)
            continue;
        const TextControl& f = model_.Text1[std::size_t(k)];
        const QString text = Screen(f.text());
        // setText() moves the cursor to the end, so an equal text is left alone; otherwise typing
        // in mid-field would throw the caret to the end at each key.
        if (edit->text() != text)
            edit->setText(text);
        edit->setVisible(f.visible());
        labels_[std::size_t(k)]->setText(Screen(f.caption()));
        labels_[std::size_t(k)]->setVisible(f.visible());
    }
    for (int t = 0; t < PresentationEditor::kTypeCount; ++t) {
        QRadioButton* option = options_[std::size_t(t)];
        option->setText(Screen(model_.Option1[std::size_t(t)].caption()));
        option->setVisible(model_.Option1[std::size_t(t)].visible());
        // Qt does not let the checked button of an exclusive group be unchecked directly. Going
        // from type 2 to 5, setChecked(false) on 2 has no effect, and setChecked(true) on 5 then
        // clears 2.
        option->setChecked(model_.Option1[std::size_t(t)].value());
    }
    Look(check1_, model_.Check1);
    check1_->setChecked(model_.Check1.value());
    Look(check2_, model_.Check2);
    check2_->setChecked(model_.Check2.value());
    Look(check3_, model_.Check3);
    check3_->setChecked(model_.Check3.value());
    frame2_->setTitle(Screen(model_.Frame2.caption()));
    frame3_->setTitle(Screen(model_.Frame3.caption()));
    frame3_->setVisible(model_.Frame3.visible());
    searchA_->setVisible(model_.Command1A.visible());
    searchB_->setVisible(model_.Command1B.visible());
    font_->setVisible(model_.Command5.visible());
    foreColour_->setVisible(model_.Command6.visible());
    backColour_->setVisible(model_.Command7.visible());
    for (PreviewScreen* s : screens_)
        s->update();
    syncing_ = false;
}

// ActivationChange comes on losing activation as well, hence the test for isActiveWindow().
void FillerWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Coming back to the editor puts it where it was last closed or moved.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        // Twips are 1/1440 inch, 15 to a pixel at 96 dpi: a kept left of 3000 gives x = 200.
        const int tx = TwipsPerPixelX(this), ty = TwipsPerPixelY(this);
        move(int(std::lround(model_.PresentationWindowLeft / tx)), int(std::lround(model_.PresentationWindowTop / ty)));
    }
}

// Both targets, Unload and Placed, take top before left, so y is passed first: a frame at x 200, y
// 100 with 15 twips per pixel calls keep(1500, 3000).
void FillerWindow::keepPlace(void (PresentationEditor::*keep)(double, double))
{
    const int tx = TwipsPerPixelX(this), ty = TwipsPerPixelY(this);
    const QPoint at = FramePlace(this);
    (model_.*keep)(double(at.y()) * ty, double(at.x()) * tx);
}

void FillerWindow::closeEvent(QCloseEvent* event)
{
    keepPlace(&PresentationEditor::Unload);
    QWidget::closeEvent(event);
}

// Where the operator moves the editor is where the next activation puts it.
void FillerWindow::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    if (OperatorsMove(this, event))
        keepPlace(&PresentationEditor::Placed);
}

// ---- Miniature screens ----

PreviewScreen::PreviewScreen(PresentationEditor& model, int box, QWidget* parent)
    : QWidget(parent), model_(model), box_(box)
{
    setObjectName(QString("Picture1_%1").arg(box));
    setMinimumSize(240, 180);
    setMouseTracking(false);
}

// Each axis scales by itself: in a box 240 wide, x = 120 gives 512 on a 1024-pixel screen. Nothing
// is clamped, so a drag that leaves the box yields values below 0 or beyond the screen's size.
QPointF PreviewScreen::toScreen(const QPointF& p) const
{
    return {p.x() * model_.ScreenWidth / std::max(1, width()), p.y() * model_.ScreenHeight / std::max(1, height())};
}

QPointF PreviewScreen::fromScreen(const QPointF& p) const
{
    return {p.x() * width() / std::max(1, model_.ScreenWidth), p.y() * height() / std::max(1, model_.ScreenHeight)};
}

void PreviewScreen::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(40, 40, 40));
    p.setPen(Qt::gray);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    const PreviewPicture& picture = model_.Image2[std::size_t(box_)];
    if (picture.shows == PreviewPicture::Shows::Nothing)
        return;
    const QRectF target(fromScreen({picture.left, picture.top}),
                        fromScreen({picture.left + picture.width, picture.top + picture.height}));
    // Stays null for a placeholder and for a file that cannot be loaded, so both end in
    // Placeholder(), stretched to the target.
    QPixmap pixmap;
    if (picture.shows == PreviewPicture::Shows::File)
        pixmap.load(QString::fromStdString(Cp1252ToUtf8(picture.file)));
    if (pixmap.isNull())
        pixmap = Placeholder();
    p.drawPixmap(target, pixmap, pixmap.rect());
}

void PreviewScreen::pointer(QMouseEvent* event)
{
    // buttons() holds all buttons now down, so it serves presses and moves alike. The comparison
    // wants one button exactly: left and right together count as Other.
    const Qt::MouseButtons held = event->buttons();
    const PresentationEditor::Buttons buttons = held == Qt::LeftButton    ? PresentationEditor::Buttons::Left
                                                : held == Qt::RightButton ? PresentationEditor::Buttons::Right
                                                                          : PresentationEditor::Buttons::Other;
    const QPointF at = toScreen(event->position());
    model_.PresentationPreviewMouse(box_, buttons, at.x(), at.y());
    if (onChanged)
        onChanged();
}

void PreviewScreen::mousePressEvent(QMouseEvent* event)
{
    const PreviewPicture& picture = model_.Image2[std::size_t(box_)];
    const QPointF at = toScreen(event->position());
    // The right and bottom edges are outside: with left 0 and width 200, x = 199 hits and 200
    // misses. The result lasts until the next press, so moves after a press on the picture are
    // ignored.
    pressOnPicture_ = picture.shows != PreviewPicture::Shows::Nothing && at.x() >= picture.left &&
                      at.x() < picture.left + picture.width && at.y() >= picture.top &&
                      at.y() < picture.top + picture.height;
    if (pressOnPicture_) {
        model_.PreviewPictureMouseDown(box_);
        if (onChanged)
            onChanged();
        return;
    }
    pointer(event);
}

void PreviewScreen::mouseMoveEvent(QMouseEvent* event)
{
    if (!pressOnPicture_ && event->buttons() != Qt::NoButton)
        pointer(event);
}

} // namespace stagora
