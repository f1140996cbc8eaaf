#pragma once
// Everything the touch panel knows: 101 button records (0 is the template,
// never seen; 1.. form the grid; the rest are held and stored all the same)
// and the panel-wide settings. Texts are Windows-1252 bytes as the panel
// files hold them; only the window turns captions into UTF-8.

#include "dmx/engine/CheckedArray.h"

#include <cstdint>
#include <string>

namespace stagora {

constexpr long kPanelLastButton = 100;

// Colours are 0x00BBGGRR.
constexpr std::int32_t kColorRed = 255;
constexpr std::int32_t kColorGreen = 65280;
constexpr std::int32_t kColorYellow = 65535;
constexpr std::int32_t kColorBlue = 16711680;
constexpr std::int32_t kColorMagenta = 16711935;
constexpr std::int32_t kColorCyan = 16776960;
constexpr std::int32_t kColorWhite = 16777215;
constexpr std::int32_t kColorGrey = 8421504;

struct PanelButton {
    std::string ButtonText;
    std::string ButtonCommand;  // a matrix destination holds "%1"
    bool ButtonVisible = false; // a hidden button keeps its place
    std::int32_t ButtonColor = 0;
    std::string ButtonFontSize; // point size as text; not above 0 means 10
    std::string ButtonPicture;
    std::int32_t ToggleMode = 0; // 1 = toggle button
    std::int32_t ToggleColor = 0;
    std::string ToggleText;    // "" or "0" keeps ButtonText
    std::string ToggleCommand; // "" or "0" = none; a radio button's code
    bool RadioButton = false;
    bool MatrixButton = false;
    std::string TogglePicture;
    std::int32_t AskConfirmation = 0; // above 0 = ask before sending

    bool operator==(const PanelButton&) const = default;
};

struct PanelSettings {
    std::int16_t Rows = 0;
    std::int16_t Columns = 0;
    std::int16_t TransportMode = 0; // 0 local, 1 serial, 2 TCP/IP, 3 modem
    std::string ServerAddress;
    std::string SerialPort; // port number as text; "" counts as "1"
    std::string BackgroundPicture;
    std::string MainWindowText; // "" = no title bar
    std::int16_t KeepOnTop = 0;
    std::int16_t EditMenuDisabled = 0;
    std::string PhoneNumber;
    std::int32_t WindowWidth = 0; // twips
    std::int32_t WindowHeight = 0;
    std::int32_t WindowTop = 0;
    std::int32_t WindowLeft = 0;
    std::int16_t AlwaysFocus = 0;
    std::int16_t NoRedMarking = 0;
    std::int16_t ShowStatusStrip = 0;
    std::int16_t ShowCommandTips = 0;
    std::int16_t GroupLevelButtons = 0;

    bool operator==(const PanelSettings&) const = default;
};

enum class TransportMode : std::int16_t { Local = 0, Serial = 1, Tcp = 2, Modem = 3 };

struct Panel {
    CheckedArray<PanelButton, 0, kPanelLastButton> PanelButtons;
    PanelSettings Settings;

    PanelButton& button(long n) { return PanelButtons[n]; }
    PanelButton button(long n) const { return PanelButtons[n]; }
    const PanelButton* find(long n) const { return PanelButtons.at(n); }

    // Rows x Columns; the grid never reaches beyond the last record, and a
    // grid with no rows or no columns has no buttons.
    int ButtonCount() const;
};

// A number in a caption: one blank in front unless negative (" 5", "-5").
std::string NumText(long value);

// The caption's point size: the number in ButtonFontSize when above 0, else 10.
double ButtonPointSize(const std::string& fontSize);

// ToggleText and ToggleCommand hold "" or "0" for none.
bool IsUnsetToggleText(const std::string& text);

} // namespace stagora
