#pragma once
// Places and sizes of the fader screen's frames, buttons, cue lists and 64
// fader columns, recomputed from the window sizes on every resize. All
// measures are twips, kept with their fractions (a bank of 8040 twips gives
// faders of 227.56); the window converts them at the screen's real DPI.

#include <array>

namespace stagora {

struct TwipRect {
    double left = 0, top = 0, width = 0, height = 0;
    double right() const { return left + width; }
    double bottom() const { return top + height; }
};

struct FaderLayoutInput {
    long faderScreenWidth = 0;   // W
    long faderScreenHeight = 0;  // H
    long mainWindowWidth = 0;    // MW
    long screenWidth = 0;        // SW
    long numberLabelHeight = 195; // the channel-number labels size themselves to their text
    int startOnSecondMonitor = 0;
};

struct FaderColumn {
    TwipRect level;  // level1: level label above the fader (in its bank frame)
    TwipRect fader;  // VScroll1
    TwipRect number; // Numerofader1 (left and top; sized to its text)
};

struct FaderPanelLayout {
    // Fader screen children.
    TwipRect Frame3, Frame2, Frame5, Frame7, Command2, PAGINA, Frame4, Frame1;
    double tabWidth = 0;
    // Inside Frame4 (Preset A) and Frame1 (Preset B).
    TwipRect Combo1, Command3, Command5, Combo2, Command9, Command4, Command6, Check2;
    std::array<FaderColumn, 65> columns{}; // 1..64; 1..32 Preset A, 33..64 Preset B
    TwipRect Frame6;                        // groups strip in Frame1
    std::array<TwipRect, 33> Gruppo1{};     // 1..32
    // Main window.
    double toolbarComboWidth = 0;
    bool moveMainWindowToScreenWidth = false;
    // Fonts.
    bool fullWidth = false;
    int numberFontPt = 7;
    int levelFontPt = 7;
    bool levelFontSmall = true; // "Small Fonts" at 7 pt, else Arial
    int StartMaximized = 0;
    static constexpr long statusBarHeight = 315;
};

FaderPanelLayout LayoutFaderPanel(const FaderLayoutInput& in);

// The hover hint under channel-number label `index` (1..32) and the line
// down to it: hints of the right half reach to the left.
struct ChannelHintPlace {
    TwipRect hint;
    double lineX = 0, lineTop = 0, lineBottom = 0;
};
ChannelHintPlace PlaceChannelHint(const TwipRect& numberLabel, double hintWidth, double hintHeight, int index);

} // namespace stagora
