/*
 * Holds the help text of the command language as a fixed list of head and line pairs, and checks
 * that list against the heads a caller says are registered. Lookup and check both read the one
 * table, so a row added there reaches both without further change. Heads are compared as whole
 * strings, with case and blanks counting. Nothing here alters the table or reports a fault itself:
 * the check hands its findings back as text, and the caller decides what to do with them.
 */
#include "dmx/shell/CommandDescriptions.h"

#include <algorithm>

namespace stagora {

// Hands out a reference to the one shared table, so callers copy nothing and may keep the
// reference while the program runs.
const std::vector<CommandDescription>& CommandDescriptionTable()
{
    // Built on the first call rather than at program start, so code that runs during static
    // initialisation can use it too. Keep heads in upper case, as the interpreter records its
    // registrations that way, and keep the blank in "BH ". CNL and CIR share a handler row in the
    // interpreter but are separate heads, so each needs its own entry here.
    static const std::vector<CommandDescription> table = {
        {"WAM", "WAM verb [file]: drives the outside audio player (LOAD a file or play list, PLAY, STOP, ...)."},
        {"WMP", "WMP verb or file: drives the media player window's player (play, stop, pause, or a file to open)."},
        {"FRZ", "FRZ 1 freezes the DMX output as it is; FRZ 0 lets it follow the console again."},
        {"DVD", "DVD text: starts the outside video player with the rest of the line."},
        {"SCS", "SCS command: hands the whole line to the show player server Relaydeck (serial, TCP/IP, relay, "
                "infrared and video-wall targets)."},
        {"LON", "LON: lamp-on to every compatible moving light, one after the other."},
        {"LOF", "LOF: lamp-off to every compatible moving light."},
        {"DEL", "DELAY s: waits s seconds before the next line of a macro or action runs."},
        {"REC", "REC cue in out command: records Preset A as a cue with its in and out times and action command."},
        {"MEM", "MEM cue delay: fades one cue in on chaser 8 after a delay in seconds."},
        {"CNL", "CNL channel level: sets a channel of Preset A to a level in percent (CNL 12 100)."},
        {"CIR", "CIR channel level: the same as CNL."},
        {"WRI", "WRI: writes the HTML status report."},
        {"CUE", "CUE n: goes to cue n with its times, as GO does for the next cue."},
        {"ESC", "ESC: cancels the channel selection and keypad entry, a running crossfade and a playing clip."},
        {"MAC", "MACRO path: runs a macro file, one command a line."},
        {"BOU", "BOU: blackout on, or off again."},
        {"CLR", "CLR: clears every level layer (presets, chasers, groups, output)."},
        {"PPT", "PPT keys: sends keys to the presentation program's window."},
        {"PGW", "PGW word keys: sends keys to the window whose title holds the word."},
        {"PGP", "PGP word keys wait delay: sends keys to a window, waiting for it and pausing between keys."},
        {"FCP", "FCP from|to: copies a file."},
        {"KIL", "KILL word: closes the window whose title holds the word."},
        {"TRA", "TRA word percent: makes a window transparent by a percentage."},
        {"TTD", "TTD word text: meant for a text box of another program; changes nothing here."},
        {"CRO", "CRO word colour: gives a window a transparent key colour, where the display allows it."},
        {"HAP", "HAP n n file: plays a clip on the MPEG decoder board."},
        {"HAC", "HAC verb [values]: a command to the MPEG decoder board."},
        {"MGW", "MGW word x y width height: moves and sizes the window whose title holds the word."},
        {"BAK", "BAK: back one cue; the previous cue goes into Preset A."},
        {"CFD", "CFD: starts the crossfade to the next cue (GO)."},
        {"CHA", "CHASER n verb: starts, stops, sets or steps chaser n."},
        {"WAV", "WAV [output] file: plays a wave file."},
        {"MID", "MID [output] file: plays a MIDI file."},
        {"MOU", "MOUT d bytes: sends one MIDI message (output d, then hexadecimal bytes)."},
        {"FIL", "FILEOPEN path: opens a show file (.asc); the path starts at the tenth character."},
        {"GRO", "GROUP n level: sets group n to a level in percent (0 for all groups), or toggles, fades or steps it."},
        {"SEN", "SENDKEYS keys: types keys into the console itself (SENDKEYS {F5})."},
        {"SHE", "SHELL program arguments: starts a program."},
        {"EXE", "EXECUTE document: opens a document with the program the desktop gives it."},
        {"FSH", "FSHELL program arguments: starts a program."},
        {"QDR", "QDR file: plays a recorded text clip."},
        {"QDZ", "QDZ file: plays a recorded compressed clip."},
        {"SYN", "SYNC n: sets the synchronisation type."},
        {"JOY", "JOY n: sets the joystick mode."},
        {"DUP", "DUPLEX n: full-duplex remote mode n, or master mode with 0."},
        {"BHN", "BHN Cue n or BHN LST n: a cue or a cue list to the separate lighting program."},
        {"BH1", "BH1 ...: the same as BHN."},
        {"BH ", "BH ... (B, H and a blank): the same as BHN."},
        {"BHR", "BHR ...: as BHN, with its last argument 1."},
        {"CLE", "CLE: stops CD audio and closes every media device."},
        {"PRE", "PRExxn: recalls a moving-light preset (PREPP1, PRECP1, PREAP8)."},
        {"FGR", "FGR n: selects the fixtures of fixture group n."},
        {"CAL", "CAL: recalculates the day: sunrise and sunset, the clock triggers and today's calendar show."},
    };
    return table;
}

// Returns a copy, so the caller may change the text without touching the table.
std::string DescriptionOf(const std::string& head)
{
    // The scan stops at the first match: if a head were entered twice, the later line would never
    // be shown.
    for (const CommandDescription& d : CommandDescriptionTable())
        if (d.head == head)
            return d.line;
    // Empty text is the only sign of a miss, so an entry with an empty line would count as having
    // no description.
    return {};
}

// Compares in both directions, because either list can hold a head the other lacks. Given "BH"
// without its blank, for example, it reports two faults: "BH" has no description, and "BH " is
// described but not registered.
std::vector<std::string> DescriptionMismatches(const std::vector<std::string>& registeredHeads)
{
    std::vector<std::string> faults;
    // Faults follow the order of registration, and an undescribed head that was registered twice
    // is reported twice. A repeated head that has a line passes unnoticed here.
    for (const std::string& head : registeredHeads)
        if (DescriptionOf(head).empty())
            faults.push_back("\"" + head + "\" has no description");
    // The opposite direction, in table order after the faults above; an empty list of registered
    // heads therefore yields one fault for every table entry.
    for (const CommandDescription& d : CommandDescriptionTable())
        if (std::find(registeredHeads.begin(), registeredHeads.end(), d.head) == registeredHeads.end())
            faults.push_back("\"" + d.head + "\" is described but not registered");
    return faults;
}

} // namespace stagora
