// The Moving Light Window's toolbar commands that act on the fixture shown:
// the corners of its range, its home position, the lamp-on and reset values
// held on its channels, and the copy of its levels into neighbouring cues.

#include "dmx/engine/Ports.h"
#include "dmx/engine/LabelPrefixes.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/StepHold.h"
#include "dmx/engine/TextUtil.h"
#include "dmx/movinglight/PanTiltPad.h"
#include "dmx/movinglight/Vozad.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace stagora {

namespace {

constexpr const char* kNoHomeTitle = "Home Position Cue not defined";
constexpr const char* kNoHomeText =
    "If you want to use a Home position for this fixture, you have to make a cue in which all your intelligent "
    "fixtures are in a home position. Give to this cue any number and call it HOME";

// What lamp on and reset hold: on the first channel 0.5 s, on each "CONTROL"
// channel of a Vari*Lite fixture 3.1 s.
struct LampCommandText {
    int firstLevel, controlLevel;
    const char *incompatibleTitle, *incompatibleText, *questionTitle, *questionText;
};
constexpr LampCommandText kLampOn{
    230,
    250,
    "This function gives the Lamp On Command only to Halden And Vari*Lite Fixtures ",
    "Warning!!! look to  this fixture's manual to find DMX value for the Lamp On command!",
    "Warning!!! Are you sure to give the Lamp On command?",
    "This function gives the Lamp On command to compatible fixtures only (Halden moving lights, Vari*Lite "
    "fixtures such as the VL1000). Do you want to go on?"};
constexpr LampCommandText kReset{
    210,
    85,
    "This function gives a reset only to Halden And Vari*Lite Fixtures ",
    "Warning!!! look to  this fixture's manual to find DMX value for the Reset command!",
    "Warning!!! Are you sure to give the reset command?",
    "This function gives the reset command to compatible fixtures only (Halden moving lights, Vari*Lite "
    "fixtures such as the VL1000). Do you want to go on?"};
constexpr double kFirstChannelHold = 0.5, kControlHold = 3.1;

// Seven characters as they stand: a blank in front makes no NOLIGHT cue.
bool IsNoLightCue(const std::string& text) { return ToUpperAscii(text.substr(0, 7)) == "NOLIGHT"; }

} // namespace

ToolbarEntry ToolbarEntryKind(int index)
{
    switch (index) {
    case 5:
    case 6:
    case 7:
    case 19:
    case 20: return ToolbarEntry::Placeholder;
    case 8:
    case 11:
    case 16:
    case 21:
    case 24:
    case 26:
    case 30:
    case 34: return ToolbarEntry::Separator;
    default: return ToolbarEntry::Button;
    }
}

void Vozad::SetRangeCorner(bool bottomRight)
{
    const std::string corner = bottomRight ? "Bottom-Right" : "Top-Left";
    if (prompts_.messageBox("Do you really want to set this position as the " + corner + " corner of your range?",
                            "Moving Light Range Selection - Select " + corner + " corner", MsgButtons::YesNo,
                            MsgIcon::Question) != MsgResult::Yes)
        return;
    scanner* f = mem_.Fixtures.at(mem_.CurrentFixture);
    if (!f)
        return;
    // The coarse levels only, also for a 16-bit fixture.
    const double W = double(padWidth), H = double(padHeight);
    double x = std::floor(double(mem_.PresetA[f->PanAdr]) * W / 256);
    double y = std::floor(double(mem_.PresetA[f->TiltAdr]) * H / 256);
    if (PanMirrored(f->PanMode))
        x = W - x;
    if (TiltMirrored(f->PanMode))
        y = H - y;
    const Long cx = Long(RoundHalfEven(x)), cy = Long(RoundHalfEven(y));
    const long first = f->FirstChan;
    if (!bottomRight) {
        f->RangeAX = cx;
        f->RangeAY = cy;
    } else {
        f->RangeBX = cx;
        f->RangeBY = cy;
        if (f->RangeBX < f->RangeAX)
            std::swap(f->RangeAX, f->RangeBX);
        if (f->RangeBY < f->RangeAY)
            std::swap(f->RangeAY, f->RangeBY);
        mem_.ChannelRangeBX[first] = f->RangeBX;
        mem_.ChannelRangeBY[first] = f->RangeBY;
    }
    mem_.ChannelRangeAX[first] = f->RangeAX;
    mem_.ChannelRangeAY[first] = f->RangeAY;
    disegnalabel();
}

