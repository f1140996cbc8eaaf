// Every command word of the cue command language and the handler it runs:
// one line a row of the command table (dmx/common/CommandHeads.cpp), in its
// order. No other place registers a handler; the manual's build stops when a
// row has none here or more than one.

#include "dmx/shell/ConsoleParts.h"

namespace stagora {

void Console::registerHeads()
{
    Parts& p = *parts_;
    CommandInterpreter& in = p.interp;
    // The window commands open documents and start programs as the menus do.
    DesktopCommands& d = p.desktopCommands;
    d.OpenDocument = [&p](const std::string& document) { return p.menus.OpenDocument(document); };
    d.ProgramsFolder = [&p] { return p.menus.ProgramsFolder; };
    // The outside players: DVD's key goes to the player it started, typed at once.
    OutsidePlayerCommands& o = p.players;
    o.SendKeysNow = [&p](const std::string& keys) {
        if (p.desktopCommands.displayKeys)
            p.keySender.SendKeysLater(*p.desktopCommands.displayKeys, keys, 0);
    };
    o.ProgramsFolder = [&p] { return p.menus.ProgramsFolder; };

    using Line = const std::string&;
    // Work that reads its line from the show memory.
    auto readingLine = [&p](std::function<void()> work) -> CommandHandler {
        return [&p, work = std::move(work)](Line l, CommandOrigin) {
            p.mem.CommandLine = l;
            work();
        };
    };
    // A clip holds the command that plays it (a cue's fade, a macro's next
    // line) until it has ended or been stopped.
    auto clip = [&p, &in](long (ClipPlayers::*play)()) -> CommandHandler {
        return [&p, &in, play](Line l, CommandOrigin) {
            p.mem.CommandLine = l;
            if (const long playing = (p.clips.*play)())
                in.HoldUntil([&p, playing] { return !p.clips.StillPlaying(playing); });
        };
    };
    const std::pair<const char*, CommandHandler> handlers[] = {
        {"WAM", [&o](Line l, CommandOrigin) { o.RunWinampCommand(l); }},
        {"WMP", [&o](Line l, CommandOrigin) { o.RunMediaPlayerCommand(l); }},
        {"FRZ", [&p](Line l, CommandOrigin) { p.engine.RunFRZ(l); }},
        {"DVD", [&o](Line l, CommandOrigin) { o.RunDvdCommand(l); }},
        {"SCS", [&d](Line l, CommandOrigin) { d.StartRelayWithCommand(l); }},
        // The lamp commands hold the command that runs them until their last step.
        {"LON",
         [&p, &in](Line, CommandOrigin) {
             p.lamps.SendDelayedLampOn();
             in.HoldUntil([&p] { return !p.lamps.Running(); });
         }},
        {"LOF",
         [&p, &in](Line, CommandOrigin) {
             p.lamps.SendLampOff();
             in.HoldUntil([&p] { return !p.lamps.Running(); });
         }},
        {"DEL", [&p](Line l, CommandOrigin) { p.engine.RunDEL(l); }},
        // REC can plant a command (SHELL ...) that runs at the next GO: it stays
        // off the remote allow-list.
        {"REC", [&p](Line l, CommandOrigin) { p.recorder.RunRecCommand(l); }},
        {"MEM", [&p](Line l, CommandOrigin) { p.memoryRun.RunMEM(l); }},
        {"CNL", [&p](Line l, CommandOrigin) { p.engine.RunCNL(l); }},
        {"WRI", [this](Line, CommandOrigin) { WriteStatusReport(); }},
        {"CUE", [&p](Line l, CommandOrigin) { p.engine.RunCUE(l); }},
        {"ESC", [&p](Line, CommandOrigin) { p.selection.EscapeAll(); }},
        {"MAC", [&p](Line l, CommandOrigin) { p.macros.RunMacroFile(l); }},
        {"BOU", [&p](Line l, CommandOrigin) { p.engine.RunBOU(l); }},
        {"CLR", [&p](Line l, CommandOrigin) { p.engine.RunCLR(l); }},
        {"PPT", [&d](Line l, CommandOrigin) { d.SendKeysToPresentation(l); }},
        {"PGW", [&d](Line l, CommandOrigin) { d.SendKeysToWindow(l, false); }},
        {"PGP", [&d](Line l, CommandOrigin) { d.SendKeysToWindow(l, true); }},
        {"FCP", [&d](Line l, CommandOrigin from) { d.CopyFileFromCommand(l, from); }},
        {"KIL", [&p](Line l, CommandOrigin) { p.finder.CloseWindowByTitle(l); }},
        {"TRA", [&d](Line l, CommandOrigin) { d.SetWindowTransparency(l); }},
        // The line names no window that holds a text box: accepted, nothing changes.
        {"TTD", [](Line, CommandOrigin) {}},
        {"CRO", [&d](Line l, CommandOrigin) { d.SetWindowKeyColour(l); }},
        {"HAP", [&p](Line l, CommandOrigin) { p.mpegBoard.RunMpegPlayCommand(l); }},
        {"HAC", [&p](Line l, CommandOrigin) { p.mpegBoard.RunMpegCardCommand(l); }},
        {"MGW", [&d](Line l, CommandOrigin) { d.MoveWindowFromCommand(l); }},
        {"BAK", [&in](Line, CommandOrigin) { in.BackOneCue(); }},
        // CFD is GO as keys and inputs give it, not the GO button's press: a
        // second one pauses only with "Pause on double Go", and in a macro each
        // one starts a crossfade.
        {"CFD", [&p](Line, CommandOrigin) { p.crossfade.StartCrossfade(); }},
        {"CHA", [&p](Line l, CommandOrigin) { p.chasers.RunCHA(l); }},
        // Media files on numbered outputs.
        {"WAV", [&p](Line l, CommandOrigin) { p.mciMedia.RunWaveCommand(l); }},
        {"MID", [&p](Line l, CommandOrigin) { p.mciMedia.RunMidiFileCommand(l); }},
        {"MOU", readingLine([&p] { p.midiOut.RunMidiOutCommand(); })},
        {"FIL", readingLine([&p] { p.opener.RunFileCommand(); })},
        {"GRO", [&p](Line l, CommandOrigin) { p.groups.RunGRO(l); }},
        {"SEN", [&d](Line l, CommandOrigin) { d.SendKeysToConsole(l); }},
        {"SHE", [&d](Line l, CommandOrigin from) { d.RunShellCommand(l, 6, from); }},
        {"EXE", [&d](Line l, CommandOrigin from) { d.OpenDocumentFromCommand(l, from); }},
        {"FSH", [&d](Line l, CommandOrigin from) { d.RunShellCommand(l, 7, from); }},
        {"QDR", clip(&ClipPlayers::PlayTextClip)},
        {"QDZ", clip(&ClipPlayers::PlayCompressedClip)},
        {"SYN", readingLine([&p] { p.sync.RunSyncCommand(); })},
        {"JOY", readingLine([&p] { p.joystick.RunJoystickCommand(); })},
        {"DUP", readingLine([&p] { p.modes.SetDuplexFromCommand(); })},
        {"BHN", [&d](Line l, CommandOrigin) { d.SendBeamhostCommand(l, 0); }},
        {"BHR", [&d](Line l, CommandOrigin) { d.SendBeamhostCommand(l, 1); }},
        {"CLE", [&in](Line, CommandOrigin) { in.CloseMediaDevices(); }},
        // PRE recalls a preset of the moving-light window.
        {"PRE", [&p](Line l, CommandOrigin) { p.engine.RunPRE(l); }},
        {"FGR", readingLine([&p] { p.fixtureSelection.RunFixtureGroupCommand(); })},
        {"CAL", [&in](Line, CommandOrigin) { in.RecalculateDay(); }},
    };
    for (const auto& [head, handler] : handlers)
        in.registerHead(head, handler);
}

} // namespace stagora
