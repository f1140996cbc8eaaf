// The colour picker: picking from the picture, the three tabs, choosing a
// picture, and the entry appended to the filter library.

#include "dmx/engine/FileUtil.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/mltools/ColourPicker.h"
#include "support/Fakes.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace stagora {
namespace {

struct PickerRig {
    test::TempFolder dir;
    std::unique_ptr<ShowMemory> mem = std::make_unique<ShowMemory>();
    test::FakePrompts prompts;
    Color20 picker{*mem, prompts};
    std::vector<Rgb> colours;      // what color2 received
    std::vector<std::string> loads; // pictures loaded
    Rgb lightColour{10, 20, 30};

    PickerRig()
    {
        mem->AppFolder = dir.path() + "/";
        picker.color2 = [this](int r, int g, int b) {
            colours.push_back({std::uint8_t(r), std::uint8_t(g), std::uint8_t(b)});
        };
        picker.CurrentColour = [this] { return lightColour; };
        picker.LoadPicture = [this](const std::string& path) {
            loads.push_back(path);
            return path.find("broken") == std::string::npos;
        };
    }
    std::string library() const
    {
        std::string text;
        ReadWholeFile(dir.file("filtlist.dbt"), text);
        return text;
    }
    std::vector<std::string> levels() const { return {picker.Label1[3], picker.Label1[4], picker.Label1[5]}; }
};

TEST(ColourPicker, PickingFromThePicture)
{
    PickerRig r;
    struct Case {
        const char* name;
        int buttons;
        std::int32_t pixel;
        std::vector<std::string> levels;
    };
    const std::vector<Case> cases = {
        {"white", 1, 0xFFFFFF, {"255", "255", "255"}},
        {"black", 1, 0, {"0", "0", "0"}},
        {"a point outside", 1, -1, {"0", "0", "0"}},
        {"red 1, green 2, blue 3", 1, 1 + 256 * 2 + 65536 * 3, {"1", "2", "3"}},
        {"a right drag picks nothing", 2, 0xFFFFFF, {"1", "2", "3"}},
        {"left and right together pick nothing", 3, 0xFFFFFF, {"1", "2", "3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        r.picker.PickPictureColour(c.buttons, c.pixel);
        EXPECT_EQ(r.levels(), c.levels);
    }
    EXPECT_EQ(r.colours.size(), 4u);
    EXPECT_EQ(r.colours.back(), (Rgb{1, 2, 3}));
    EXPECT_EQ(r.picker.Label2, (Rgb{1, 2, 3}));
    // Activation shows the light's colour without setting it.
    r.picker.Activate();
    EXPECT_EQ(r.levels(), (std::vector<std::string>{"10", "20", "30"}));
    EXPECT_EQ(r.colours.size(), 4u);
}

TEST(ColourPicker, Tabs)
{
    PickerRig r;
    // No palette in the program folder: the picture keeps what it showed.
    r.picker.Create();
    EXPECT_TRUE(r.loads.empty());
    r.dir.write("DefaultPalette.bmp", "BM");
    r.picker.Create();
    ASSERT_EQ(r.loads.size(), 1u);
    EXPECT_EQ(r.picker.pictureFile, r.dir.file("DefaultPalette.bmp"));

    // The system colour dialog: its colour goes to the light, tab 1 comes back.
    r.prompts.colors = {std::int32_t(200 + 256 * 100 + 65536 * 50)};
    r.picker.ColourTabClick(2);
    EXPECT_EQ(r.colours.back(), (Rgb{200, 100, 50}));
    EXPECT_EQ(r.levels(), (std::vector<std::string>{"200", "100", "50"}));
    EXPECT_EQ(r.picker.selectedTab, 1);
    EXPECT_TRUE(r.picker.pictureVisible);
    // The next dialog starts from that colour; a cancel changes nothing.
    r.picker.ColourTabClick(2);
    EXPECT_EQ(r.prompts.log.back().kind, "color");
    EXPECT_EQ(r.prompts.log.back().text, std::to_string(200 + 256 * 100 + 65536 * 50));
    EXPECT_EQ(r.colours.size(), 1u);
    EXPECT_EQ(r.levels(), (std::vector<std::string>{"200", "100", "50"}));

    // Tab 3 without a stored picture asks for one; a cancel changes nothing.
    r.picker.ColourTabClick(3);
    EXPECT_TRUE(r.picker.newPictureVisible);
    ASSERT_EQ(r.prompts.requests.size(), 1u);
    EXPECT_EQ(r.prompts.requests[0].title, "Open Image File");
    EXPECT_EQ(r.mem->ColorPictureFile, "");
    // A chosen picture is loaded and kept with the show, even one that does not load.
    r.prompts.files = {r.dir.file("stage.jpg")};
    r.picker.ChooseColourPicture();
    EXPECT_EQ(r.mem->ColorPictureFile, r.dir.file("stage.jpg"));
    EXPECT_EQ(r.picker.pictureFile, r.dir.file("stage.jpg"));
    r.prompts.files = {r.dir.file("broken.jpg")};
    r.picker.ChooseColourPicture();
    EXPECT_EQ(r.mem->ColorPictureFile, r.dir.file("broken.jpg"));
    EXPECT_EQ(r.picker.pictureFile, r.dir.file("stage.jpg"));
    // A stored picture that exists loads without a question.
    r.dir.write("broken.jpg", "x");
    r.mem->ColorPictureFile = r.dir.file("own.jpg");
    r.dir.write("own.jpg", "x");
    r.picker.ColourTabClick(3);
    EXPECT_EQ(r.prompts.requests.size(), 3u);
    EXPECT_EQ(r.picker.pictureFile, r.dir.file("own.jpg"));
}

TEST(ColourPicker, AddToFilterLibrary)
{
    PickerRig r;
    r.dir.write("filtlist.dbt", "");
    r.picker.PickPictureColour(1, 1 + 256 * 2 + 65536 * 3);
    // Four empty boxes and Yes: four empty fields, then the levels.
    r.prompts.inputs = {"", "", "", ""};
    r.prompts.answers = {MsgResult::Yes};
    r.picker.AddToFilterLibrary();
    EXPECT_EQ(r.library(), ",,,,1,2,3\r\n");
    // Blanks around a field go, blanks inside stay.
    r.prompts.inputs = {"  Deep blue ", " 119 ", " Lee", "12 "};
    r.prompts.answers = {MsgResult::Yes};
    r.picker.AddToFilterLibrary();
    EXPECT_EQ(r.library(), ",,,,1,2,3\r\n119,Lee,Deep blue,12,1,2,3\r\n");
    EXPECT_EQ(r.prompts.log.back().text, "Do you want to add this Color:\r  Deep blue   119   Lee 12  \rto the filter library?");

    struct Refused {
        std::vector<std::optional<std::string>> inputs;
        const char* message;
    };
    const std::vector<Refused> refused = {
        {{"Red, warm", "", "", ""}, "The Color text description may not hold a comma or a double quote."},
        {{"", "", "Lee \"UK\"", ""}, "The Color Manufacturer Name may not hold a comma or a double quote."},
        {{"", "12.5", "", ""}, "The Color Code Number must be a whole number."},
        {{"", "", "", "half"}, "The Color Transmission % must be a whole number."},
    };
    for (const Refused& c : refused) {
        SCOPED_TRACE(c.message);
        r.prompts.inputs.assign(c.inputs.begin(), c.inputs.end());
        r.prompts.answers = {MsgResult::Ok};
        r.picker.AddToFilterLibrary();
        EXPECT_EQ(r.prompts.log.back().text, c.message);
        EXPECT_EQ(r.prompts.log.back().title, "Add to Filter Library");
    }
    // No, or no library, writes nothing.
    const std::string before = r.library();
    r.prompts.inputs = {"", "", "", ""};
    r.prompts.answers = {MsgResult::No};
    r.picker.AddToFilterLibrary();
    EXPECT_EQ(r.library(), before);
    std::remove(r.dir.file("filtlist.dbt").c_str());
    r.prompts.inputs = {"", "", "", ""};
    r.prompts.answers = {MsgResult::Yes};
    r.picker.AddToFilterLibrary();
    EXPECT_FALSE(FileExists(r.dir.file("filtlist.dbt")));
}

} // namespace
} // namespace stagora
