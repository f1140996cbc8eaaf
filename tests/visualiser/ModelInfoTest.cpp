// The model info dialog: one entry per model, the picked spot's chosen, the
// rows of the model's first spot with their offsets, and the two sorts.
#include "QtApp.h"

#include "visualiser/SceneDocument.h"
#include "visualiser/ui/ModelInfoDialog.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace stagora::vis::test {
namespace {

class ModelInfoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        stagora::test::VisualiserApp();
        // "Wash": zoom, dimmer and a gobo wheel far into the fixture; its
        // spots also carry an iris of their own.
        wash = document.SpotPatches.Append(std::make_unique<CSpotPatch>());
        wash->Name = "Wash";
        wash->DeviceMask = kZoomDevice | kIntensityDevice | kGoboWheelDevice;
        for (std::uint32_t bit : {kZoomDevice, kIntensityDevice, kGoboWheelDevice})
            wash->MakeDefault(bit);
        wash->ZoomChannel->FirstChannel = 2;
        wash->IntensityChannel->FirstChannel = 5;
        wash->GoboWheel->FirstChannel = 256;
        head = document.SpotPatches.Append(std::make_unique<CSpotPatch>());
        head->Name = "Head";
        head->DeviceMask = kIntensityDevice;
        head->MakeDefault(kIntensityDevice);
        AddSpot(*wash, 10, true);
        AddSpot(*head, 40, false);
        AddSpot(*wash, 70, false);
    }
    void AddSpot(CSpotPatch& patch, std::int32_t address, bool iris)
    {
        auto spot = std::make_unique<CSpot>();
        spot->DmxAddress = address;
        if (iris) {
            spot->DeviceMask = kIrisDevice;
            spot->MakeDefault(kIrisDevice);
            spot->IrisChannel->FirstChannel = 99;
        }
        patch.ApplyToSpot(*spot, std::uint16_t(address));
        spot->Patch = &patch;
        document.Spots.push_back(std::move(spot));
    }
    static std::vector<std::string> Rows(CModelInfoDialog& d)
    {
        std::vector<std::string> rows;
        QTreeWidget* list = d.List()->Control();
        for (int k = 0; k < list->topLevelItemCount(); ++k)
            rows.push_back((list->topLevelItem(k)->text(0) + " " + list->topLevelItem(k)->text(1)).toStdString());
        return rows;
    }
    QComboBox* Combo(CModelInfoDialog& d) { return d.findChild<QComboBox*>("3035"); }

    CfollowDoc document;
    CSpotPatch* wash = nullptr;
    CSpotPatch* head = nullptr;
};

TEST_F(ModelInfoTest, OneEntryPerModelWithThePickedSpotsChosen)
{
    CSpotDepthRef picked(2, 1.0); // a "Wash" spot
    CModelInfoDialog dialog(nullptr, document, &picked);
    dialog.OnInitDialog();
    QComboBox* combo = Combo(dialog);
    ASSERT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->itemText(0), "Head");
    EXPECT_EQ(combo->currentText(), "Wash");
    EXPECT_EQ(dialog.SelectedSpot, document.Spots[0].get()); // the first spot of the model
    EXPECT_EQ(Rows(dialog), (std::vector<std::string> {"Dimmer 005", "Gobowheel 256", "Iris ---", "Zoom 002"}));

    // By offset: the spot's own device first, then the whole offsets in order.
    dialog.OnColumnClick(1);
    EXPECT_EQ(Rows(dialog), (std::vector<std::string> {"Iris ---", "Zoom 002", "Dimmer 005", "Gobowheel 256"}));

    CModelInfoDialog nothingPicked(nullptr, document, nullptr);
    nothingPicked.OnInitDialog();
    EXPECT_EQ(Combo(nothingPicked)->currentText(), "Head");
    EXPECT_EQ(Rows(nothingPicked), (std::vector<std::string> {"Dimmer 000"}));
}

TEST_F(ModelInfoTest, AnotherModelRefillsInWalkOrder)
{
    CModelInfoDialog dialog(nullptr, document, nullptr);
    dialog.OnInitDialog();
    Combo(dialog)->setCurrentIndex(1);
    dialog.OnModelChanged();
    EXPECT_EQ(dialog.SelectedSpot, document.Spots[0].get());
    EXPECT_EQ(Rows(dialog), (std::vector<std::string> {"Zoom 002", "Dimmer 005", "Gobowheel 256", "Iris ---"}));
}

// The model list is a drop-down list: closed, one line high, above the
// table of parameters and clear of it, with its full list on a click.
TEST_F(ModelInfoTest, TheModelListIsOneLineAboveTheTable)
{
    CModelInfoDialog dialog(nullptr, document, nullptr);
    dialog.OnInitDialog();
    dialog.show();
    QComboBox* combo = Combo(dialog);
    QTreeWidget* table = dialog.List()->Control();
    ASSERT_TRUE(combo && table);
    const int line = QFontMetrics(combo->font()).height();
    EXPECT_GE(combo->height(), line);
    EXPECT_LT(combo->height(), 2 * line) << "the closed list is more than one line high";
    EXPECT_LE(combo->geometry().bottom(), table->geometry().top()) << "the list covers the table";
    EXPECT_LE(combo->geometry().bottom(), dialog.height());
    EXPECT_EQ(combo->count(), 2);
    dialog.close();
}

} // namespace
} // namespace stagora::vis::test
