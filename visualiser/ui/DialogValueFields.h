#pragma once
// Moving numbers between a dialog's line edits (found by object name) and
// program values: decimals with the user's decimal sign, durations in tenths
// of a second, a text-length limit, and values through a converter. Each comes
// as an exchange routine (loading the dialog or saving from it) and as get and
// set routines for one control.

#include <cstdint>
#include <string>

class QWidget;

namespace stagora {
class Prompts;
}

namespace stagora::vis {

class DataExchange {
public:
    // saving: from the controls into the values; else the other way.
    DataExchange(QWidget* dialog, bool saving, Prompts* prompts = nullptr)
        : dialog_(dialog), saving_(saving), prompts_(prompts)
    {
    }
    QWidget* Dialog() const { return dialog_; }
    bool Saving() const { return saving_; }
    // Once an exchange failed the remaining routines of it do nothing, and
    // the control that failed has the focus.
    bool Failed() const { return failed_; }
    void Fail(const std::string& message, QWidget* control);

private:
    QWidget* dialog_;
    bool saving_;
    Prompts* prompts_;
    bool failed_ = false;
};

// Values to and from text for a unit of measure; no converter is part of the
// visualiser, the names are the categories one would serve.
class ValueConverter {
public:
    virtual ~ValueConverter() = default;
    virtual std::string ToText(double value) const = 0;
    virtual double FromText(const std::string& text) const = 0;
};
inline constexpr const char* kConverterCategories[] = {"Distance", "Angle", "Light", "Weight"};

void ExchangeDecimal(DataExchange& dx, const char* control, double& value);
// A whole number as text; saving a text that is none says so and fails.
void ExchangeInteger(DataExchange& dx, const char* control, std::int32_t& value);
// A check box as 0 or 1.
void ExchangeCheck(DataExchange& dx, const char* control, std::int32_t& value);
// The radio buttons of the group that starts at control: the index of the
// checked one (-1 for none when saving; an index outside the group checks none).
void ExchangeRadio(DataExchange& dx, const char* control, std::int32_t& value);
// On saving, a value outside min..max says so and fails the exchange (the
// control that was exchanged last takes the focus); the float form compares
// as 32-bit floats.
void ValidateRange(DataExchange& dx, const char* control, std::int32_t value, std::int32_t min, std::int32_t max);
void ValidateRange(DataExchange& dx, const char* control, double value, double min, double max);
void ExchangeTenths(DataExchange& dx, const char* control, std::int32_t& value);
// Loading limits the edit to maxChars; saving a longer text says so and fails.
void ExchangeTextLimit(DataExchange& dx, const char* control, const std::string& text, int maxChars);
void ExchangeConverted(DataExchange& dx, const char* control, double& value, const ValueConverter& converter);

// The get forms leave value alone and give false when the dialog has no such control.
bool GetDlgItemDecimal(QWidget* dialog, const char* control, double& value);
// A signed whole number (blanks around it allowed); false, and value 0, for
// any other text or no such control.
bool GetDlgItemInteger(QWidget* dialog, const char* control, std::int32_t& value);
bool SetDlgItemInteger(QWidget* dialog, const char* control, std::int32_t value);
bool SetDlgItemDecimal(QWidget* dialog, const char* control, double value, const char* format = nullptr);
bool GetDlgItemTenths(QWidget* dialog, const char* control, std::int32_t& value);
bool SetDlgItemTenths(QWidget* dialog, const char* control, std::int32_t value);
bool GetDlgItemConverted(QWidget* dialog, const char* control, double& value, const ValueConverter& converter);
bool SetDlgItemConverted(QWidget* dialog, const char* control, double value, const ValueConverter& converter);

} // namespace stagora::vis
