/*
 * Starts every frame and button at its design rectangle, then overwrites the parts that depend on
 * the window sizes. The steps build on one another: the right-hand column fixes the banks' width,
 * the banks' size fixes their buttons and the 32 column pairs, and the finished columns fix the
 * groups strip. Moving a step above one it reads from would use a design value in place of the
 * computed one. Nothing is kept between calls, so the same input gives the same layout; the hint
 * placement works separately, from a finished number label.
 */
#include "dmx/desk/FaderLayout.h"

#include "dmx/engine/TextUtil.h"

#include <algorithm>

namespace stagora {

namespace {
// Design places and sizes of the fader screen.
constexpr TwipRect kFrame3{8100, 225, 1395, 3480};
constexpr TwipRect kFrame2{8100, 3735, 1335, 1830};
constexpr TwipRect kFrame5{8100, 5520, 1380, 855};
constexpr TwipRect kFrame7{8100, 6450, 1350, 5625};
constexpr TwipRect kCommand2{8115, 0, 1335, 345};
constexpr TwipRect kPAGINA{0, 0, 8115, 615};
constexpr TwipRect kFrame4{0, 600, 8040, 2625};
constexpr TwipRect kFrame1{0, 3195, 8025, 2820};
constexpr TwipRect kCombo1{75, 195, 6540, 315};
constexpr TwipRect kCommand3{6660, 195, 690, 315};
constexpr TwipRect kCommand5{7380, 195, 540, 315};
constexpr TwipRect kCombo2{60, 195, 6195, 315};
constexpr TwipRect kCommand9{6255, 180, 375, 315};
constexpr TwipRect kCommand4{6660, 180, 690, 315};
constexpr TwipRect kCommand6{7395, 180, 540, 315};
constexpr TwipRect kFrame6{45, 2220, 7725, 420};
constexpr double kLevelTopA = 555, kLevelTopB = 510;
constexpr double kGroupButtonTop = 150, kGroupButtonHeight = 225;
constexpr double kCheck2Width = 1920;
// These two serve just to find what is left of the toolbar for the fixture list: a main window of
// 15360 twips gives 15360 - 7530 - 225 - 150 = 7455.
constexpr double kToolbarCommand1Left = 7530, kToolbarCommand1Width = 225;
} // namespace

FaderPanelLayout LayoutFaderPanel(const FaderLayoutInput& in)
{
    FaderPanelLayout L;
    // Whatever is not assigned again below keeps its design value, such as the buttons' tops and
    // heights.
    L.Frame3 = kFrame3;
    L.Frame2 = kFrame2;
    L.Frame5 = kFrame5;
    L.Frame7 = kFrame7;
    L.Command2 = kCommand2;
    L.PAGINA = kPAGINA;
    L.Frame4 = kFrame4;
    L.Frame1 = kFrame1;
    L.Combo1 = kCombo1;
    L.Command3 = kCommand3;
    L.Command5 = kCommand5;
    L.Combo2 = kCombo2;
    L.Command9 = kCommand9;
    L.Command4 = kCommand4;
    L.Command6 = kCommand6;
    L.Frame6 = kFrame6;

    // Sizes and divisions as fractions of twips, not whole numbers.
    const double W = double(in.faderScreenWidth), H = double(in.faderScreenHeight);
    const double MW = double(in.mainWindowWidth), SW = double(in.screenWidth);

    // 1. A second monitor lies to the right of the first.
    L.moveMainWindowToScreenWidth = in.startOnSecondMonitor == 1;
    // 3. Toolbar fixture list.
    L.toolbarComboWidth = MW - kToolbarCommand1Left - kToolbarCommand1Width - 150;
    // 5. Eight tabs fill a row.
    L.tabWidth = double(RoundHalfEven((MW - kFrame3.width - 300) / 8.0));
    // 6. Full width and fonts.
    L.fullWidth = MW > SW - 100;
    L.StartMaximized = L.fullWidth ? 1 : 0;
    L.numberFontPt = L.fullWidth ? 9 : 7;
    L.levelFontPt = L.fullWidth ? 10 : 7;
    L.levelFontSmall = !L.fullWidth;
    // 8. Right-hand column pinned to the right edge.
    L.Frame3.left = W - L.Frame3.width - 100;
    // Frame2 is pinned by its own width of 1335, so its left edge lies 60 twips right of Frame3's
    // while the right edges agree.
    L.Frame2.left = W - L.Frame2.width - 100;
    // The two lower frames copy Frame3, so its left edge must already be final here.
    L.Frame5.width = L.Frame7.width = L.Frame3.width;
    L.Frame5.left = L.Frame7.left = L.Frame3.left;
    L.Command2.left = L.Frame3.left + 10;
    // 9. Banks.
    L.Frame4.width = W - L.Frame3.width - 100;
    // PAGINA and both banks share one width, which lets a single set of column positions serve
    // Preset A and Preset B.
    L.Frame1.width = L.PAGINA.width = L.Frame4.width;
    // 10. Heights.
    L.Frame4.height = (H - FaderPanelLayout::statusBarHeight - 460) / 2;
    L.Frame1.top = L.Frame4.height + 400;
    L.Frame1.height = H - FaderPanelLayout::statusBarHeight - L.Frame4.height - L.PAGINA.height - 50;
    // The fixture-group frame keeps its designed height where the screen has
    // room for it, and ends above the status bar where it has not.
    L.Frame7.height =
        std::max(0.0, std::min(kFrame7.height, H - FaderPanelLayout::statusBarHeight - L.Frame7.top - 30));
    // Taken after the bank's width and height are final; every button and column below is measured
    // from these two.
    const double F4W = L.Frame4.width, F4H = L.Frame4.height;
    // 11. Bank buttons, right to left.
    L.Command5.left = F4W - L.Command5.width - 200;
    // Each position hangs from its right-hand neighbour. With a bank of 8040, Command5 is at 7300,
    // Command3 at 6560 and Command9 at 6155.
    L.Command3.left = L.Command5.left - L.Command3.width - 50;
    // The list keeps its design left of 75, so this width leaves 25 twips before Command3: 75 +
    // 6460 = 6535 against 6560.
    L.Combo1.width = L.Command3.left - 100;
    L.Command6.left = L.Command5.left;
    L.Command4.left = L.Command3.left;
    L.Command9.left = L.Command4.left - L.Command9.width - 30;
    L.Combo2.width = L.Command9.left - 100;
    // 12. Fader columns: the bank's width in 33 parts.
    const double gap = F4W / 500;
    // Must run upwards, since each column reads the one before it. Entry 0 stays unused.
    for (int i = 1; i <= 32; ++i) {
        FaderColumn& A = L.columns[i];
        FaderColumn& B = L.columns[i + 32];
        A.level.top = kLevelTopA;
        B.level.top = kLevelTopB;
        A.level.height = B.level.height = F4H / 13;
        A.fader.top = A.level.top + A.level.height;
        B.fader.top = B.level.top + B.level.height;
        if (i == 1) {
            // Width plus gap is exactly one 33rd of the bank. At 8040 that is 243.64: a gap of
            // 16.08, a fader of 227.56, the first left edge at 43.64 and the last right edge near
            // 7824.
            A.fader.left = F4W / 33 - 200;
            A.fader.width = F4W / 33 - gap;
            // The group buttons count from the strip's own left edge, so putting the strip at
            // fader 1 and button 1 at zero lines button i up with column i.
            L.Frame6.left = A.fader.left;
            L.Gruppo1[1].left = 0;
        } else {
            const FaderColumn& prev = L.columns[i - 1];
            A.fader.width = prev.fader.width;
            A.fader.left = prev.fader.left + prev.fader.width + gap;
            L.Gruppo1[i].left = L.Gruppo1[i - 1].left + L.Gruppo1[i - 1].width + gap;
        }
        B.fader.left = A.fader.left;
        B.fader.width = A.fader.width;
        L.Gruppo1[i].width = A.fader.width;
        L.Gruppo1[i].top = kGroupButtonTop;
        L.Gruppo1[i].height = kGroupButtonHeight;
        A.fader.height = B.fader.height = F4H / 2;
        // Uses the fader's left, top, width and height, so it has to follow all four.
        A.number = {A.fader.left, A.fader.bottom(), A.fader.width, double(in.numberLabelHeight)};
        B.number = {B.fader.left, B.fader.bottom(), B.fader.width, double(in.numberLabelHeight)};
        A.level.left = A.fader.left;
        A.level.width = A.fader.width;
        B.level.left = B.fader.left;
        B.level.width = B.fader.width;
    }
    // 13. Groups strip under the Preset B faders.
    L.Frame6.width = F4W - 200;
    L.Frame6.height = L.columns[1].level.height + 100;
    // Column 33 is the first of Preset B; all number labels of that bank share its bottom edge.
    L.Frame6.top = L.columns[33].number.bottom();
    // 14.
    L.Check2 = {kCheck2Width / 2, 0, kCheck2Width, 315};
    return L;
}

ChannelHintPlace PlaceChannelHint(const TwipRect& numberLabel, double hintWidth, double hintHeight, int index)
{
    ChannelHintPlace p;
    p.hint.top = numberLabel.bottom() + 50;
    // In the right half the hint ends 120 twips past the label's left edge: a label at 5000 with a
    // hint 1500 wide gives 3620 to 5120, which still covers the line at 5080.
    p.hint.left = index <= 16 ? numberLabel.left : numberLabel.left - hintWidth + 120;
    p.hint.width = hintWidth;
    p.hint.height = hintHeight;
    p.lineX = numberLabel.left + 80;
    p.lineTop = numberLabel.bottom();
    p.lineBottom = p.hint.top;
    return p;
}

} // namespace stagora
