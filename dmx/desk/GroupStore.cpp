/*
 * Turns the positions of 48 group faders into one level per channel for the output. A fader change
 * runs MergeGroups, which scales the group's content row into its scaled row, works out the merged
 * row and the group layer under the output lock, then sends and redraws. The percentage column
 * goes through the same scaling, and aggiornaform later reads it back to place the faders. Storing
 * a preset and the bulk assignments write content rows; the blackout clears the scaled ones.
 */
#include "dmx/desk/GroupStore.h"

#include "dmx/desk/FaderDesk.h"
#include "dmx/engine/CueStore.h"
#include "dmx/engine/Output.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/TextUtil.h"
#include "dmx/fixtures/FixtureBuilder.h"

#include <algorithm>
#include <mutex>

namespace stagora {

namespace {
// The last-group weight of LTP mode: slightly under 1/255, so that a level
// scaled by a group just off full rounds down.
constexpr double kLtpFactor = 0.003921;

// Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
Integer Rounded(double v) { return Integer(RoundHalfEven(v)); }
} // namespace

GroupStore::GroupStore(ShowMemory& mem, Output& output, Prompts& prompts, ConsoleViews& views, CueStore& cues,
                       FaderDesk& desk)
    : mem_(mem), output_(output), prompts_(prompts), views_(views), cues_(cues), desk_(desk)
{
    for (int g = 1; g <= 48; ++g) {
        VScroll1[std::size_t(g)] = SliderControl(0, 255, 255);
        // The handler captures `this`, so the object has to stay at its address while the faders
        // can fire.
        VScroll1[std::size_t(g)].onChange = [this, g](int) { MergeGroups(g); };
        level1[std::size_t(g)].setColor(kBlack);
        Numerofader1[std::size_t(g)].setVisible(false);
        Numerofader1[std::size_t(g)].setColor(g % 2 ? kNumberOdd : kNumberEven);
    }
}

std::string GroupStore::message(int n) const { return static_cast<const ShowMemory&>(mem_).Messages[n]; }

float GroupStore::FaderFactor(int g) const { return float(255 - FaderValue(g)) / 255.0f; }

bool GroupStore::IsLtpChannel(long ch) const
{
    return mem_.DimmerType[ch] >= 20 && IsFixtureDefinition(static_cast<const ShowMemory&>(mem_).ChannelBeams[ch]);
}

void GroupStore::MergeGroups(int g)
{
    if (g < 1 || g > 48)
        return;
    // With a full content of 100 the fader's percentage comes out of the same merge: a fader at
    // 153 gives f = 102 / 255 = 0.4 and stores 40, which aggiornaform turns back into 255 - 102 =
    // 153.
    mem_.GroupLevels(kGroupPercentColumn, g) = 100;
    const float f = FaderFactor(g);
    {
        // The step thread merges the group layer: it sees all of a move or none.
        std::lock_guard lock(mem_.OutputLock);
        if (mem_.GroupLtpMode == 1)
            mergeLtp(g, f);
        else
            mergeHtp(g, f);
    }
    output_.SendOutput();
    views_.livellogr();
    views_.livellogrB();
    showLevel(g);
}

void GroupStore::mergeHtp(int g, float f)
{
    const long n = mem_.ChannelCount;
    // The extra pass, i = n + 1, handles the percentage column. The top is searched anew over all
    // 48 scaled rows because lowering group g can leave another group on top: 200 at 0.4 falls to
    // 80, and a group holding 120 then wins.
    for (long i = 1; i <= n + 1; ++i) {
        const long ch = PercentAfterChannels(i, n);
        mem_.GroupLevels(ch, -g) = Rounded(double(float(mem_.GroupLevels(ch, g)) * f));
        Integer top = 0;
        for (int v = 1; v <= 48; ++v)
            top = std::max(top, mem_.GroupLevels(ch, -v));
        mem_.GroupLevels(ch, 0) = top;
        if (ch <= n)
            mem_.GroupLayer[ch] = top;
    }
}

void GroupStore::mergeLtp(int g, float f)
{
    const long n = mem_.ChannelCount;
    for (long i = 1; i <= n + 1; ++i) {
        const long ch = PercentAfterChannels(i, n);
        const Integer scaled = Rounded(double(float(mem_.GroupLevels(ch, g)) * f));
        mem_.GroupLevels(ch, -g) = scaled;
        if (ch > n)
            break; // the percentage column takes nothing more
        if (!IsLtpChannel(ch)) {
            Integer top = 0;
            for (int v = 1; v <= 48; ++v)
                top = std::max(top, mem_.GroupLevels(ch, -v));
            mem_.GroupLevels(ch, 0) = top;
        } else {
            // The moved group takes the channel whole; a group pulled to zero
            // hands it to the last raised group that last put a level on it.
            for (int v = 1; v <= 48; ++v) {
                // Each group's record is compared with the moved group's scaled level; if all 48
                // match, the merged level stays as it is.
                if (mem_.GroupLtpLevels(ch, v) == scaled)
                    continue;
                if (f > 0) {
                    // The content goes in unscaled, so the channel takes the group's full value
                    // whenever the fader is off zero; row -g still keeps the scaled figure.
                    const Integer content = mem_.GroupLevels(ch, g);
                    mem_.GroupLevels(ch, 0) = content;
                    mem_.GroupLtpLevels(ch, g) = content;
                } else {
                    // Group g is at zero here, so its own f2 is 0 and it drops out. Later groups
                    // overwrite earlier ones, so among the candidates the highest number wins:
                    // content 200 with its fader at 55 gives 200 * 200 * 0.003921 = 156.84, stored
                    // as 157. With no raised group the merged level holds.
                    const double f2 = (255 - FaderValue(v)) * kLtpFactor;
                    if (f2 > 0) {
                        const Integer level = Rounded(mem_.GroupLevels(ch, v) * f2);
                        mem_.GroupLevels(ch, -v) = level;
                        mem_.GroupLevels(ch, 0) = level;
                        mem_.GroupLtpLevels(ch, v) = level;
                    }
                }
            }
        }
        mem_.GroupLayer[ch] = mem_.GroupLevels(ch, 0);
    }
}

void GroupStore::showLevel(int g)
{
    std::string t = LevelLabel(255 - FaderValue(g));
    if (t == "0")
        t.clear();
    LabelControl& button = level1[std::size_t(g)];
    button.setColor(t.empty() ? kBlack : kGroupUp);
    button.setCaption(t);
    if (g <= 32)
        desk_.Gruppo1[std::size_t(g)].setCaption(t);
}

void GroupStore::BlackoutGroups()
{
    const long n = mem_.ChannelCount;
    for (int g = 1; g <= 48; ++g) {
        for (long ch = 1; ch <= n; ++ch)
            mem_.GroupLevels(ch, -g) = 0;
        // aggiornaform reads these percentages, so they must be zero before it runs, or the faders
        // would return to their old places.
        mem_.GroupLevels(kGroupPercentColumn, -g) = 0;
    }
    mem_.CurrentGroup = 0;
    // The merged row stays: LTP channels keep their last level.
    {
        std::lock_guard lock(mem_.OutputLock);
        for (long ch = 1; ch <= n; ++ch)
            mem_.GroupLayer[ch] = 0;
    }
    output_.SendOutput();
    aggiornaform();
    views_.livellogr();
    views_.livellogrB();
}

void GroupStore::aggiornaform()
{
    for (int g = 1; g <= 48; ++g) {
        LabelControl& number = Numerofader1[std::size_t(g)];
        number.setVisible(true);
        number.setCaption(std::to_string(g));
        const double percent = mem_.GroupLevels(kGroupPercentColumn, -g);
        // The percentage is a whole number, so a fader may land a step beside where it was: 152 is
        // stored as 40 and comes back as 153.
        VScroll1[std::size_t(g)].setValue(int(std::clamp<long long>(RoundHalfEven(255 - percent * 2.55), 0, 255)));
    }
    if (DrawVerticalLabelsGR)
        DrawVerticalLabelsGR();
}

void GroupStore::storePreset(bool presetA)
{
    const std::optional<std::string> asked = prompts_.inputBox(message(63), message(64));
    if (!asked)
        return;
    const std::string& typed = *asked;
    const double number = LeadingNumber(typed);
    // Written as a negated range so that a value that is not a number fails as well. Rounding
    // comes after the test and cannot leave 1 to 48.
    if (!(number >= 1 && number <= 48)) {
        cues_.ShowNumberOutOfRange();
        return;
    }
    const int g = int(RoundHalfEven(number));
    if (!mem_.GroupTexts[g].empty()) {
        const std::string question =
            message(63) + " " + typed + (presetA ? " " : "") + message(15);
        if (prompts_.messageBox(question, message(2), MsgButtons::YesNo, MsgIcon::Question) != MsgResult::Yes) {
            views_.WarnAndRefreshCaption();
            return;
        }
    }
    // The last question comes before the first write, so cancelling here leaves the group
    // untouched.
    std::optional<std::string> named = prompts_.inputBox(message(122), message(64) + typed, mem_.GroupTexts[g]);
    if (!named)
        return;
    std::string& name = *named;
    // A comma would split the name's field in the show file.
    std::replace(name.begin(), name.end(), ',', ';');
    mem_.GroupTexts[g] = name;
    const long n = mem_.ChannelCount;
    mem_.GroupLevels(kGroupPercentColumn, g) = 100;
    const LevelLayer& source = presetA ? mem_.PresetA : mem_.PresetB;
    {
        // With the external merge on, the step thread writes Preset B.
        std::lock_guard lock(mem_.OutputLock);
        for (long ch = 1; ch <= n; ++ch) {
            long level = source[ch];
            // Takes the higher of preset and group layer: 100 in the preset under 180 from the
            // groups is stored as 180.
            if (mem_.IncludeGroupsInCues == 1 && level < mem_.GroupLayer[ch])
                level = mem_.GroupLayer[ch];
            mem_.GroupLevels(ch, g) = Integer(level);
        }
    }
    if (presetA && GeneratorSettings) {
        if (const std::optional<MovementSettings> s = GeneratorSettings(); s && s->type > 0) {
            // A group has 220 parameters: 1 to 200 flag the selected fixtures, 201 to 218 hold the
            // 18 sliders, 219 the type and 220 the direction.
            for (int j = 1; j <= 200; ++j)
                mem_.GroupMacroParameters(j, g) = mem_.Fixtures[j].Selected != 0 ? 1 : 0;
            for (int k = 1; k <= 18; ++k)
                mem_.GroupMacroParameters(200 + k, g) = Integer(s->sliders[std::size_t(k)]);
            mem_.GroupMacroParameters(219, g) = Integer(s->type);
            mem_.GroupMacroParameters(220, g) = Integer(s->direction);
        }
    }
    views_.livellogr();
    views_.livellogrB();
    views_.AppendShowSection(g, "group");
    aggiornaform();
}

bool GroupStore::askAssign(const std::string& line)
{
    return prompts_.messageBox("Are you sure to assign\r" + line, "Warning, you will clear all Groups",
                               MsgButtons::YesNo, MsgIcon::Question) == MsgResult::Yes;
}

void GroupStore::ChannelsToGroups()
{
    if (!askAssign("Chan1 to Group1 , Chan2 to Group2..."))
        return;
    mem_.GroupLevels.clear();
    for (int g = 1; g <= 48; ++g) {
        mem_.GroupTexts[g] = "Group No. " + std::to_string(g);
        mem_.GroupLevels(g, g) = 255;
    }
}

void GroupStore::CuesToGroups()
{
    if (!askAssign("Cue1 to Group1 , Cue2 to Group2..."))
        return;
    for (int g = 1; g <= 48; ++g) {
        int position = 0;
        FindCuePosition(mem_, g, position);
        // A cue that was found is reported as a negative position, so -3 means cue row 3. A group
        // without a cue of its number keeps its name and levels.
        if (position >= 0)
            continue;
        const int k = -position;
        mem_.GroupTexts[g] = mem_.CueTexts[k];
        for (long ch = 1; ch <= mem_.ChannelCount; ++ch)
            mem_.GroupLevels(ch, g) = mem_.CueLevels(ch, k);
    }
    aggiornaform();
}

} // namespace stagora
