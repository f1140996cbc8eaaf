/*
 * Fills a panel's grid by rule: every public function hands Generate a callback that turns a
 * button number into command, caption and colour, and Generate stores the answer in that button's
 * record. The callbacks cut the number range into consecutive blocks and count from 1 again inside
 * each. LearnIR asks its question before it calls Generate, so a refusal leaves nothing half
 * written.
 */
#include "dmx/showfile/GeneratedPanels.h"

#include "dmx/engine/Ports.h"
#include "dmx/engine/SettingsFields.h"

#include <cstdio>
#include <functional>
#include <limits>

namespace stagora {

namespace {

struct GridButton {
    std::string command, text;
    std::int32_t color = 0;
};

void Generate(Panel& panel, int rows, int columns, const std::string& title, const std::string& fontSize,
              const std::function<GridButton(int)>& make)
{
    panel.Settings.Rows = std::int16_t(rows);
    panel.Settings.Columns = std::int16_t(columns);
    panel.Settings.MainWindowText = title;
    // Buttons count from 1 and the last is included, so the 10 x 10 grid reaches button 100.
    for (int i = 1; i <= rows * columns; ++i) {
        const GridButton g = make(i);
        PanelButton& b = panel.button(i);
        b.ButtonVisible = true;
        b.ButtonPicture.clear();
        b.ButtonFontSize = fontSize;
        b.ButtonCommand = g.command;
        b.ButtonText = g.text;
        b.ButtonColor = g.color;
    }
}

// Two upper-case hex digits; the mask keeps the result to one byte, so 49 gives "31".
std::string Hex2(int v)
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02X", v & 0xFF);
    return buf;
}

} // namespace

void DefaultPanel(Panel& panel, const std::string& brandFullName)
{
    Generate(panel, 10, 8, brandFullName + "  Touch Screen Panel", "10", [](int i) -> GridButton {
        if (i <= 56)
            return {"Cue " + std::to_string(i), "Cue " + NumText(i), kColorYellow};
        if (i <= 64) {
            // Button 57 becomes chaser 1 and button 64 chaser 8.
            const int n = i - 56;
            return {"Chaser" + std::to_string(n) + " TOG", "Chaser " + NumText(n) + "  TOG ", kColorBlue};
        }
        if (i <= 72) {
            const int n = i - 64;
            return {"Group" + std::to_string(n) + " 101", "Group " + NumText(n) + "    UP   ", kColorMagenta};
        }
        // Same groups 1 to 8 as the block before: buttons 65 and 73 both address Group1, with 101
        // and 102.
        const int n = i - 72;
        return {"Group" + std::to_string(n) + " 102", "Group " + NumText(n) + "  DOWN ", kColorMagenta};
    });
}

void PresetPanel(Panel& panel, const std::string& brandFullName)
{
    Generate(panel, 12, 8, brandFullName + " Touch Screen Panel For Presets", "8", [](int i) -> GridButton {
        struct Kind {
            int last;
            const char* command;
            const char* text;
            std::int32_t color;
        };
        // Blocks must stay in ascending order of last, and the final one must end at 96 (12 x 8),
        // or the remaining buttons come out blank.
        static const Kind kinds[] = {{16, "FGR", "Fixture Group ", kColorCyan},
                                     {56, "PREPP", "Position ", kColorGreen},
                                     {72, "PRECP", "Color ", kColorYellow},
                                     {88, "PREGP", "Gobo ", kColorWhite},
                                     {96, "PREAP", "All Par. ", kColorMagenta}};
        int first = 1;
        for (const Kind& k : kinds) {
            if (i <= k.last) {
                // Button 60 passes 16 and 56, so first is 57 and n is 4: "PRECP4".
                const int n = i - first + 1;
                return {k.command + std::to_string(n), k.text + NumText(n), k.color};
            }
            first = k.last + 1;
        }
        return {};
    });
}

bool LearnIR(Panel& panel, const std::string& brandFullName, Prompts& prompts)
{
    const auto answer = prompts.inputBox(
        "Select the right Com Port (1 to 4) where the InfraRed Xpander is connected", "Select Serial Port", "1");
    if (!answer)
        return false;
    const auto port = ReadWholeNumber(*answer, std::numeric_limits<std::int16_t>::min(),
                                      std::numeric_limits<std::int16_t>::max());
    if (!port)
        return false;
    const std::string serial = "Shell Relaydeck.exe SER " + std::to_string(*port) + ",2400,n,8,1 ";
    Generate(panel, 10, 10, brandFullName + " Touch Screen Panel For IR learning With IR-XP2", "8",
             [&serial](int i) -> GridButton {
                 if (i <= 50)
                     return {serial + "6C85F5" + Hex2(i - 1) + "010FCC", "Play IR Memory " + NumText(i), kColorCyan};
                 // Buttons 1 and 51 carry the same memory byte, 00, and buttons 50 and 100 both
                 // carry 31; the captions count from 1.
                 const int m = i - 50;
                 return {serial + "6C86F4" + Hex2(m - 1) + "100000CC", "Learn IR Memory " + NumText(m), kColorBlue};
             });
    return true;
}

} // namespace stagora
