// The Moving Light Window's colour tools (the pad's colour, a picked colour
// into the colour channels) and its copy tools (the tick boxes for the copy
// wizard, the drop of one fixture's values on another's button).

#include "dmx/engine/Ports.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/TextUtil.h"
#include "dmx/fixtures/FixtureBuilder.h"
#include "dmx/movinglight/Vozad.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace stagora {

namespace {

// A colour word sets one component of the mix: red, green or blue, straight
// or as 255 minus the level (the subtractive words).
struct ColourWord {
    const char* word;
    int component; // 0 red, 1 green, 2 blue
    bool subtractive;
};
constexpr ColourWord kColourWords[] = {{"RED", 0, false},  {"GREEN", 1, false},   {"BLUE", 2, false},
                                       {"CYAN", 0, true},  {"MAGENTA", 1, true}, {"YELLOW", 2, true}};

// Colour words are whole words of the trimmed, upper-cased label.
const ColourWord* ColourWordOf(const std::string& label)
{
    const std::string word = ToUpperAscii(TrimBlanks(label));
    for (const ColourWord& w : kColourWords)
        if (word == w.word)
            return &w;
    return nullptr;
}

int LevelFor(const ColourWord& w, int value) { return w.subtractive ? 255 - value : value; }

std::optional<int> ColourLevel(const std::string& label, int red, int green, int blue)
{
    const ColourWord* w = ColourWordOf(label);
    if (!w)
        return std::nullopt;
    const int rgb[] = {red, green, blue};
    return LevelFor(*w, rgb[w->component]);
}

bool IsPanTiltWord(const std::string& label)
{
    const std::string word = ToUpperAscii(TrimBlanks(label));
    for (const char* w : {"PAN", "PAN+", "PAN-", "TILT", "TILT+", "TILT-"})
        if (word == w)
            return true;
    return false;
}

// The drop copy's pan/tilt test reads the label as stored.
bool DropCountsAsPanTilt(const std::string& label)
{
    const std::string head = ToUpperAscii(label.substr(0, 3));
    return head == "PAN" || head == "TIL";
}

constexpr long kCopyBoxLeft = 1620, kCopyBoxTop = 200, kCopyBoxPitch = 350, kCopyBoxSecondColumn = 1460;
constexpr int kCopyBoxes = 35, kCopyBoxesPerColumn = 16;

} // namespace

void Vozad::setPadBackground(Rgb colour)
{
    padColor = colour;
    // A new background wipes the pad until its next redraw.
    padDrawing.shapes.clear();
    if (onPadRedraw)
        onPadRedraw();
}

void Vozad::DoColor()
{
    const long ch = mem_.EditChannel[0];
    if (ch < 0 || ch > kMaxChannels)
        return;
    const std::string& label = mem_.ChannelTexts[ch];
    if (const ColourWord* w = ColourWordOf(label)) {
        SliderControl* bars[] = {&hsbRed, &hsbGreen, &hsbBlue};
        // A new value reruns this from its change; the rerun finds the same.
        bars[w->component]->setValue(LevelFor(*w, int(mem_.PresetA[ch])));
        setPadBackground(Rgb{std::uint8_t(hsbRed.value()), std::uint8_t(hsbGreen.value()), std::uint8_t(hsbBlue.value())});
        return;
    }
    if (IsPanTiltWord(label) && NoBeep != 0)
        disegnalabel();
}