void Vozad::HomePosition()
{
    long home = 0;
    for (long k = 1; k <= mem_.CueCount && home == 0; ++k)
        if (LabelBegins(mem_.CueTexts[k], "HOME"))
            home = k;
    if (home == 0) {
        prompts_.messageBox(kNoHomeText, kNoHomeTitle, MsgButtons::Ok, MsgIcon::Warning);
        return;
    }
    // This fixture only.
    Check1.setValue(false);
    const scanner f = mem_.Fixtures[mem_.CurrentFixture];
    for (long ch = std::max<long>(f.FirstChan, 1); ch <= std::min<long>(f.LastChan, kMaxChannels); ++ch) {
        const long j = ch - f.FirstChan + 1;
        // Also a slider that held the level already writes and sends it.
        if (!setSlider(j, int(mem_.CueLevels(ch, home))) && j <= kMaxRows)
            ParameterSliderChanged(int(j));
    }
    disegnalabel();
}

void Vozad::LampOnOrReset(bool reset)
{
    const LampCommandText& command = reset ? kReset : kLampOn;
    const long fixture = mem_.CurrentFixture;
    const scanner f = mem_.Fixtures[fixture];
    // The first channel's maker as it stands, no blanks removed.
    const std::string maker = ToUpperAscii(mem_.ChannelManufacturers[f.FirstChan].substr(0, 6));
    if (maker != "HALDEN" && maker != "VARI*L") {
        prompts_.messageBox(command.incompatibleText, command.incompatibleTitle, MsgButtons::Ok, MsgIcon::Warning);
        return;
    }
    if (prompts_.messageBox(command.questionText, command.questionTitle, MsgButtons::YesNo, MsgIcon::Warning) !=
        MsgResult::Yes)
        return;
    std::vector<long> controls;
    for (long ch = std::max<long>(f.FirstChan, 1); ch <= std::min<long>(f.LastChan, kMaxChannels); ++ch)
        if (LabelBegins(mem_.ChannelTexts[ch], "CONTROL") && LabelBegins(mem_.ChannelManufacturers[ch], "VARI*"))
            controls.push_back(ch);

    const bool idle = !commandSteps_.Running();
    // The first channel through its slider, so that "All Selected Scanners"
    // carries it to the selected fixtures; back to its level after the hold.
    auto before = std::make_shared<int>(0);
    commandSteps_.add(
        [this, before, level = command.firstLevel] {
            if (ParameterRow* r = row(1)) {
                *before = r->HScroll1.value();
                r->HScroll1.setValue(level);
            }
            if (manda)
                manda();
        },
        kFirstChannelHold);
    commandSteps_.add([this, before, fixture, first = f.FirstChan] {
        if (mem_.CurrentFixture == fixture) {
            if (ParameterRow* r = row(1))
                r->HScroll1.setValue(*before);
            return;
        }
        // Another fixture came into view during the hold: its slider is not ours.
        mem_.PresetA[first] = *before;
        if (manda)
            manda();
    });
    // The "CONTROL" channels straight in Preset A, one hold each.
    for (long ch : controls) {
        auto onStage = std::make_shared<Long>(0);
        if (!reset) {
            // Preset A takes back what was on stage before the hold; the output
            // keeps the lamp-on value until the next send.
            commandSteps_.add(
                [this, ch, onStage] {
                    *onStage = mem_.OutputLayer[ch];
                    mem_.PresetA[ch] = kLampOn.controlLevel;
                    if (manda)
                        manda();
                    mem_.PresetA[ch] = *onStage;
                },
                kControlHold);
        } else {
            commandSteps_.add(
                [this, ch, onStage] {
                    *onStage = mem_.OutputLayer[ch];
                    mem_.PresetA[ch] = kReset.controlLevel;
                    if (manda)
                        manda();
                },
                kControlHold);
            commandSteps_.add([this, ch, onStage] {
                mem_.PresetA[ch] = *onStage;
                if (manda)
                    manda();
            });
        }
    }
    if (idle)
        commandSteps_.start();
}

