// Dialog line edits exchanging decimals, durations, limited texts and
// converted values with the program (offscreen).

#include "visualiser/LocaleSeparators.h"
#include "visualiser/ui/DialogValueFields.h"
#include "support/Fakes.h"
#include "QtApp.h"

#include <QDialog>
#include <QLineEdit>

#include <gtest/gtest.h>

using namespace stagora::vis;

namespace {
// Checks the exchange between Qt line edits and program values in both directions. The fixture
// fills a dialog with four edits, found by object name, and sets a comma as the decimal sign, so
// the expected texts carry one. A DataExchange holds the direction: with false the values go to
// the edits, with true the edits are read back, and after one failure the rest of that exchange
// does nothing. Degrees stands in for a converter that adds a unit to the number.
class Degrees : public ValueConverter {
public:
    std::string ToText(double value) const override { return std::to_string(int(value)) + " deg"; }
    // stod stops at the first character outside the number, so both "90 deg" and a bare "45" can
    // be read; a text without a leading number throws.
    double FromText(const std::string& text) const override { return std::stod(text); }
};

class DialogFields : public ::testing::Test {
protected:
    void SetUp() override
    {
        stagora::test::VisualiserApp();
        // The dialog is the parent of the edits and deletes them.
        for (const char* name : {"zoom", "fade", "title", "angle"})
            (new QLineEdit(&dialog))->setObjectName(name);
        SetLocaleReader([](LocaleItem item) -> std::optional<std::string> {
            return item == LocaleItem::DecimalSign ? "," : ";";
        });
    }
    void TearDown() override { SetLocaleReader({}); }
    QLineEdit& Edit(const char* name) { return *dialog.findChild<QLineEdit*>(name); }

    QDialog dialog;
    stagora::test::FakePrompts prompts;
};
} // namespace

TEST_F(DialogFields, LoadThenSaveEveryKind)
{
    double zoom = 1.25, angle = 90;
    std::int32_t fade = 605;
    const std::string title = "Front";
    Degrees degrees;
    DataExchange load(&dialog, false, &prompts);
    ExchangeDecimal(load, "zoom", zoom);
    ExchangeTenths(load, "fade", fade);
    ExchangeTextLimit(load, "title", title, 8);
    ExchangeConverted(load, "angle", angle, degrees);
    EXPECT_FALSE(load.Failed());
    EXPECT_EQ(Edit("zoom").text(), "1,25000");
    // 605 tenths are 60.5 seconds.
    EXPECT_EQ(Edit("fade").text(), "1:00,5");
    EXPECT_EQ(Edit("title").maxLength(), 8);
    EXPECT_EQ(Edit("angle").text(), "90 deg");

    Edit("zoom").setText("1,5");
    Edit("fade").setText("2:00:00");
    Edit("angle").setText("45");
    DataExchange save(&dialog, true, &prompts);
    ExchangeDecimal(save, "zoom", zoom);
    ExchangeTenths(save, "fade", fade);
    // Exactly eight characters still fit a limit of 8.
    ExchangeTextLimit(save, "title", "12345678", 8);
    ExchangeConverted(save, "angle", angle, degrees);
    EXPECT_FALSE(save.Failed());
    EXPECT_TRUE(prompts.log.empty());
    EXPECT_EQ(zoom, 1.5);
    EXPECT_EQ(fade, 72000);
    EXPECT_EQ(angle, 45);
}

TEST_F(DialogFields, ATextOverTheLimitFailsTheSave)
{
    Edit("zoom").setText("2,5");
    double zoom = 1;
    DataExchange save(&dialog, true, &prompts);
    // It is the string passed in that has nine characters; the edit itself is still empty.
    ExchangeTextLimit(save, "title", "123456789", 8);
    EXPECT_TRUE(save.Failed());
    ASSERT_EQ(prompts.log.size(), 1u);
    // Only the limit, standing as a number of its own, is looked for, so the wording of the
    // message may change.
    EXPECT_NE(prompts.log[0].text.find(" 8 "), std::string::npos) << prompts.log[0].text;
    EXPECT_EQ(dialog.focusWidget(), &Edit("title"));
    // The rest of a failed exchange does nothing.
    ExchangeDecimal(save, "zoom", zoom);
    // The edit holds a valid 2,5, so a value still at 1 shows that the read was skipped.
    EXPECT_EQ(zoom, 1);
}

TEST_F(DialogFields, GetAndSetByName)
{
    EXPECT_TRUE(SetDlgItemDecimal(&dialog, "zoom", 3.14159, "%0.2f"));
    EXPECT_EQ(Edit("zoom").text(), "3,14");
    // A null format gives the default five decimals.
    EXPECT_TRUE(SetDlgItemDecimal(&dialog, "zoom", 2, nullptr));
    EXPECT_EQ(Edit("zoom").text(), "2,00000");
    double value = 7;
    EXPECT_TRUE(GetDlgItemDecimal(&dialog, "zoom", value));
    EXPECT_EQ(value, 2);
    // A decimal is read from its first 254 characters only.
    Edit("zoom").setText(QString(253, '0') + "12");
    // The 253 zeros and the 1 make 254 characters; the 2 is cut off, so the result is 1 and not
    // 12.
    EXPECT_TRUE(GetDlgItemDecimal(&dialog, "zoom", value));
    EXPECT_EQ(value, 1);

    std::int32_t tenths = 0;
    EXPECT_TRUE(SetDlgItemTenths(&dialog, "fade", 36000));
    EXPECT_EQ(Edit("fade").text(), "1:00:00");
    EXPECT_TRUE(GetDlgItemTenths(&dialog, "fade", tenths));
    EXPECT_EQ(tenths, 36000);

    Degrees degrees;
    EXPECT_TRUE(SetDlgItemConverted(&dialog, "angle", 30, degrees));
    EXPECT_EQ(Edit("angle").text(), "30 deg");
    EXPECT_TRUE(GetDlgItemConverted(&dialog, "angle", value, degrees));
    EXPECT_EQ(value, 30);

    // No such control: nothing changes.
    value = 7;
    EXPECT_FALSE(GetDlgItemDecimal(&dialog, "missing", value));
    EXPECT_FALSE(SetDlgItemTenths(&dialog, "missing", 5));
    EXPECT_EQ(value, 7);
}
