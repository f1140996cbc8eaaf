#include "dmx/common/CommandHeads.h"

#include "dmx/engine/TextUtil.h"

namespace stagora {

const std::vector<CommandHeadRow>& CommandHeadTable()
{
    static const std::vector<CommandHeadRow> table = {
        {"WAM", {"WAM"}, "RunWinampCommand"},
        {"WMP", {"WMP"}, "RunMediaPlayerCommand"},
        {"FRZ", {"FRZ"}, "FreezeFromCommand"},
        {"DVD", {"DVD"}, "RunDvdCommand"},
        {"SCS", {"SCS"}, "StartRelayWithCommand"},
        {"LON", {"LON"}, "SendDelayedLampOn"},
        {"LOF", {"LOF"}, "SendLampOff"},
        {"DEL", {"DEL"}, "DelayFromCommand"},
        {"REC", {"REC"}, "RunRecCommand"},
        {"MEM", {"MEM"}, "StartMemoryRun"},
        {"CNL", {"CNL", "CIR"}, "SetChannelsFromCommand"},
        {"WRI", {"WRI"}, "WriteStatusReport"},
        {"CUE", {"CUE"}, "GoToCueFromCommand"},
        {"ESC", {"ESC"}, "EscapeAll"},
        {"MAC", {"MAC"}, "RunMacroFile"},
        {"BOU", {"BOU"}, "ToggleBlackout"},
        {"CLR", {"CLR"}, "ClearAllLayers"},
        {"PPT", {"PPT"}, "SendKeysToPresentation"},
        {"PGW", {"PGW"}, "SendKeysToWindow"},
        {"PGP", {"PGP"}, "SendKeysToWindowTimed"},
        {"FCP", {"FCP"}, "CopyFileFromCommand"},
        {"KIL", {"KIL"}, "CloseWindowByTitle"},
        {"TRA", {"TRA"}, "SetWindowTransparency"},
        {"TTD", {"TTD"}, "SetTextFromCommand"},
        {"CRO", {"CRO"}, "SetWindowKeyColour"},
        {"HAP", {"HAP"}, "RunMpegPlayCommand"},
        {"HAC", {"HAC"}, "RunMpegCardCommand"},
        {"MGW", {"MGW"}, "MoveWindowFromCommand"},
        {"BAK", {"BAK"}, "BackOneCue"},
        {"CFD", {"CFD"}, "StartCrossfade"},
        {"CHA", {"CHA"}, "DriveChaserFromCommand"},
        {"WAV", {"WAV"}, "RunWaveCommand"},
        {"MID", {"MID"}, "RunMidiFileCommand"},
        {"MOU", {"MOU"}, "RunMidiOutCommand"},
        {"FIL", {"FIL"}, "RunFileCommand"},
        {"GRO", {"GRO"}, "SetGroupFromCommand"},
        {"SEN", {"SEN"}, "SendKeysToConsole"},
        {"SHE", {"SHE"}, "RunShellCommand"},
        {"EXE", {"EXE"}, "OpenDocumentFromCommand"},
        {"FSH", {"FSH"}, "RunFShellCommand"},
        {"QDR", {"QDR"}, "PlayTextClip"},
        {"QDZ", {"QDZ"}, "PlayCompressedClip"},
        {"SYN", {"SYN"}, "RunSyncCommand"},
        {"JOY", {"JOY"}, "RunJoystickCommand"},
        {"DUP", {"DUP"}, "SetDuplexFromCommand"},
        {"BHN", {"BHN", "BH1", "BH "}, "SendBeamhostCommand"},
        {"BHR", {"BHR"}, "SendBeamhostCommandR"},
        {"CLE", {"CLE"}, "CloseMediaDevices"},
        {"PRE", {"PRE"}, "ActivatePresetFromCommand"},
        {"FGR", {"FGR"}, "RunFixtureGroupCommand"},
        {"CAL", {"CAL"}, "RecalculateDay"},
    };
    return table;
}

std::string CommandHead(std::string_view line)
{
    std::size_t start = 0;
    while (start < line.size() && line[start] == ' ')
        ++start;
    return ToUpperAscii(line.substr(start, 3));
}

int FindCommandRow(std::string_view head)
{
    if (head.size() != 3)
        return -1;
    const auto& table = CommandHeadTable();
    for (std::size_t r = 0; r < table.size(); ++r)
        for (const std::string& h : table[r].heads)
            if (h == head)
                return int(r);
    return -1;
}

CommandAllowList CommandAllowList::Default()
{
    return CommandAllowList({"CUE", "CFD", "BAK", "GRO", "CHA", "MEM", "CNL", "CIR", "BOU", "CLR", "ESC", "PRE",
                             "FGR", "LON", "LOF", "FRZ"});
}

CommandAllowList::CommandAllowList(std::set<std::string> heads)
{
    for (const std::string& h : heads)
        allow(h);
}

void CommandAllowList::allow(const std::string& head) { heads_.insert(ToUpperAscii(head)); }

void CommandAllowList::forbid(const std::string& head) { heads_.erase(ToUpperAscii(head)); }

bool CommandAllowList::allows(std::string_view line) const
{
    const std::string head = CommandHead(line);
    return FindCommandRow(head) >= 0 && heads_.count(head) != 0;
}

} // namespace stagora
