#pragma once
// The colour picker (Color20, caption "Color Selection") as a model: a
// colour picked from the palette picture, from the system colour dialog or
// from a picture of the operator's own, shown as red, green and blue levels
// and a swatch and given to the Moving Light Window's fixture; and the
// colour shown appended to the filter library filtlist.dbt. The window
// draws the picture, reads its pixels and mirrors the rest.

#include "dmx/engine/Controls.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace stagora {

struct ShowMemory;
class Prompts;

class Color20 {
public:
    static constexpr const char* kCaption = "Color Selection";
    static constexpr const char* kPalette = "DefaultPalette.bmp";
    static constexpr const char* kLibrary = "filtlist.dbt";
    static constexpr const char* kPictureFilter = "JPEG files (*.jpg)|*.jpg|BMP files (*.bmp)|*.bmp|WMF files(*.wmf)|"
                                                  "*.wmf|EMF files(*.emf)|*.emf|GIF files(*.gif)|*.gif|";
    static constexpr const char* kTabs[4] = {"", "Picker", "Windows Palette", "Color from Picture"};

    Color20(ShowMemory& mem, Prompts& prompts);
    Color20(const Color20&) = delete;
    Color20& operator=(const Color20&) = delete;

    // A fresh window: the palette, tab 1, levels 0.
    void Create();
    // Activation: the levels of the Moving Light Window's colour.
    void Activate();

    // A press or a move over the picture: buttons held (1 left alone), and
    // the pixel's colour packed red + 256 green + 65536 blue, -1 outside.
    void PickPictureColour(int buttons, std::int32_t pixel);
    void ColourTabClick(int tab);
    void ChooseColourPicture();
    void AddToFilterLibrary();

    // Packing of the platform's colour value.
    static Rgb Split(std::int32_t c);
    static std::int32_t Join(Rgb c);

    // Label1(3..5): the levels shown; Label2: the swatch.
    std::array<std::string, 6> Label1{"Red:", "Green:", "Blue:", "0", "0", "0"};
    Rgb Label2{};
    int selectedTab = 1;
    bool newPictureVisible = false; // "New Picture"
    bool pictureVisible = true;
    std::string pictureFile;         // what the picture shows (empty: nothing)

    // The Moving Light Window's colour: set, and read.
    std::function<void(int red, int green, int blue)> color2;
    std::function<Rgb()> CurrentColour;
    // The window loads a picture file into the picture; false when it cannot.
    std::function<bool(const std::string& path)> LoadPicture;
    std::function<void()> onView;

private:
    void show(Rgb c);
    void loadInto(const std::string& path);
    void pickerTab();
    void view()
    {
        if (onView)
            onView();
    }

    ShowMemory& mem_;
    Prompts& prompts_;
    std::int32_t dialogColour_ = 0; // the colour dialog starts from its last choice
};

} // namespace stagora
