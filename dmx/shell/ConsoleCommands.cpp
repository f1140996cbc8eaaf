// Every command word of the cue command language and the handler it runs.

#include "dmx/shell/ConsoleParts.h"

namespace stagora {

void Console::registerHeads()
{
    Parts& p = *parts_;
    CommandInterpreter& in = p.interp;
    in.registerHead("GRO", [&p](const std::string& l, CommandOrigin) { p.groups.RunGRO(l); });
    in.registerHead("CUE", [&p](const std::string& l, CommandOrigin) { p.engine.RunCUE(l); });
    in.registerHead("CNL", [&p](const std::string& l, CommandOrigin) { p.engine.RunCNL(l); });
    in.registerHead("BOU", [&p](const std::string& l, CommandOrigin) { p.engine.RunBOU(l); });
    in.registerHead("CLR", [&p](const std::string& l, CommandOrigin) { p.engine.RunCLR(l); });
    in.registerHead("FRZ", [&p](const std::string& l, CommandOrigin) { p.engine.RunFRZ(l); });
    in.registerHead("DEL", [&p](const std::string& l, CommandOrigin) { p.engine.RunDEL(l); });
    in.registerHead("ESC", [&p](const std::string&, CommandOrigin) { p.selection.EscapeAll(); });
    in.registerHead("WRI", [this](const std::string&, CommandOrigin) { WriteStatusReport(); });
    in.registerHead("QDZ", [&p](const std::string& l, CommandOrigin) {
        p.mem.CommandLine = l;
        p.clips.PlayCompressedClip();
    });
    in.registerHead("QDR", [&p](const std::string& l, CommandOrigin) {
        p.mem.CommandLine = l;
        p.clips.PlayTextClip();
    });
    // CFD is GO as keys and inputs give it, not the GO button's press: a
    // second one pauses only with "Pause on double Go", and in a macro each
    // one starts a crossfade.
    in.registerHead("CFD", [&p](const std::string&, CommandOrigin) { p.crossfade.StartCrossfade(); });
    // PRE recalls a preset of the moving-light window.
    in.registerHead("PRE", [&p](const std::string& l, CommandOrigin) { p.engine.RunPRE(l); });
    // The lamp commands hold the command that runs them until their last step.
    in.registerHead("LON", [&p, &in](const std::string&, CommandOrigin) {
        p.lamps.SendDelayedLampOn();
        in.HoldUntil([&p] { return !p.lamps.Running(); });
    });
    in.registerHead("LOF", [&p, &in](const std::string&, CommandOrigin) {
        p.lamps.SendLampOff();
        in.HoldUntil([&p] { return !p.lamps.Running(); });
    });
    in.registerHead("FGR", [&p](const std::string& l, CommandOrigin) {
        p.mem.CommandLine = l;
        p.fixtureSelection.RunFixtureGroupCommand();
    });
    in.registerHead("CHA", [&p](const std::string& l, CommandOrigin) { p.chasers.RunCHA(l); });
    in.registerHead("MEM", [&p](const std::string& l, CommandOrigin) { p.memoryRun.RunMEM(l); });
    // REC can plant a command (SHELL ...) that runs at the next GO: it stays
    // off the remote allow-list.
    in.registerHead("REC", [&p](const std::string& l, CommandOrigin) { p.recorder.RunRecCommand(l); });
    in.registerHead("DUP", [&p](const std::string& l, CommandOrigin) {
        p.mem.CommandLine = l;
        p.modes.SetDuplexFromCommand();
    });
    in.registerHead("SYN", [&p](const std::string& l, CommandOrigin) {
        p.mem.CommandLine = l;
        p.sync.RunSyncCommand();
    });
    in.registerHead("JOY", [&p](const std::string& l, CommandOrigin) {
        p.mem.CommandLine = l;
        p.joystick.RunJoystickCommand();
    });
    in.registerHead("MOU", [&p](const std::string& l, CommandOrigin) {
        p.mem.CommandLine = l;
        p.midiOut.RunMidiOutCommand();
    });
    in.registerHead("FIL", [&p](const std::string& l, CommandOrigin) {
        p.mem.CommandLine = l;
        p.opener.RunFileCommand();
    });
    DesktopCommands& d = p.desktopCommands;
    d.OpenDocument = [&p](const std::string& document) { return p.menus.OpenDocument(document); };
    d.ProgramsFolder = [&p] { return p.menus.ProgramsFolder; };
    d.RegisterHeads(in);
    // The outside players: DVD's key goes to the player it started, typed at once.
    OutsidePlayerCommands& o = p.players;
    o.SendKeysNow = [&p](const std::string& keys) {
        if (p.desktopCommands.displayKeys)
            p.keySender.SendKeysLater(*p.desktopCommands.displayKeys, keys, 0);
    };
    o.ProgramsFolder = [&p] { return p.menus.ProgramsFolder; };
    in.registerHead("DVD", [&o](const std::string& l, CommandOrigin) { o.RunDvdCommand(l); });
    in.registerHead("WMP", [&o](const std::string& l, CommandOrigin) { o.RunMediaPlayerCommand(l); });
    in.registerHead("WAM", [&o](const std::string& l, CommandOrigin) { o.RunWinampCommand(l); });
    // Media files on numbered outputs, and the MPEG decoder board.
    in.registerHead("WAV", [&p](const std::string& l, CommandOrigin) { p.mciMedia.RunWaveCommand(l); });
    in.registerHead("MID", [&p](const std::string& l, CommandOrigin) { p.mciMedia.RunMidiFileCommand(l); });
    in.registerHead("HAP", [&p](const std::string& l, CommandOrigin) { p.mpegBoard.RunMpegPlayCommand(l); });
    in.registerHead("HAC", [&p](const std::string& l, CommandOrigin) { p.mpegBoard.RunMpegCardCommand(l); });
}

} // namespace stagora
