/*
 * Moves values between a dialog's controls and program variables in either direction. An Exchange
 * routine looks at its DataExchange: if an earlier step failed it does nothing, otherwise the
 * saving flag picks the direction. Range checks, overlong texts and bad integers call Fail, which
 * latches the failure so the rest of the sequence is skipped. Text passes through Windows-1252 on
 * its way to and from the decimal, tenths and converter routines.
 */
#include "visualiser/ui/DialogValueFields.h"

#include "dmx/engine/Encoding.h"
#include "dmx/engine/Ports.h"
#include "visualiser/DecimalText.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLineEdit>
#include <QWidget>

#include <charconv>

namespace stagora::vis {

namespace {
// A decimal is read from no more than this many characters of its control.
constexpr int kDecimalTextLimit = 254;

// Null for a null dialog, a null name or no line edit so named; the Get and Set routines turn that
// into false.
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
    // Latched even without prompts or a control, so a silent exchange still counts as failed.
    failed_ = true;
}

void ExchangeDecimal(DataExchange& dx, const char* control, double& value)
{
    // The found-or-not result is dropped, so a missing control leaves the value alone and does not
    // fail the exchange.
    if (!dx.Failed())
        dx.Saving() ? GetDlgItemDecimal(dx.Dialog(), control, value) : SetDlgItemDecimal(dx.Dialog(), control, value);
}

void ExchangeInteger(DataExchange& dx, const char* control, std::int32_t& value)
{
    if (dx.Failed())
        return;
    if (!dx.Saving()) {
        SetDlgItemInteger(dx.Dialog(), control, value);
        return;
    }
    // Read into a local because GetDlgItemInteger zeroes its output first; the caller's value
    // survives bad text. A missing edit also gives false, and the second lookup keeps that from
    // failing the exchange.
    std::int32_t read = 0;
    if (GetDlgItemInteger(dx.Dialog(), control, read))
        value = read;
    else if (QLineEdit* edit = FindEdit(dx.Dialog(), control))
        dx.Fail("Please enter an integer.", edit);
}

void ExchangeCheck(DataExchange& dx, const char* control, std::int32_t& value)
{
    auto* box = dx.Failed() || !dx.Dialog() ? nullptr : dx.Dialog()->findChild<QAbstractButton*>(control);
    if (!box)
        return;
    if (dx.Saving())
        value = box->isChecked() ? 1 : 0;
    else
        box->setChecked(value != 0);
}

void ExchangeRadio(DataExchange& dx, const char* control, std::int32_t& value)
{
    auto* first = dx.Failed() || !dx.Dialog() ? nullptr : dx.Dialog()->findChild<QAbstractButton*>(control);
    QButtonGroup* group = first ? first->group() : nullptr;
    // A button without a group counts as a group of one. With no button at all the list holds a
    // null, so the test below must come before any use of it.
    const QList<QAbstractButton*> buttons = group ? group->buttons() : QList<QAbstractButton*>{first};
    if (!first)
        return;
    if (dx.Saving()) {
        value = -1;
        for (qsizetype i = 0; i < buttons.size(); ++i)
            if (buttons[i]->isChecked())
                value = std::int32_t(i);
        return;
    }
    const bool exclusive = group && group->exclusive();
    if (exclusive)
        group->setExclusive(false); // so that none may be checked
    for (qsizetype i = 0; i < buttons.size(); ++i)
        buttons[i]->setChecked(i == value);
    if (exclusive)
        group->setExclusive(true);
}

// Tests the variable, not the control's text, so it belongs after the Exchange call that filled
// it. Both ends are allowed: with 1 to 10, 0 and 11 fail.
void ValidateRange(DataExchange& dx, const char* control, std::int32_t value, std::int32_t min, std::int32_t max)
{
    if (!dx.Failed() && dx.Saving() && (value < min || value > max))
        dx.Fail("Please enter an integer between " + std::to_string(min) + " and " + std::to_string(max) + ".",
                dx.Dialog() ? dx.Dialog()->findChild<QWidget*>(control) : nullptr);
}

void ValidateRange(DataExchange& dx, const char* control, double value, double min, double max)
{
    // Rounding value and limits to float alike lets a tiny excess pass: 1.00000001 against a
    // maximum of 1 becomes 1.0f and is accepted.
    const float v = float(value);
    if (!dx.Failed() && dx.Saving() && (v < float(min) || v > float(max)))
        dx.Fail("Please enter a number between " + FormatDecimal(min, "%g") + " and " + FormatDecimal(max, "%g") + ".",
                dx.Dialog() ? dx.Dialog()->findChild<QWidget*>(control) : nullptr);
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
    // Saving checks the caller's text, not the edit; a negative limit counts as 0 there, so any
    // non-empty text fails.
    if (!dx.Saving())
        edit->setMaxLength(maxChars);
    else if (text.size() > std::size_t(maxChars < 0 ? 0 : maxChars))
        dx.Fail("Please enter no more than " + std::to_string(maxChars) + " characters.", edit);
}

bool GetDlgItemDecimal(QWidget* dialog, const char* control, double& value)
{
    QLineEdit* edit = FindEdit(dialog, control);
    // Cut after the conversion to Windows-1252, where one character is one byte, so the limit
    // counts characters.
    if (edit)
        value = ParseDecimal(TextOf(*edit).substr(0, kDecimalTextLimit));
    return edit;
}

bool GetDlgItemInteger(QWidget* dialog, const char* control, std::int32_t& value)
{
    value = 0;
    QLineEdit* edit = FindEdit(dialog, control);
    if (!edit)
        return false;
    const std::string text = edit->text().trimmed().toStdString();
    const char* end = text.data() + text.size();
    std::int32_t read = 0;
    // The whole trimmed text must be a number: 12 is read, 12a stops short of the end, an empty
    // text gives an error, and 3000000000 overflows 32 bits and is refused.
    const auto [next, error] = std::from_chars(text.data(), end, read);
    if (error != std::errc() || next != end)
        return false;
    value = read;
    return true;
}

bool SetDlgItemInteger(QWidget* dialog, const char* control, std::int32_t value)
{
    QLineEdit* edit = FindEdit(dialog, control);
    if (edit)
        edit->setText(QString::number(value));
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
    // The converter receives Windows-1252 text and must return the same from ToText, as SetText
    // decodes it.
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
