#include "dmx/common/CommandHeads.h"

#include "dmx/engine/TextUtil.h"

namespace stagora {

CommandHeadRow::CommandHeadRow(std::string key, std::string handler, CommandSenders senders,
                               std::vector<CommandWord> words)
    : key(std::move(key)), handler(std::move(handler)), senders(senders), words(std::move(words))
{
    for (const CommandWord& w : this->words)
        heads.push_back(w.head);
}

const std::vector<CommandHeadRow>& CommandHeadTable()
{
    static const std::vector<CommandHeadRow> table = {
        {"WAM", "RunWinampCommand", CommandSenders::ThisMachine,
         {{"WAM", "WAM verb [file]: drives the outside audio player (LOAD a file or play list, PLAY, STOP, ...)."}}},
        {"WMP", "RunMediaPlayerCommand", CommandSenders::ThisMachine,
         {{"WMP", "WMP verb or file: drives the media player window's player (play, stop, pause, or a file to open)."}}},
        {"FRZ", "FreezeFromCommand", CommandSenders::AnyMachine,
         {{"FRZ", "FRZ 1 freezes the DMX output as it is; FRZ 0 lets it follow the console again."}}},
        {"DVD", "RunDvdCommand", CommandSenders::ThisMachine,
         {{"DVD", "DVD text: starts the outside video player with the rest of the line."}}},
        {"SCS", "StartRelayWithCommand", CommandSenders::ThisMachine,
         {{"SCS", "SCS command: hands the whole line to the show player server Relaydeck (serial, TCP/IP, relay, "
                "infrared and video-wall targets)."}}},
        {"LON", "SendDelayedLampOn", CommandSenders::AnyMachine,
         {{"LON", "LON: lamp-on to every compatible moving light, one after the other."}}},
        {"LOF", "SendLampOff", CommandSenders::AnyMachine,
         {{"LOF", "LOF: lamp-off to every compatible moving light."}}},
        {"DEL", "DelayFromCommand", CommandSenders::ThisMachine,
         {{"DEL", "DELAY s: waits s seconds before the next line of a macro or action runs."}}},
        {"REC", "RunRecCommand", CommandSenders::ThisMachine,
         {{"REC", "REC cue in out command: records Preset A as a cue with its in and out times and action command."}}},
        {"MEM", "StartMemoryRun", CommandSenders::AnyMachine,
         {{"MEM", "MEM cue delay: fades one cue in on chaser 8 after a delay in seconds."}}},
        {"CNL", "SetChannelsFromCommand", CommandSenders::AnyMachine,
         {{"CNL", "CNL channel level: sets a channel of Preset A to a level in percent (CNL 12 100)."},
          {"CIR", "CIR channel level: the same as CNL."}}},
        {"WRI", "WriteStatusReport", CommandSenders::ThisMachine,
         {{"WRI", "WRI: writes the HTML status report."}}},
        {"CUE", "GoToCueFromCommand", CommandSenders::AnyMachine,
         {{"CUE", "CUE n: goes to cue n with its times, as GO does for the next cue."}}},
        {"ESC", "EscapeAll", CommandSenders::AnyMachine,
         {{"ESC", "ESC: cancels the channel selection and keypad entry, a running crossfade and a playing clip."}}},
        {"MAC", "RunMacroFile", CommandSenders::ThisMachine,
         {{"MAC", "MACRO path: runs a macro file, one command a line."}}},
        {"BOU", "ToggleBlackout", CommandSenders::AnyMachine,
         {{"BOU", "BOU: blackout on, or off again."}}},
        {"CLR", "ClearAllLayers", CommandSenders::AnyMachine,
         {{"CLR", "CLR: clears every level layer (presets, chasers, groups, output)."}}},
        {"PPT", "SendKeysToPresentation", CommandSenders::ThisMachine,
         {{"PPT", "PPT keys: sends keys to the presentation program's window."}}},
        {"PGW", "SendKeysToWindow", CommandSenders::ThisMachine,
         {{"PGW", "PGW word keys: sends keys to the window whose title holds the word."}}},
        {"PGP", "SendKeysToWindowTimed", CommandSenders::ThisMachine,
         {{"PGP", "PGP word keys wait delay: sends keys to a window, waiting for it and pausing between keys."}}},
        {"FCP", "CopyFileFromCommand", CommandSenders::ThisMachine,
         {{"FCP", "FCP from|to: copies a file."}}},
        {"KIL", "CloseWindowByTitle", CommandSenders::ThisMachine,
         {{"KIL", "KILL word: closes the window whose title holds the word."}}},
        {"TRA", "SetWindowTransparency", CommandSenders::ThisMachine,
         {{"TRA", "TRA word percent: makes a window transparent by a percentage."}}},
        {"TTD", "SetTextFromCommand", CommandSenders::ThisMachine,
         {{"TTD", "TTD word text: meant for a text box of another program; changes nothing here."}}},
        {"CRO", "SetWindowKeyColour", CommandSenders::ThisMachine,
         {{"CRO", "CRO word colour: gives a window a transparent key colour, where the display allows it."}}},
        {"HAP", "RunMpegPlayCommand", CommandSenders::ThisMachine,
         {{"HAP", "HAP n n file: plays a clip on the MPEG decoder board."}}},
        {"HAC", "RunMpegCardCommand", CommandSenders::ThisMachine,
         {{"HAC", "HAC verb [values]: a command to the MPEG decoder board."}}},
        {"MGW", "MoveWindowFromCommand", CommandSenders::ThisMachine,
         {{"MGW", "MGW word x y width height: moves and sizes the window whose title holds the word."}}},
        {"BAK", "BackOneCue", CommandSenders::AnyMachine,
         {{"BAK", "BAK: back one cue; the previous cue goes into Preset A."}}},
        {"CFD", "StartCrossfade", CommandSenders::AnyMachine,
         {{"CFD", "CFD: starts the crossfade to the next cue (GO)."}}},
        {"CHA", "DriveChaserFromCommand", CommandSenders::AnyMachine,
         {{"CHA", "CHASER n verb: starts, stops, sets or steps chaser n."}}},
        {"WAV", "RunWaveCommand", CommandSenders::ThisMachine,
         {{"WAV", "WAV [output] file: plays a wave file."}}},
        {"MID", "RunMidiFileCommand", CommandSenders::ThisMachine,
         {{"MID", "MID [output] file: plays a MIDI file."}}},
        {"MOU", "RunMidiOutCommand", CommandSenders::ThisMachine,
         {{"MOU", "MOUT d bytes: sends one MIDI message (output d, then hexadecimal bytes)."}}},
        {"FIL", "RunFileCommand", CommandSenders::ThisMachine,
         {{"FIL", "FILEOPEN path: opens a show file (.asc); the path starts at the tenth character."}}},
        {"GRO", "SetGroupFromCommand", CommandSenders::AnyMachine,
         {{"GRO", "GROUP n level: sets group n to a level in percent (0 for all groups), or toggles, fades or steps it."}}},
        {"SEN", "SendKeysToConsole", CommandSenders::ThisMachine,
         {{"SEN", "SENDKEYS keys: types keys into the console itself (SENDKEYS {F5})."}}},
        {"SHE", "RunShellCommand", CommandSenders::ThisMachine,
         {{"SHE", "SHELL program arguments: starts a program."}}},
        {"EXE", "OpenDocumentFromCommand", CommandSenders::ThisMachine,
         {{"EXE", "EXECUTE document: opens a document with the program the desktop gives it."}}},
        {"FSH", "RunFShellCommand", CommandSenders::ThisMachine,
         {{"FSH", "FSHELL program arguments: starts a program."}}},
        {"QDR", "PlayTextClip", CommandSenders::ThisMachine,
         {{"QDR", "QDR file: plays a recorded text clip."}}},
        {"QDZ", "PlayCompressedClip", CommandSenders::ThisMachine,
         {{"QDZ", "QDZ file: plays a recorded compressed clip."}}},
        {"SYN", "RunSyncCommand", CommandSenders::ThisMachine,
         {{"SYN", "SYNC n: sets the synchronisation type."}}},
        {"JOY", "RunJoystickCommand", CommandSenders::ThisMachine,
         {{"JOY", "JOY n: sets the joystick mode."}}},
        {"DUP", "SetDuplexFromCommand", CommandSenders::ThisMachine,
         {{"DUP", "DUPLEX n: full-duplex remote mode n, or master mode with 0."}}},
        {"BHN", "SendBeamhostCommand", CommandSenders::ThisMachine,
         {{"BHN", "BHN Cue n or BHN LST n: a cue or a cue list to the separate lighting program."},
          {"BH1", "BH1 ...: the same as BHN."},
          {"BH ", "BH ... (B, H and a blank): the same as BHN."}}},
        {"BHR", "SendBeamhostCommandR", CommandSenders::ThisMachine,
         {{"BHR", "BHR ...: as BHN, with its last argument 1."}}},
        {"CLE", "CloseMediaDevices", CommandSenders::ThisMachine,
         {{"CLE", "CLE: stops CD audio and closes every media device."}}},
        {"PRE", "ActivatePresetFromCommand", CommandSenders::AnyMachine,
         {{"PRE", "PRExxn: recalls a moving-light preset (PREPP1, PRECP1, PREAP8)."}}},
        {"FGR", "RunFixtureGroupCommand", CommandSenders::AnyMachine,
         {{"FGR", "FGR n: selects the fixtures of fixture group n."}}},
        {"CAL", "RecalculateDay", CommandSenders::ThisMachine,
         {{"CAL", "CAL: recalculates the day: sunrise and sunset, the clock triggers and today's calendar show."}}},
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

std::string DescriptionOf(const std::string& head)
{
    for (const CommandHeadRow& row : CommandHeadTable())
        for (const CommandWord& w : row.words)
            if (w.head == head)
                return w.help;
    return {};
}

std::vector<std::string> RegistrationMismatches(const std::vector<std::string>& registrations)
{
    const auto& table = CommandHeadTable();
    std::vector<int> handlers(table.size(), 0);
    std::vector<std::string> faults;
    for (const std::string& head : registrations) {
        const int row = FindCommandRow(ToUpperAscii(head));
        if (row < 0)
            faults.push_back("\"" + head + "\" is registered but names no command");
        else
            ++handlers[std::size_t(row)];
    }
    for (std::size_t r = 0; r < table.size(); ++r) {
        if (handlers[r] != 1)
            faults.push_back("\"" + table[r].key + "\" has " +
                             (handlers[r] == 0 ? std::string("no handler") : std::to_string(handlers[r]) + " handlers"));
        for (const CommandWord& w : table[r].words)
            if (w.help.empty())
                faults.push_back("\"" + w.head + "\" has no line of help");
    }
    return faults;
}

CommandAllowList CommandAllowList::Default()
{
    CommandAllowList list;
    for (const CommandHeadRow& row : CommandHeadTable())
        if (row.senders == CommandSenders::AnyMachine)
            for (const std::string& head : row.heads)
                list.allow(head);
    return list;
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