void Vozad::color2(int red, int green, int blue)
{
    // The levels are written first, for the fixture shown and (ticked) the
    // selected ones, whatever their colour words' case, so that every send
    // below carries the whole pick to the stage at once.
    if (Check1.value()) {
        const long count = std::min<long>(mem_.ChannelCount, kMaxChannels);
        for (long ch = 1; ch <= count; ++ch)
            if (mem_.ChannelMarks[ch] == 2)
                if (const std::optional<int> v = ColourLevel(mem_.ChannelTexts[ch], red, green, blue))
                    writeLevel(ch, *v);
    }
    if (const scanner* f = shown()) {
        const long n = f->LastChan - f->FirstChan + 1;
        for (long i = 1; i <= n && i <= kMaxRows; ++i) {
            ParameterRow* r = row(int(i));
            const long ch = f->FirstChan + i - 1;
            const std::optional<int> v = r ? ColourLevel(r->Label2, red, green, blue) : std::nullopt;
            if (!v)
                continue;
            if (ch >= 1 && ch <= kMaxChannels)
                writeLevel(ch, *v);
            // The slider shows the colour; its change sends.
            r->HScroll1.setValue(*v);
        }
    }
    // Sliders that already held the colour sent nothing.
    if (manda)
        manda();
    if (livellogr)
        livellogr();
}

void Vozad::CopyParametersButtonClick()
{
    if (const scanner* f = shown()) {
        const long n = std::min<long>(f->LastChan - f->FirstChan + 1, kCopyBoxes);
        for (int j = 1; j <= n; ++j) {
            ParameterRow* r = row(j);
            if (!r)
                continue;
            if (r->copyBoxLoaded) {
                r->copyBoxLoaded = false;
                rowView(j);
            }
            const bool second = j > kCopyBoxesPerColumn;
            r->copyLeft = kCopyBoxLeft + (second ? kCopyBoxSecondColumn : 0);
            r->copyTop = kCopyBoxTop + kCopyBoxPitch * (second ? j - kCopyBoxesPerColumn - 1 : j - 1);
            r->copyBoxLoaded = true;
            r->Check4.setValue(mem_.CopyParameterFlags[j] == 1);
            r->Check4.setVisible(true);
            rowView(j);
        }
    }
    mem_.CopyWizardActive = 1;
    other().ShowCopyWizard();
}

void Vozad::CopyValuesToFixtureDrop(int index)
{
    const long s = mem_.CurrentFixture, t = index - 1;
    if (prompts_.messageBox("Do you want to copy all compatible values for fixture " + mem_.Fixtures[s].Name + "\r" +
                                "On Fixture n. " + StrForm(double(t)) + " " + mem_.Fixtures[t].Name + " ? ",
                            "WARNING", MsgButtons::YesNo, MsgIcon::Question) != MsgResult::Yes)
        return;
    const auto alsoPanTilt = AskYesNo(prompts_, "Do you want to copy also Pan/Tilt values ? ", "WARNING");
    if (!alsoPanTilt)
        return;
    const bool panTilt = *alsoPanTilt;
    const scanner source = mem_.Fixtures[s], target = mem_.Fixtures[t];
    // Channel 0 stands for no channel (no fixture shown, or none behind the button).
    const long sourceFirst = std::max<long>(source.FirstChan, 1), sourceLast = std::min<long>(source.LastChan, kMaxChannels);
    const long targetFirst = std::max<long>(target.FirstChan, 1), targetLast = std::min<long>(target.LastChan, kMaxChannels);
    // The source's levels as they were: a drop on the fixture shown would
    // otherwise read back what it has just written, and like-named channels
    // would end on the first one's level instead of the last one's.
    std::vector<Long> levels;
    for (long from = sourceFirst; from <= sourceLast; ++from)
        levels.push_back(mem_.PresetA[from]);
    for (long from = sourceFirst; from <= sourceLast; ++from) {
        const std::string& label = mem_.ChannelTexts[from];
        if (!panTilt && DropCountsAsPanTilt(label))
            continue;
        for (long to = targetFirst; to <= targetLast; ++to)
            if (mem_.ChannelTexts[to] == label)
                mem_.PresetA[to] = levels[std::size_t(from - sourceFirst)];
    }
    FixtureButtonClick(index);
    // Mixed into the output before it goes out: a bare send would repeat the
    // last mix, and the light would wait for some other change to move.
    if (manda)
        manda();
    if (livellogr)
        livellogr();
}

} // namespace stagora
