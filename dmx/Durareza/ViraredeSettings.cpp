// The analyser's settings files: Virarede.ini in the program folder, read
// at start-up and written at exit, and .saf files opened and saved from the
// File menu. 32 lines of a quoted label and a value, read back by position.

#include "dmx/Durareza/Virarede.h"

#include "dmx/engine/FileUtil.h"
#include "dmx/engine/SettingsFields.h"
#include "dmx/engine/TextUtil.h"

#include <cmath>
#include <optional>

namespace stagora {

namespace {

constexpr const char* kIniName = "Virarede.ini";
constexpr const char* kSettingsFilter = "OVL Sound Durareza Files (*.saf)|*.saf";

std::string Line(const std::string& label, const std::string& value)
{
    return "\"" + label + "\"," + value + "\r\n";
}

std::string Plain(int v) { return std::to_string(v); }

// The values of a settings file in order. A line past the end, or one
// without a value, gives the last value read again (nothing before the
// first). Values are read as numbers and rounded to whole ones.
class SettingsValues {
public:
    explicit SettingsValues(const std::string& data) : lines_(SplitFileLines(data)) {}

    std::optional<int> next()
    {
        if (line_ < lines_.size()) {
            const std::vector<std::string> fields = SplitSettingsFields(lines_[line_]);
            if (fields.size() >= 2)
                last_ = fields[1];
        }
        ++line_;
        if (!last_)
            return std::nullopt;
        const double v = LeadingNumber(*last_);
        // No control takes anything near this; it only must not overflow.
        if (!(std::fabs(v) < 1e9))
            return std::nullopt;
        return int(RoundHalfEven(v));
    }

private:
    std::vector<std::string> lines_;
    std::size_t line_ = 0;
    std::optional<std::string> last_;
};

} // namespace

std::string Virarede::ViraredeFileText() const
{
    std::string out;
    for (int band = 0; band < kBandCount; ++band) {
        out += Line("Gain Setting" + StrForm(band), Plain(HScroll2[std::size_t(band)].value()));
        out += Line("Auto Gain " + StrForm(band), Plain(Check2[std::size_t(band)].value()));
        out += Line("Triggering Level" + StrForm(band), Plain(Hscroll3[std::size_t(band)].value()));
    }
    for (int k = 1; k <= kBarCount; ++k)
        out += Line("Mute" + StrForm(k), Plain(Check1[k].value()));
    for (int k = 1; k <= kBarCount; ++k)
        out += Line("TriggerTo", "\"" + StrForm(TriggerTo[k]) + "\"");
    return out;
}

bool Virarede::WriteViraredeFile(const std::string& path)
{
    return WriteFileAtomically(path, ViraredeFileText());
}

// A target the bar cannot take is refused like a value a control refuses:
// only bar 1 has the crossfade, and bars 9 and 10, which drive no chaser,
// read a chaser target as a group.
void Virarede::ApplyTarget(int k, long long target)
{
    if (target == kTargetChaser && !BarTakesChaser(k))
        target = kTargetGroup;
    const bool valid = target == kTargetGroup || target == kTargetCue || target == kTargetChaser ||
                       (target == kTargetCrossfade && k == 1);
    if (!valid)
        return;
    TriggerTo[k] = std::int16_t(target);
    if (target == kTargetGroup)
        SelectGroup(k);
    else if (target == kTargetCue)
        SelectCue(k);
    else if (target == kTargetChaser)
        SelectChaser(k);
}

void Virarede::ReadViraredeFile(const std::string& path)
{
    std::string data;
    if (ReadWholeFile(path, data))
        ApplyViraredeSettings(data);
}

void Virarede::ApplyViraredeSettings(const std::string& data)
{
    SettingsValues values(data);
    for (int band = 0; band < kBandCount; ++band) {
        // setValue refuses what is outside a control's range.
        if (const auto v = values.next())
            HScroll2[std::size_t(band)].setValue(*v);
        if (const auto v = values.next())
            Check2[std::size_t(band)].setValue(*v);
        if (const auto v = values.next())
            Hscroll3[std::size_t(band)].setValue(*v);
    }
    for (int k = 1; k <= kBarCount; ++k)
        if (const auto v = values.next())
            Check1[k].setValue(*v);
    for (int k = 1; k <= kBarCount; ++k)
        if (const auto v = values.next())
            ApplyTarget(k, *v);
    if (TriggerTo[1] == kTargetCrossfade)
        SelectCrossfade();
}

std::string Virarede::ViraredeIniPath() const { return FindInFolder(folders_.program, kIniName); }

void Virarede::LoadViraredeIni()
{
    const std::string path = ViraredeIniPath();
    if (FileExists(path))
        ReadViraredeFile(path);
}

bool Virarede::SaveViraredeIni()
{
    EnsureFolder(folders_.program, 0700);
    return WriteViraredeFile(ViraredeIniPath());
}

void Virarede::FileOpen()
{
    FileDialogRequest request;
    request.title = "Open";
    request.filter = kSettingsFilter;
    const auto chosen = ports_.prompts.fileDialog(request);
    if (!chosen || !FileExists(*chosen))
        return;
    const std::string name = ToUpperAscii(TrimBlanks(*chosen));
    if (name.size() >= 4 && name.compare(name.size() - 4, 4, ".SAF") == 0)
        ReadViraredeFile(*chosen);
}

void Virarede::FileSaveAs()
{
    FileDialogRequest request;
    request.title = "Save As";
    request.filter = kSettingsFilter;
    request.save = true;
    const auto chosen = ports_.prompts.fileDialog(request);
    if (chosen && !chosen->empty() && !WriteViraredeFile(*chosen))
        ports_.prompts.messageBox("The settings could not be written to " + *chosen, "Virarede", MsgButtons::Ok,
                                  MsgIcon::Warning);
}

} // namespace stagora
