// The Moving Light Window's presets: the tabs fill the preset list with the
// family's preset cues, and a chosen preset (from the list or the PRE
// command) copies the family's channels from its cue into Preset A.

#include "dmx/engine/Ports.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/TextUtil.h"
#include "dmx/fixtures/FixtureBuilder.h"
#include "dmx/movinglight/PresetFamilies.h"
#include "dmx/movinglight/Vozad.h"

#include <algorithm>

namespace stagora {

namespace {

constexpr const char* kNoPositionTitle = "Home Position Cue not defined";
constexpr const char* kNoPositionText =
    "If you want to use a Preset position for this fixture, you have to make a cue in which all your intelligent "
    "fixtures are in the right position. Go in the Recording Panel ad select on the right Combo Box <<Store this Cue "
    "as a Preset Cue>> evetually followed by the description of the Preset e.g. PP";

} // namespace

void Vozad::PresetTabClick(int tab)
{
    presetTab = tab;
    Combo1.clear();
    presetCues_.clear();
    for (const PresetEntry& e : PresetList(mem_, tab)) {
        Combo1.addItem(e.text);
        presetCues_.push_back(e.cue);
    }
    const std::string heading = PresetListHeading(tab);
    if (!heading.empty())
        comboText = heading;
    view();
}

void Vozad::presetNotFound(int family, int n)
{
    if (family != kPositionFamily) {
        disegnalabel();
        return;
    }
    prompts_.messageBox(kNoPositionText + PlainForm(double(n)) + " Center Stage", kNoPositionTitle, MsgButtons::Ok,
                        MsgIcon::Warning);
}

void Vozad::applyPreset(int family, long cue)
{
    if (Check1.value()) {
        // All selected fixtures, straight into Preset A, one send.
        const long count = std::min<long>(mem_.ChannelCount, kMaxChannels);
        for (long c = 1; c <= count; ++c)
            mem_.PresetABackup[c] = mem_.PresetA[c];
        mem_.PresetABackupTaken = true;
        for (long c = 1; c <= count; ++c)
            if (IsFixtureDefinition(mem_.ChannelBeams[c]) && mem_.ChannelMarks[c] == 2 &&
                SelectedFixturesTake(family, mem_.ChannelTexts[c]))
                mem_.PresetA[c] = mem_.CueLevels(c, cue);
        if (manda)
            manda();
    } else if (const scanner* shownFixture = shown()) {
        // The fixture shown through its sliders; the explicit handler call
        // writes a channel even when its slider held the level already.
        const scanner f = *shownFixture;
        std::vector<long> channels;
        if (family == kPositionFamily) {
            if (f.PanAdr != 0)
                for (long c = f.PanAdr; c < f.PanAdr + (f.PanMode >= 10 ? 2 : 4); ++c)
                    channels.push_back(c);
        } else {
            for (long c = std::max<long>(f.FirstChan, 1); c <= std::min<long>(f.LastChan, kMaxChannels); ++c)
                if (ShownFixtureTakes(family, mem_.ChannelTexts[c]))
                    channels.push_back(c);
        }
        for (long c : channels) {
            const long j = c - f.FirstChan + 1;
            // A slider that held the level already still writes and sends it.
            if (!setSlider(j, int(mem_.CueLevels(c, cue))) && j >= 1 && j <= kMaxRows)
                ParameterSliderChanged(int(j));
        }
    }
    disegnalabel();
}

void Vozad::PresetActivation(const std::string& text, int listPosition)
{
    // The window loads when first reached, as any window does.
    if (!loaded_)
        Load();
    // A text with a family code and a number names its preset outright.
    const std::string named = TrimBlanks(text);
    if (const int family = named.size() > 2 ? FamilyOfCode(named.substr(0, 2)) : 0) {
        bool found = false;
        const double number = LeadingNumber(std::string_view(named).substr(2), &found);
        if (found) {
            const long long n = RoundHalfEven(number);
            const long cue = n >= 1 && n <= 99 ? FindPresetCue(mem_, PresetCode(family), long(n)) : 0;
            if (cue == 0)
                presetNotFound(family, int(std::clamp<long long>(n, -32768, 32767)));
            else
                applyPreset(family, cue);
            return;
        }
    }
    const int family = presetTab;
    if (family < kPositionFamily || family > kAllFamily) {
        disegnalabel();
        return;
    }
    const int n = listPosition + 1;
    const std::string code = PresetCode(family);
    long cue = FindPresetCue(mem_, code, n);
    // Past the family's own presets the list goes on with the "AP" ones.
    if (cue == 0 && family != kAllFamily)
        cue = FindPresetCue(mem_, "AP", n - FamilyCount(mem_, code));
    if (cue == 0)
        presetNotFound(family, n);
    else
        applyPreset(family, cue);
}

void Vozad::PresetComboClick()
{
    const int i = Combo1.listIndex();
    if (i >= 0 && std::size_t(i) < presetCues_.size() && std::size_t(i) < Combo1.items().size()) {
        // Each entry recalls the cue it was listed for, gaps in the
        // numbering or twice-used numbers notwithstanding.
        const int family = presetTab;
        const std::string& entry = Combo1.items()[std::size_t(i)];
        long cue = presetCues_[std::size_t(i)];
        if (mem_.CueTexts[cue] != entry) {
            // The cues moved since the list was filled: the entry's text decides.
            cue = 0;
            for (long j = 1; j <= mem_.CueCount && cue == 0; ++j)
                if (mem_.CueTexts[j] == entry)
                    cue = j;
        }
        if (family < kPositionFamily || family > kAllFamily)
            disegnalabel();
        else if (cue == 0)
            presetNotFound(family, i + 1);
        else
            applyPreset(family, cue);
    } else {
        PresetActivation(comboText, i);
    }
    disegnalabel();
    other().UnloadFramesWindow();
    Attivazione();
}

} // namespace stagora
