// A path shortened to its label as the label narrows (offscreen).

#include "visualiser/PathText.h"
#include "visualiser/ui/AbbreviatePath.h"
#include "QtApp.h"

#include <QFontMetrics>
#include <QLabel>

#include <gtest/gtest.h>

#include <vector>

using namespace stagora::vis;

namespace {
// A label whose contents are exactly as wide as text.
void FitTo(QLabel& label, const std::string& text, int less = 0)
{
    label.setFixedWidth(QFontMetrics(label.font()).horizontalAdvance(QString::fromStdString(text)) - less);
}
} // namespace

TEST(AbbreviatePath, FoldersGiveWayFromTheRight)
{
    stagora::test::VisualiserApp();
    QLabel label;
    label.setContentsMargins(0, 0, 0, 0);
    label.setMargin(0);

    struct {
        const char* path;
        char sep;
        std::vector<std::string> steps; // the whole path first
    } cases[] = {
        // Key paths show in lower case.
        {"C:\\Alpha\\Beta\\Gamma\\File",
         kKeySeparator,
         {"c:\\alpha\\beta\\gamma\\file", "c:\\alpha\\beta\\...\\file", "c:\\alpha\\...\\file", "c:\\...\\file"}},
        // File paths here keep their case.
        {"/Home/Alpha/Beta/File",
         kFileSeparator,
         {"/Home/Alpha/Beta/File", "/Home/Alpha/.../File", "/Home/.../File", "/.../File"}},
    };
    for (const auto& c : cases) {
        for (const std::string& step : c.steps) {
            FitTo(label, step);
            EXPECT_EQ(AbbreviatePath(&label, c.path, c.sep), step);
            // One pixel less and the next step is taken.
            if (step != c.steps.back()) {
                FitTo(label, step, 1);
                EXPECT_NE(AbbreviatePath(&label, c.path, c.sep), step);
            }
        }
        // Narrower than anything: the last candidate all the same.
        label.setFixedWidth(1);
        EXPECT_EQ(AbbreviatePath(&label, c.path, c.sep), c.steps.back());
    }
    // Nothing to drop: the path as it is, however narrow.
    EXPECT_EQ(AbbreviatePath(&label, "c:\\file", kKeySeparator), "c:\\file");
    EXPECT_EQ(AbbreviatePath(&label, "/file", kFileSeparator), "/file");
    // Resolved before it is measured.
    label.setFixedWidth(2000);
    EXPECT_EQ(AbbreviatePath(&label, "/a/b/../c", kFileSeparator), "/a/c");

    label.setFixedWidth(1);
    ShowAbbreviated("/Home/Alpha/Beta/File", &label, kFileSeparator);
    EXPECT_EQ(label.text().toStdString(), "/.../File");
    // With no window at all there is nothing to measure with.
    EXPECT_EQ(AbbreviatePath(nullptr, "/Home/Alpha/Beta/File", kFileSeparator), "/Home/Alpha/Beta/File");
}
