#include "visualiser/ui/TemplateDialog.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>

namespace stagora::vis {

int DialogUnits::ToPixelsX(int units) const { return static_cast<int>(std::lround(units * baseX / 4.0)); }
int DialogUnits::ToPixelsY(int units) const { return static_cast<int>(std::lround(units * baseY / 8.0)); }

DialogUnits UnitsOf(const QFont& font)
{
    const QFontMetrics metrics(font);
    return {metrics.averageCharWidth(), metrics.height()};
}

namespace {
QWidget* MakeItem(QDialog& dialog, const DialogItem& item, const std::function<void(int)>& onCommand)
{
    const QString text = QString::fromStdString(item.text);
    QWidget* widget = nullptr;
    if (item.className == "button") {
        auto* button = new QPushButton(text, &dialog);
        button->setAutoDefault(false);
        button->setDefault((item.style & 0xF) == kStyleDefaultButton);
        const int id = item.id;
        QObject::connect(button, &QPushButton::clicked, &dialog, [onCommand, id] { onCommand(id); });
        widget = button;
    } else if (item.className == "static") {
        auto* label = new QLabel(text, &dialog);
        const std::uint32_t align = item.style & 0x3;
        label->setAlignment((align == kStyleTextRight    ? Qt::AlignRight
                             : align == kStyleTextCentre ? Qt::AlignHCenter
                                                         : Qt::AlignLeft) |
                            Qt::AlignTop);
        label->setWordWrap(align != kStyleTextRight);
        widget = label;
    } else if (item.className == "edit") {
        widget = new QLineEdit(text, &dialog);
    } else {
        widget = new QWidget(&dialog);
    }
    widget->setFocusPolicy((item.style & kStyleTabStop) ? Qt::StrongFocus : Qt::NoFocus);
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
    dialog.setFont(font);
    const DialogUnits units = UnitsOf(font);
    dialog.setWindowTitle(QString::fromStdString(t.title));
    dialog.setFixedSize(units.ToPixelsX(t.cx), units.ToPixelsY(t.cy));
    for (const DialogItem& item : t.items) {
        QWidget* widget = MakeItem(dialog, item, onCommand);
        widget->setObjectName(QString::number(item.id));
        widget->setGeometry(units.ToPixelsX(item.x), units.ToPixelsY(item.y), units.ToPixelsX(item.cx),
                            units.ToPixelsY(item.cy));
        widget->setVisible((item.style & kStyleVisible) != 0);
    }
}

CTemplateDialog::CTemplateDialog(QWidget* parent) : QDialog(parent) {}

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

int CTemplateDialog::DoModal()
{
    EnsureBuilt();
    OnInitDialog();
    return exec();
}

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
