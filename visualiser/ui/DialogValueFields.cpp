#include "visualiser/ui/DialogValueFields.h"

#include "dmx/engine/Encoding.h"
#include "dmx/engine/Ports.h"
#include "visualiser/DecimalText.h"

#include <QLineEdit>
#include <QWidget>

namespace stagora::vis {

namespace {
// A decimal is read from no more than this many characters of its control.
constexpr int kDecimalTextLimit = 254;

QLineEdit* FindEdit(QWidget* dialog, const char* control)
{
    return dialog && control ? dialog->findChild<QLineEdit*>(QString::fromLatin1(control)) : nullptr;
}

std::string TextOf(const QLineEdit& edit) { return Utf8ToCp1252(edit.text().toStdString()); }
void SetText(QLineEdit& edit, const std::string& text) { edit.setText(QString::fromStdString(Cp1252ToUtf8(text))); }
} // namespace

void DataExchange::Fail(const std::string& message, QWidget* control)
{
    if (prompts_)
        prompts_->messageBox(message, "RurAruv", MsgButtons::Ok, MsgIcon::Warning);
    if (control)
        control->setFocus();
    failed_ = true;
}

void ExchangeDecimal(DataExchange& dx, const char* control, double& value)
{
    if (!dx.Failed())
        dx.Saving() ? GetDlgItemDecimal(dx.Dialog(), control, value) : SetDlgItemDecimal(dx.Dialog(), control, value);
}

void ExchangeTenths(DataExchange& dx, const char* control, std::int32_t& value)
{
    if (!dx.Failed())
        dx.Saving() ? GetDlgItemTenths(dx.Dialog(), control, value) : SetDlgItemTenths(dx.Dialog(), control, value);
}

void ExchangeConverted(DataExchange& dx, const char* control, double& value, const ValueConverter& converter)
{
    if (!dx.Failed())
        dx.Saving() ? GetDlgItemConverted(dx.Dialog(), control, value, converter)
                    : SetDlgItemConverted(dx.Dialog(), control, value, converter);
}

void ExchangeTextLimit(DataExchange& dx, const char* control, const std::string& text, int maxChars)
{
    QLineEdit* edit = dx.Failed() ? nullptr : FindEdit(dx.Dialog(), control);
    if (!edit)
        return;
    if (!dx.Saving())
        edit->setMaxLength(maxChars);
    else if (text.size() > std::size_t(maxChars < 0 ? 0 : maxChars))
        dx.Fail("Please enter no more than " + std::to_string(maxChars) + " characters.", edit);
}

bool GetDlgItemDecimal(QWidget* dialog, const char* control, double& value)
{
    QLineEdit* edit = FindEdit(dialog, control);
    if (edit)
        value = ParseDecimal(TextOf(*edit).substr(0, kDecimalTextLimit));
    return edit;
}

bool SetDlgItemDecimal(QWidget* dialog, const char* control, double value, const char* format)
{
    QLineEdit* edit = FindEdit(dialog, control);
    if (edit)
        SetText(*edit, FormatDecimal(value, format));
    return edit;
}

bool GetDlgItemTenths(QWidget* dialog, const char* control, std::int32_t& value)
{
    QLineEdit* edit = FindEdit(dialog, control);
    if (edit)
        value = ParseTenths(TextOf(*edit));
    return edit;
}

bool SetDlgItemTenths(QWidget* dialog, const char* control, std::int32_t value)
{
    QLineEdit* edit = FindEdit(dialog, control);
    if (edit)
        SetText(*edit, FormatTenths(value));
    return edit;
}

bool GetDlgItemConverted(QWidget* dialog, const char* control, double& value, const ValueConverter& converter)
{
    QLineEdit* edit = FindEdit(dialog, control);
    if (edit)
        value = converter.FromText(TextOf(*edit));
    return edit;
}

bool SetDlgItemConverted(QWidget* dialog, const char* control, double value, const ValueConverter& converter)
{
    QLineEdit* edit = FindEdit(dialog, control);
    if (edit)
        SetText(*edit, converter.ToText(value));
    return edit;
}

} // namespace stagora::vis
