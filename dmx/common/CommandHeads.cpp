/*
 * Holds the table of console commands and answers questions about it. A command line is reduced to
 * its head, the first three characters in upper case, and the head finds its row. The same rows
 * carry the help texts, the name of the handler and who may send the command. From them come the
 * check that registered handlers and table agree, and the default list of commands allowed. A new
 * command therefore begins as a new row here, and the check reports it until a handler is
 * registered.
 */
#include "dmx/common/CommandHeads.h"

#include "dmx/engine/TextUtil.h"

namespace stagora {

// The handler is held as a name, not as something to call; nothing here runs a command.
CommandHeadRow::CommandHeadRow(std::string key, std::string handler, CommandSenders senders,
                               std::vector<CommandWord> words)
    : key(std::move(key)), handler(std::move(handler)), senders(senders), words(std::move(words))
{
    // The parameter words has been moved from by now and hides the member, so this-> is needed to
    // reach the filled list. The heads are copied out in the order of the words: the CNL row gets
    // "CNL" and "CIR".
    for (const CommandWord& w : this->words)
        heads.push_back(w.head);
}

// Each row stands for one handler and may answer to several heads, as BHN, BH1 and "BH " do. The
// key repeats the head of the row's first word. Heads must be three characters in upper case, a
// blank included, because lookups compare them exactly; longer words are known by their start,
// DELAY as DEL and MACRO as MAC. Two rows must not share a head, or the later one would never be
// found.
const std::vector<CommandHeadRow>& CommandHeadTable()
{
    // Built once, on the first call, and kept to the end of the program, so the reference and the
    // row numbers taken from it stay valid. The senders value of a row also decides whether its
    // heads enter the default allow list: moving a row from ThisMachine to AnyMachine opens it
    // there as well.
    static const std::vector<CommandHeadRow> table = {
        {"WAM", "RunWinampCommand", CommandSenders::ThisMachine,
         {{"WAM", "WAM verb, or WAM LOAD file",
           "drives the outside audio player: PLAY, STOP, PAUSE, NEXT, PREV, BACK, FORWARD, FADE, CLOSE, CDA, VIS, "
           "PLS, START; LOAD plays the file that begins at the tenth character",
           "WAM STOP"}}},
        {"WMP", "RunMediaPlayerCommand", CommandSenders::ThisMachine,
         {{"WMP", "WMP verb or file",
           "drives the media player window's player (PLAY, PAUSE, STOP, NEXT, PREV, FAST, FASR); anything else is a "
           "file to open in it",
           "WMP /home/show/intro.mpg"}}},
        {"FRZ", "FreezeFromCommand", CommandSenders::AnyMachine,
         {{"FRZ", "FRZ n", "1 freezes the DMX output as it is; 0 lets it follow the console again", "FRZ 1"}}},
        {"DVD", "RunDvdCommand", CommandSenders::ThisMachine,
         {{"DVD", "DVD argument", "starts the outside video player on the rest of the line, full screen",
           "DVD /media/dvd/VIDEO_TS"}}},
        {"SCS", "StartRelayWithCommand", CommandSenders::ThisMachine,
         {{"SCS", "SCS command",
           "hands the whole line to the show player server Relaydeck (serial, TCP/IP, relay, infrared and "
           "video-wall targets)",
           "SCS 1 3 5 0"}}},
        {"LON", "SendDelayedLampOn", CommandSenders::AnyMachine,
         {{"LON", "LON", "lamp-on to every compatible moving light, one after the other", "LON"}}},
        {"LOF", "SendLampOff", CommandSenders::AnyMachine,
         {{"LOF", "LOF", "lamp-off to every compatible moving light", "LOF"}}},
        {"DEL", "DelayFromCommand", CommandSenders::ThisMachine,
         {{"DEL", "DELAY s",
           "waits s seconds (read after the first five characters) before the next line of a macro or action runs",
           "DELAY 2"}}},
        {"REC", "RunRecCommand", CommandSenders::ThisMachine,
         {{"REC", "REC cue in out [command]",
           "records Preset A as a cue with its in and out times in seconds and an action command", "REC 6 2 3"}}},
        {"MEM", "StartMemoryRun", CommandSenders::AnyMachine,
         {{"MEM", "MEM cue [delay]", "fades one cue in on chaser 8, after a delay in seconds", "MEM 3"}}},
        {"CNL", "SetChannelsFromCommand", CommandSenders::AnyMachine,
         {{"CNL", "CNL channel level",
           "sets a channel of Preset A to a level in percent; 101 and 102 step it down and up by 1, 103 and 104 by 12; "
           "a channel the console does not run is refused",
           "CNL 12 50"},
          {"CIR", "CIR channel level", "the same as CNL", "CIR 14 100"}}},
        {"WRI", "WriteStatusReport", CommandSenders::ThisMachine,
         {{"WRI", "WRI", "writes the HTML status report", "WRI"}}},
        {"CUE", "GoToCueFromCommand", CommandSenders::AnyMachine,
         {{"CUE", "CUE n", "goes to cue n with its times, as GO does for the next cue", "CUE 3"}}},
        {"ESC", "EscapeAll", CommandSenders::AnyMachine,
         {{"ESC", "ESC", "cancels the channel selection and keypad entry, a running crossfade and a playing clip",
           "ESC"}}},
        {"MAC", "RunMacroFile", CommandSenders::ThisMachine,
         {{"MAC", "MACRO path",
           "runs a macro file (.ovl or .txt), one command a line; the path begins at the seventh character, a "
           "relative one in the program folder",
           "MACRO start.ovl"}}},
        {"BOU", "ToggleBlackout", CommandSenders::AnyMachine, {{"BOU", "BOU", "blackout on, or off again", "BOU"}}},
        {"CLR", "ClearAllLayers", CommandSenders::AnyMachine,
         {{"CLR", "CLR", "clears every level layer (presets, chasers, groups, output)", "CLR"}}},
        {"PPT", "SendKeysToPresentation", CommandSenders::ThisMachine,
         {{"PPT", "PPT keys", "sends keys to the presentation program's window", "PPT {PGDN}"}}},
        {"PGW", "SendKeysToWindow", CommandSenders::ThisMachine,
         {{"PGW", "PGW word keys",
           "sends keys to the window whose title holds the word (PGWF: then back to the fader screen)",
           "PGW notepad abc"}}},
        {"PGP", "SendKeysToWindowTimed", CommandSenders::ThisMachine,
         {{"PGP", "PGP word keys wait delay",
           "sends keys to a window, waiting for it and pausing between keys (both in milliseconds)",
           "PGP notepad abc 500 50"}}},
        {"FCP", "CopyFileFromCommand", CommandSenders::ThisMachine,
         {{"FCP", "FCP|from|to",
           "copies a file; bars, not blanks, part the paths; relative paths are in the program folder",
           "FCP|show.asc|backup.asc"}}},
        {"KIL", "CloseWindowByTitle", CommandSenders::ThisMachine,
         {{"KIL", "KILL word", "closes the window whose title holds the word", "KILL Touch"}}},
        {"TRA", "SetWindowTransparency", CommandSenders::ThisMachine,
         {{"TRA", "TRA word percent", "makes a window transparent by a percentage", "TRA notepad 50"}}},
        {"TTD", "SetTextFromCommand", CommandSenders::ThisMachine,
         {{"TTD", "TTD word text", "meant for a text box of another program; changes nothing here",
           "TTD notepad hello"}}},
        {"CRO", "SetWindowKeyColour", CommandSenders::ThisMachine,
         {{"CRO", "CRO word red",
           "gives a window a transparent key colour of the red value 0-255, where the display allows it",
           "CRO notepad 255"}}},
        {"HAP", "RunMpegPlayCommand", CommandSenders::ThisMachine,
         {{"HAP", "HAP board channel file", "plays a clip on a channel of the MPEG decoder board",
           "HAP 1 2 /home/show/intro.mpg"}}},
        {"HAC", "RunMpegCardCommand", CommandSenders::ThisMachine,
         {{"HAC", "HAC verb [board channel values]", "a command to the MPEG decoder board", "HAC MPGPLAYALL"}}},
        {"MGW", "MoveWindowFromCommand", CommandSenders::ThisMachine,
         {{"MGW", "MGW word top left width height", "moves and sizes the window whose title holds the word",
           "MGW notepad 0 0 640 480"}}},
        {"BAK", "BackOneCue", CommandSenders::AnyMachine,
         {{"BAK", "BAK", "back one cue; the previous cue goes into Preset A", "BAK"}}},
        {"CFD", "StartCrossfade", CommandSenders::AnyMachine,
         {{"CFD", "CFD", "starts the crossfade to the next cue (GO)", "CFD"}}},
        {"CHA", "DriveChaserFromCommand", CommandSenders::AnyMachine,
         {{"CHA", "CHASERn verb [value]",
           "the digit n (1-8) follows CHASER with no blank (0 or none: every chaser); verbs ON, OFF, TOG, REL, STEP, "
           "CUE c (start cue), INT s (interval), RTI n and RCU n (random time and cue)",
           "CHASER1 ON"}}},
        {"WAV", "RunWaveCommand", CommandSenders::ThisMachine,
         {{"WAV", "WAVEd file", "plays a wave file on wave output d, the digit right after WAVE",
           "WAVE1 /home/show/intro.wav"}}},
        {"MID", "RunMidiFileCommand", CommandSenders::ThisMachine,
         {{"MID", "MIDId file", "plays a MIDI file on MIDI port d, the digit right after MIDI",
           "MIDI0 /home/show/song.mid"}}},
        {"MOU", "RunMidiOutCommand", CommandSenders::ThisMachine,
         {{"MOU", "MOUTd bytes",
           "sends one MIDI message on MIDI output d, the digit right after MOUT: hexadecimal bytes, status first",
           "MOUT1 904060"}}},
        {"FIL", "RunFileCommand", CommandSenders::ThisMachine,
         {{"FIL", "FILEOPEN path",
           "opens a show file (.asc); the path begins at the tenth character, a relative one in the program folder",
           "FILEOPEN /home/show/other.asc"}}},
        {"GRO", "SetGroupFromCommand", CommandSenders::AnyMachine,
         {{"GRO", "GROUPn level",
           "sets group n to a level in percent (group 0: every group), or TOG toggles it, FADF, FADM, FADS or FAD "
           "and seconds fade it, 101 and 102 step it; also GRO n level",
           "GROUP2 50"}}},
        {"SEN", "SendKeysToConsole", CommandSenders::ThisMachine,
         {{"SEN", "SENDKEYS keys", "types keys into the console itself", "SENDKEYS {F5}"}}},
        {"SHE", "RunShellCommand", CommandSenders::ThisMachine,
         {{"SHE", "SHELL program arguments", "starts a program", "SHELL mousepad notes.txt"}}},
        {"EXE", "OpenDocumentFromCommand", CommandSenders::ThisMachine,
         {{"EXE", "EXECUTE document", "opens a document with the program the desktop gives it",
           "EXECUTE notes.html"}}},
        {"FSH", "RunFShellCommand", CommandSenders::ThisMachine,
         {{"FSH", "FSHELL program arguments", "starts a program", "FSHELL mousepad notes.txt"}}},
        {"QDR", "PlayTextClip", CommandSenders::ThisMachine,
         {{"QDR", "QDR  file", "plays a recorded text clip; two blanks before the file",
           "QDR  /home/show/intro.qdr"}}},
        {"QDZ", "PlayCompressedClip", CommandSenders::ThisMachine,
         {{"QDZ", "QDZ  file", "plays a recorded compressed clip; two blanks before the file",
           "QDZ  /home/show/intro.qdz"}}},
        {"SYN", "RunSyncCommand", CommandSenders::ThisMachine,
         {{"SYN", "SYNC n", "sets the synchronisation type", "SYNC 13"}}},
        {"JOY", "RunJoystickCommand", CommandSenders::ThisMachine,
         {{"JOY", "JOY n", "sets the joystick mode", "JOY 4"}}},
        {"DUP", "SetDuplexFromCommand", CommandSenders::ThisMachine,
         {{"DUP", "DUPLEX n", "full-duplex remote mode n, or master mode with 0", "DUPLEX 1"}}},
        {"BHN", "SendBeamhostCommand", CommandSenders::ThisMachine,
         {{"BHN", "BHN Cue n, or BHN LST n", "a cue or a cue list to the separate lighting program", "BHN Cue 12"},
          {"BH1", "BH1 Cue n, or BH1 LST n", "the same as BHN", "BH1 Cue 12"},
          {"BH ", "BH  Cue n, or BH  LST n", "the same as BHN; two blanks after BH", "BH  Cue 12"}}},
        {"BHR", "SendBeamhostCommandR", CommandSenders::ThisMachine,
         {{"BHR", "BHR Cue n, or BHR LST n", "as BHN, with its last argument 1", "BHR LST 3"}}},
        {"CLE", "CloseMediaDevices", CommandSenders::ThisMachine,
         {{"CLE", "CLE", "stops CD audio and closes every media device", "CLE"}}},
        {"PRE", "ActivatePresetFromCommand", CommandSenders::AnyMachine,
         {{"PRE", "PRExxn", "recalls the moving-light preset its letters and number name (PREPP1, PRECP1, PREAP8)",
           "PREPP1"}}},
        {"FGR", "RunFixtureGroupCommand", CommandSenders::AnyMachine,
         {{"FGR", "FGR n", "selects the fixtures of fixture group n", "FGR 3"}}},
        {"CAL", "RecalculateDay", CommandSenders::ThisMachine,
         {{"CAL", "CAL", "recalculates the day: sunrise and sunset, the clock triggers and today's calendar show",
           "CAL"}}},
    };
    // Callers share this one table and can only read it.
    return table;
}

// "  group2 50" gives "GRO": two blanks are skipped, three characters taken and raised to upper
// case. A blank inside those three is kept, so "BH  Cue 12" gives "BH " and finds its row. The
// result may be shorter than three characters.
std::string CommandHead(std::string_view line)
{
    // Only blanks are skipped; a tab would become part of the head.
    std::size_t start = 0;
    while (start < line.size() && line[start] == ' ')
        ++start;
    // For a line that is empty or all blanks, start equals the size. substr accepts that position
    // and gives an empty head rather than throwing.
    return ToUpperAscii(line.substr(start, 3));
}

// Gives the row's index in the table, or -1. The comparison is exact, so callers raise the head to
// upper case first, as CommandHead does.
int FindCommandRow(std::string_view head)
{
    // A short line such as "GO" leaves here, and so does a whole word such as "DELAY": this
    // function does not cut it to its head.
    if (head.size() != 3)
        return -1;
    const auto& table = CommandHeadTable();
    // Every head of a row leads to the same index: "CNL" and "CIR" both give 10, the eleventh row.
    for (std::size_t r = 0; r < table.size(); ++r)
        for (const std::string& h : table[r].heads)
            if (h == head)
                return int(r);
    return -1;
}

// Compares the heads for which handlers were registered with the table and returns a sentence for
// each disagreement; an empty result means they agree. Unknown registrations come first, in the
// order given, then the faults of the rows in table order.
std::vector<std::string> RegistrationMismatches(const std::vector<std::string>& registrations)
{
    const auto& table = CommandHeadTable();
    // Counted by row, not by head, since one handler serves all the heads of its row. Registering
    // "CNL" alone is complete; registering "CIR" as well brings the row to 2 and is reported as
    // two handlers.
    std::vector<int> handlers(table.size(), 0);
    std::vector<std::string> faults;
    for (const std::string& head : registrations) {
        // Raised to upper case but not shortened, so "del" counts for its row while "DELAY" is
        // reported as naming no command.
        const int row = FindCommandRow(ToUpperAscii(head));
        if (row < 0)
            faults.push_back("\"" + head + "\" is registered but names no command");
        else
            ++handlers[std::size_t(row)];
    }
    for (std::size_t r = 0; r < table.size(); ++r) {
        // Exactly one is wanted: none would leave the command without a handler, and more would
        // leave it unclear which one is meant.
        if (handlers[r] != 1)
            faults.push_back("\"" + table[r].key + "\" has " +
                             (handlers[r] == 0 ? std::string("no handler") : std::to_string(handlers[r]) + " handlers"));
        // Checked word by word, so a second word such as CIR needs its own form, help and example.
        // One empty text of the three is enough for a report, and a word is reported once however
        // many are empty.
        for (const CommandWord& w : table[r].words)
            if (w.form.empty() || w.help.empty() || w.example.empty())
                faults.push_back("\"" + w.head + "\" has no line of help");
    }
    return faults;
}

// Takes its choice from the senders column alone, so the list follows the table with no second
// place to keep up to date. FRZ and GRO are in it; SHE and FCP are not.
CommandAllowList CommandAllowList::Default()
{
    CommandAllowList list;
    // All heads of a row go in together, but as separate entries: forbidding "CIR" afterwards
    // leaves "CNL" allowed.
    for (const CommandHeadRow& row : CommandHeadTable())
        if (row.senders == CommandSenders::AnyMachine)
            for (const std::string& head : row.heads)
                list.allow(head);
    return list;
}

CommandAllowList::CommandAllowList(std::set<std::string> heads)
{
    // Going through allow raises each entry to upper case, so a list written as "cue" still
    // matches. Entries are not checked against the table here; allows does that for every line.
    for (const std::string& h : heads)
        allow(h);
}

// Adding a head twice changes nothing. The entry has to be the three-character head itself:
// "GROUP" would be stored but could never equal the head of a line.
void CommandAllowList::allow(const std::string& head) { heads_.insert(ToUpperAscii(head)); }

// Removing a head that is not in the list does nothing.
void CommandAllowList::forbid(const std::string& head) { heads_.erase(ToUpperAscii(head)); }

// Judges a line by its head alone; the arguments play no part. With the default list "group2 50"
// becomes "GRO" and passes, while "SHELL mousepad notes.txt" becomes "SHE" and is refused.
bool CommandAllowList::allows(std::string_view line) const
{
    const std::string head = CommandHead(line);
    // Both tests are needed: an entry in the list that has no row in the table is still refused,
    // and so is a known command that is not in the list. An empty line fails the first test.
    return FindCommandRow(head) >= 0 && heads_.count(head) != 0;
}

} // namespace stagora
