/*
 * Turns a template of items in dialog units into Qt child widgets and runs the result as a dialog.
 * EnsureBuilt asks the subclass for the template once and passes it to TemplateBuilder, which
 * measures the font, then makes, names and places one widget per item. Push button clicks come
 * back through the callback to the virtual OnCommand. The order of the items matters, because
 * label shortcuts and radio groups are worked out from neighbouring items.
 */
#include "visualiser/ui/TemplateDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QComboBox>
#include <QListWidget>
#include <QTreeWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

#include <cmath>

namespace stagora::vis {

// With an average character width of 6, 210 units are 315 pixels; with a font height of 13, 170
// units down are 276.25, rounded to 276.
int DialogUnits::ToPixelsX(int units) const { return static_cast<int>(std::lround(units * baseX / 4.0)); }
int DialogUnits::ToPixelsY(int units) const { return static_cast<int>(std::lround(units * baseY / 8.0)); }

DialogUnits UnitsOf(const QFont& font)
{
    const QFontMetrics metrics(font);
    return {metrics.averageCharWidth(), metrics.height()};
}

namespace {
// Button kinds and static frames in the low bits of an item's style.
constexpr std::uint32_t kButtonKind = 0xF;
constexpr std::uint32_t kCheckBox = 2, kAutoCheckBox = 3, kRadio = 4, kGroupBox = 7, kAutoRadio = 9;
constexpr std::uint32_t kStaticKind = 0x1F;
constexpr std::uint32_t kBlackFrame = 7;
constexpr std::uint32_t kTrackbarAutoTicks = 0x1;
constexpr std::uint32_t kListSorted = 0x2;

QWidget* MakeButton(QDialog& dialog, const DialogItem& item, const QString& text,
                    const std::function<void(int)>& onCommand)
{
    // The kind is a number in the low four bits, not a set of flags: 0x50010003 gives 3, a check
    // box. What matches none of the kinds below becomes a push button.
    const std::uint32_t kind = item.style & kButtonKind;
    const int id = item.id;
    if (kind == kCheckBox || kind == kAutoCheckBox)
        return new QCheckBox(text, &dialog);
    if (kind == kRadio || kind == kAutoRadio)
        return new QRadioButton(text, &dialog);
    if (kind == kGroupBox)
        return new QGroupBox(text, &dialog);
    auto* button = new QPushButton(text, &dialog);
    // Qt makes push buttons in a dialog auto-default, which would let Enter press one that is not
    // marked as the default.
    button->setAutoDefault(false);
    button->setDefault(kind == kStyleDefaultButton);
    // Callback and number are captured by value because the button outlives this call. Check boxes
    // and radio buttons are not connected.
    QObject::connect(button, &QPushButton::clicked, &dialog, [onCommand, id] { onCommand(id); });
    return button;
}

QWidget* MakeItem(QDialog& dialog, const DialogItem& item, const std::function<void(int)>& onCommand)
{
    const QString text = QString::fromStdString(item.text);
    QWidget* widget = nullptr;
    if (item.className == "button") {
        widget = MakeButton(dialog, item, text, onCommand);
    } else if (item.className == "static" && (item.style & kStaticKind) == kBlackFrame) {
        // A style of 0x50000007 ends here through its low five bits. In class "button" the same
        // style is a group box, so the class name has to be tested as well.
        auto* frame = new QFrame(&dialog);
        frame->setFrameShape(QFrame::Box);
        QPalette palette = frame->palette();
        palette.setColor(QPalette::WindowText, Qt::black);
        frame->setPalette(palette);
        widget = frame;
    } else if (item.className == "static") {
        auto* label = new QLabel(text, &dialog);
        const std::uint32_t align = item.style & 0x3;
        label->setAlignment((align == kStyleTextRight    ? Qt::AlignRight
                             : align == kStyleTextCentre ? Qt::AlignHCenter
                                                         : Qt::AlignLeft) |
                            Qt::AlignTop);
        // Right-aligned text stays on one line; the other alignments may wrap within the item's
        // height.
        label->setWordWrap(align != kStyleTextRight);
        widget = label;
    } else if (item.className == "edit") {
        widget = new QLineEdit(text, &dialog);
    } else if (item.className == "listbox") {
        auto* list = new QListWidget(&dialog);
        list->setSortingEnabled((item.style & kListSorted) != 0);
        widget = list;
    } else if (item.className == "SysListView32") {
        auto* rows = new QTreeWidget(&dialog);
        rows->setRootIsDecorated(false);
        rows->setSelectionMode(QAbstractItemView::SingleSelection);
        widget = rows;
    } else if (item.className == "combobox") {
        widget = new QComboBox(&dialog);
    } else if (item.className == "MSCTLS_TRACKBAR32") {
        auto* slider = new QSlider(Qt::Horizontal, &dialog);
        if (item.style & kTrackbarAutoTicks)
            slider->setTickPosition(QSlider::TicksBelow);
        widget = slider;
    } else {
        // An unknown class still gets a plain widget, so the result is never null and the item
        // keeps its place.
        widget = new QWidget(&dialog);
    }
    widget->setFocusPolicy((item.style & kStyleTabStop) ? Qt::StrongFocus : Qt::NoFocus);
    // A label takes no focus even with the tab stop style; its shortcut leads to its buddy.
    if (auto* label = qobject_cast<QLabel*>(widget))
        label->setFocusPolicy(Qt::NoFocus);
    return widget;
}
} // namespace

void TemplateBuilder::Build(QDialog& dialog, const DialogTemplate& t, const std::function<void(int)>& onCommand)
{
    QFont font = dialog.font();
    if (!t.fontFamily.empty())
        font.setFamily(QString::fromStdString(t.fontFamily));
    if (t.fontPoints > 0)
        font.setPointSize(t.fontPoints);
    // Set before the items are made, so that the children inherit the font the units are measured
    // from.
    dialog.setFont(font);
    const DialogUnits units = UnitsOf(font);
    dialog.setWindowTitle(QString::fromStdString(t.title));
    dialog.setFixedSize(units.ToPixelsX(t.cx), units.ToPixelsY(t.cy));
    QButtonGroup* radios = nullptr;
    QLabel* mnemonic = nullptr; // a label whose "&" letter moves to the next item
    for (const DialogItem& item : t.items) {
        QWidget* widget = MakeItem(dialog, item, onCommand);
        // This name is what Item searches for. Items numbered -1 all share one name, so they
        // cannot be told apart by it.
        widget->setObjectName(QString::number(item.id));
        // A drop-down list's height is that of its list dropped down; closed,
        // it is one line high, over whatever stands beneath it.
        const int height = qobject_cast<QComboBox*>(widget) ? widget->sizeHint().height() : units.ToPixelsY(item.cy);
        widget->setGeometry(units.ToPixelsX(item.x), units.ToPixelsY(item.y), units.ToPixelsX(item.cx), height);
        widget->setVisible((item.style & kStyleVisible) != 0);
        // A label "&Front" followed by an edit makes Alt+F move the focus to that edit.
        if (mnemonic)
            mnemonic->setBuddy(widget);
        auto* label = qobject_cast<QLabel*>(widget);
        mnemonic = label && item.text.find('&') != std::string::npos ? label : nullptr;
        // Radio buttons from one that starts a group up to the next item that
        // is no radio button are one choice.
        auto* radio = qobject_cast<QRadioButton*>(widget);
        // All radio buttons have the dialog as parent, and Qt would treat them as one choice
        // without explicit groups. Styles 0x50030009, 0x50010009, 0x50010009 in a row form one
        // group, as only the first has the group bit.
        if (!radio || (item.style & kStyleGroup))
            radios = nullptr;
        if (radio) {
            if (!radios)
                radios = new QButtonGroup(&dialog);
            radios->addButton(radio);
        }
    }
}

CTemplateDialog::CTemplateDialog(QWidget* parent) : QDialog(parent) {}

// Calls the pure virtual BuildTemplate, so it must not run from this class's own constructor; a
// subclass constructor may call it. Later calls return at once and keep the widgets and their
// contents.
void CTemplateDialog::EnsureBuilt()
{
    if (built_)
        return;
    template_ = {};
    BuildTemplate(template_);
    TemplateBuilder::Build(*this, template_, [this](int id) { OnCommand(id); });
    units_ = UnitsOf(font());
    built_ = true;
}

// OnInitDialog runs at each call, also when the widgets are reused, and before the dialog is
// shown.
int CTemplateDialog::DoModal()
{
    EnsureBuilt();
    OnInitDialog();
    return exec();
}

// Returns null when no direct child has the number; callers check through qobject_cast or a test.
QWidget* CTemplateDialog::Item(int id) const
{
    return findChild<QWidget*>(QString::number(id), Qt::FindDirectChildrenOnly);
}

void CTemplateDialog::OnCommand(int id)
{
    if (id == 1 || id == 2)
        done(id);
}

} // namespace stagora::vis