void Vozad::CopyFixtureToNeighbourCues(NeighbourCues direction)
{
    // The fixture and the cue as they are now, whatever changes during the questions.
    const scanner f = mem_.Fixtures[mem_.CurrentFixture];
    const long S = (PresetAListPosition ? PresetAListPosition() : -1) + 1;
    const bool before = direction != NeighbourCues::After, after = direction != NeighbourCues::Before;
    const char* middle = direction == NeighbourCues::Before           ? " with intensity at 0% BEFORE Cue No. "
                         : direction == NeighbourCues::BeforeAndAfter ? " with intensity at 0% BEFORE and AFTER Cue No. "
                                                                      : " with intensity at 0% AFTER Cue No. ";
    auto isCue = [this](long k) { return k >= 1 && k <= mem_.CueCount; };
    // With no cue selected the question names none.
    std::string question = "Do you want to put all the parameters of Moving Light:" + f.Name + "\r" + middle;
    if (isCue(S))
        question += StrForm(mem_.CueNumbers[S]) + " Text: " + mem_.CueTexts[S] + " ";
    if (prompts_.messageBox(question, "WARNING", MsgButtons::YesNo, MsgIcon::Question) != MsgResult::Yes)
        return;
    if (!isCue(S))
        return;

    const long first = std::max<long>(f.FirstChan, 1), last = std::min<long>(f.LastChan, kMaxChannels);
    std::vector<long> positions;
    if (before)
        positions.insert(positions.end(), {S - 2, S - 1});
    if (after)
        positions.insert(positions.end(), {S + 1, S + 2});
    for (long c = first; c <= last; ++c) {
        if (!IsIntensityLabel(mem_.ChannelTexts[c]))
            continue;
        bool lit = false;
        for (long k : positions)
            lit = lit || (isCue(k) && mem_.CueLevels(c, k) > 0);
        if (!lit)
            continue;
        // Every examined cue gets its line, lit or not; positions outside the list none.
        std::string warning = "Your " + f.Name.substr(0, 9) + "\r\r";
        bool firstLine = true;
        for (long k : positions) {
            if (!isCue(k))
                continue;
            warning += std::string(firstLine ? " has intensity at 0" : "and  has intensity at 0") +
                       static_cast<const ShowMemory&>(mem_).LevelLabels[mem_.CueLevels(c, k)] + "% in Cue No. " +
                       StrForm(mem_.CueNumbers[k]) + " Text: " + mem_.CueTexts[k];
            warning += direction == NeighbourCues::BeforeAndAfter && (k == S - 2 || k == S + 1) ? "\r" : "\r\r";
            firstLine = false;
        }
        warning += "Continue anyway?";
        if (prompts_.messageBox(warning, "WARNING", MsgButtons::YesNo, MsgIcon::Question) != MsgResult::Yes)
            return;
    }

    std::vector<int> changed;
    auto copyInto = [&](long P) {
        // The chasers' step reads the cues.
        const StepHold hold(mem_);
        for (long c = first; c <= last; ++c)
            mem_.CueLevels(c, P) = Integer(IsIntensityLabel(mem_.ChannelTexts[c]) ? 0 : mem_.PresetA[c]);
        changed.push_back(int(P));
    };
    // Each walk goes on through NOLIGHT cues to the first cue that is not one.
    auto walk = [&](long step) {
        long P = S + step;
        for (int n = 0; n < 100 && isCue(P); ++n, P += step) {
            copyInto(P);
            if (!IsNoLightCue(mem_.CueTexts[P]))
                break;
        }
    };
    if (before)
        walk(-1);
    if (after)
        walk(+1);
    if (JournalCues)
        JournalCues(changed);
}

} // namespace stagora
