/*
 * Finds moving-light presets among the cues by the head of their text and decides by label which
 * channels a family takes. A family gives a code, the code and a number give a four-character key,
 * and each cue's upper-cased head is compared with that key. Cues are read from index 1 to
 * CueCount, and no lookup changes the show memory.
 */
#include "dmx/movinglight/PresetFamilies.h"

#include "dmx/engine/LabelPrefixes.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/TextUtil.h"

#include <algorithm>
#include <initializer_list>

namespace stagora {

namespace {

constexpr std::string_view kColourHeads[] = {"CYAN", "MAGE", "YELL", "GREE", "BLUE", "COLO", "RED"};

} // namespace

std::string PresetCode(int family)
{
    switch (family) {
    case kPositionFamily: return "PP";
    case kColourFamily: return "CP";
    // Gobo and framing share one code, so FamilyOfCode can only answer with the gobo family for
    // it.
    case kGoboFamily:
    case kFramingFamily: return "GP";
    case kAllFamily: return "AP";
    default: return {};
    }
}

std::string PresetListHeading(int family)
{
    switch (family) {
    case kPositionFamily: return "Position Presets";
    case kColourFamily: return "Color Presets";
    case kGoboFamily:
    case kFramingFamily: return "Gobo and Focus Presets";
    case kAllFamily: return "All Parameters Presets";
    default: return {};
    }
}

int FamilyOfCode(std::string_view code)
{
    const std::string c = ToUpperAscii(code);
    if (c == "PP")
        return kPositionFamily;
    if (c == "CP")
        return kColourFamily;
    if (c == "GP")
        return kGoboFamily;
    if (c == "AP")
        return kAllFamily;
    return 0;
}

// The added blank fills a one-digit number: 1 gives "PP1 " and 12 gives "PP12". A third digit is
// cut off, so 123 would give the key of 12.
std::string PresetKey(std::string_view code, long n) { return std::string(code) + (PlainForm(double(n)) + " ").substr(0, 2); }

bool NamesPreset(std::string_view cueText, std::string_view key)
{
    // The blank lets a bare "PP1" match "PP1 ", and the fourth character keeps "PP1 " apart from
    // "PP10". The key is compared as it stands, so its code must be in upper case.
    return ToUpperAscii((std::string(cueText) + " ").substr(0, 4)) == key;
}

long FindPresetCue(const ShowMemory& mem, std::string_view code, long n)
{
    const std::string key = PresetKey(code, n);
    for (long j = 1; j <= mem.CueCount; ++j)
        if (NamesPreset(mem.CueTexts[j], key))
            return j;
    return 0;
}

long FamilyCount(const ShowMemory& mem, std::string_view code)
{
    long count = 0;
    // Two letters are enough here: a text with no preset number after the code counts too.
    for (long j = 1; j <= mem.CueCount; ++j)
        if (ToUpperAscii((mem.CueTexts[j] + " ").substr(0, 2)) == code)
            ++count;
    return count;
}

std::vector<PresetEntry> PresetList(const ShowMemory& mem, int family)
{
    std::vector<PresetEntry> list;
    const std::string code = PresetCode(family);
    if (code.empty())
        return list;
    // Each cue's head once, not once per preset number.
    std::vector<std::string> heads(std::size_t(std::max(mem.CueCount, 0)) + 1);
    for (long j = 1; j <= mem.CueCount; ++j)
        heads[std::size_t(j)] = ToUpperAscii((mem.CueTexts[j] + " ").substr(0, 4));
    auto add = [&](const std::string& c) {
        // Numbers outside 1 to 99 are not listed. Cues that share a number all appear, in cue
        // order.
        for (long n = 1; n <= 99; ++n) {
            const std::string key = PresetKey(c, n);
            for (long j = 1; j <= mem.CueCount; ++j)
                if (heads[std::size_t(j)] == key)
                    list.push_back({mem.CueTexts[j], j});
        }
    };
    add(code);
    // The all-parameters tab has its own code "AP", so adding it again would list those presets
    // twice.
    if (family != kAllFamily)
        add("AP");
    return list;
}

bool ShownFixtureTakes(int family, std::string_view label)
{
    switch (family) {
    case kColourFamily: return LabelBeginsWithAny(label, kColourHeads);
    // This list also takes IRIS and ROT., which the test for selected fixtures leaves out.
    case kGoboFamily: return LabelBeginsWithAny(label, {"GOBO", "FIXE", "ROTA", "FOCU", "IRIS", "ROT."});
    case kFramingFamily: return LabelBeginsWithAny(label, {"FOCU", "FRAM", "SHUT", "IRIS"});
    case kAllFamily: return true;
    default: return false;
    }
}

bool SelectedFixturesTake(int family, std::string_view label)
{
    switch (family) {
    // The length limit drops longer labels with the same head: "PAN+I" passes with 5 characters,
    // "PAN SPEED" fails with 9.
    case kPositionFamily: return label.size() <= 6 && LabelBeginsWithAny(label, {"PAN", "TIL"});
    case kColourFamily: return label.size() <= 9 && LabelBeginsWithAny(label, kColourHeads);
    case kGoboFamily: return label.size() <= 17 && LabelBeginsWithAny(label, {"GOBO", "FIXE", "ROTA", "FOCU"});
    case kFramingFamily: return label.size() <= 17 && LabelBeginsWithAny(label, {"FOCU", "FRAM", "SHUT"});
    case kAllFamily: return true;
    default: return false;
    }
}

} // namespace stagora
