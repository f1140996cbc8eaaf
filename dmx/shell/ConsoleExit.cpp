// The console's road to its end: the questions, the closing macro, the
// settings and the last backups.

#include "dmx/shell/ConsoleParts.h"

#include "dmx/engine/FileUtil.h"
#include "platform/mci/Mci.h"

#include <cstdio>

namespace stagora {

bool Console::MainQueryUnload(long mainWindowLeftTwips, long screenWidthTwips)
{
    mem_->StartOnSecondMonitor = mainWindowLeftTwips >= screenWidthTwips - 100 ? 1 : 0;
    if (mem_->NoQuitConfirmation == 1)
        return true;
    std::string text = "Do you really want to quit " + brand.BrandTitle + " ?\r\r" +
                       "To save your work in a file, click <No> and save the file. \r" +
                       "Otherwise your data will be anyway saved on disk,\r" + "But the file " +
                       mem_->ShowFileName + " it is not automatically updated.";
    // A second console's data is saved in its own folder, not where the
    // next console looks first: said where it stays, and how its work comes
    // back where it did any (the autosave brought up to this moment first).
    if (!mem_->SessionFolder.empty()) {
        parts_->session.journal().JournalShowChanges();
        text += "\r\rThis console's data stays in " + FolderForText(mem_->SessionFolder) +
                (parts_->opener.gate().AutosaveHoldsUnsavedWork()
                     ? ", and the next console that holds the program folder offers to bring it back."
                     : ".");
    }
    return ports_.prompts.messageBox(text, MainCaption(), MsgButtons::YesNo, MsgIcon::Question) == MsgResult::Yes;
}

void Console::ExitAsked()
{
    exitAsked_ = true;
    parts_->menus.StopStartingCompanions();
}

void Console::FaderQueryUnload()
{
    Parts& p = *parts_;
    ExitAsked();
    // From the first moment of the exit, lines sent to "the console" are
    // for the one that runs on: this one leaves the hand-off before its
    // exit macro could take them (the macro's own lines need no inbox).
    // The macro's GO still reports its cues to a first instance.
    long reportTo = 0;
    step("WriteHandOffIni", [&] {
        reportTo = mem_->FirstInstanceWindow;
        WithdrawFromHandOff();
    });
    // Lines the inbox took and still holds (behind a box, or for their
    // tick) run before anything is stopped or saved: a line taken is never
    // dropped. One that cannot run in its turn is named on stderr.
    step("RunWaitingLines", [&] {
        for (const std::string& line : p.inbox.RunAllWaiting())
            std::fprintf(stderr, "stagora: the console ended before it could run the line \"%s\"\n", line.c_str());
    });
    // A running macro would go on starting programs and sending while the
    // console closes: it stops first, as Shift+Esc stops it.
    step("StopMacros", [&] { p.macros.StopAll(); });
    // A clip plays with its own channel count: the console's comes back first.
    step("EndClips", [&] { p.clips.EndAll(); });
    step("EndCrossfade", [&] {
        if (mem_->CrossfadeState >= 0)
            p.crossfade.EndCrossfade();
    });
    step("CloseMedia", [&] {
        std::string reply;
        ports_.mci.sendString("stop cdaudio ", &reply);
        ports_.mci.sendString("close all ", &reply);
    });
    step("StopMpegBoard", [&] { p.mpegBoard.StopMpegBoard(); });
    step("StopStepTimer", [&] { p.crossfade.StopStepTimer(); });
    step("ClearExternalMap", [&] { mem_->ExternalMap.clear(); });
    step("DestroySharedMemory", [&] { p.map.DestroySharedMemory(); });
    step("RunClosingMacro", [&] {
        // Nothing but the exit macro runs now (a macro started by the
        // events let through before this step is stopped too).
        p.macros.StopAll();
        // The exit macro runs to its end, or for kClosingMacroSeconds at
        // most, with the window's events, the engine's timers and any fade
        // it starts going on. Its first lines run at once, before the wait:
        // the bound counts from its start, not from theirs.
        const double until = ports_.clock.monotonicSeconds() + kClosingMacroSeconds;
        mem_->FirstInstanceWindow = reportTo;
        p.engine.RunClosingMacro();
        const long exitMacro = p.macros.OutermostRun();
        while (p.macros.StillRunning(exitMacro) && ports_.clock.monotonicSeconds() < until) {
            ports_.pump.processEvents();
            Pulse();
            ports_.clock.sleepFor(0.002);
        }
        // What it left going, or what an inbox line started meanwhile, ends with it.
        p.macros.StopAll();
    });
    step("ClearFirstInstance", [&] { mem_->FirstInstanceWindow = 0; });
}

void Console::WithdrawFromHandOff()
{
    const bool written = parts_->session.WriteHandOffIni(0, [this] {
        if (parts_->endpoint)
            parts_->endpoint->Close();
    });
    if (!written)
        SayHandOffNotWritten(false);
}

void Console::SayHandOffNotWritten(bool inStatus)
{
    if (handOffFaultSaid_)
        return;
    handOffFaultSaid_ = true;
    const std::string text = "The hand-off file " + JoinPath(windowsFolder_, kHandOffFileName) +
                             " could not be written: companion programs may not find the console that runs";
    std::fprintf(stderr, "stagora: %s\n", text.c_str());
    if (inStatus)
        status_.setText(1, text);
}

void Console::FaderUnload()
{
    Parts& p = *parts_;
    step("CloseMidi", [&] {
        p.midiOut.CloseMidiOut();
        p.midiPrograms.CloseAllMidiMonitors();
    });
    step("CloseCompanions", [&] { p.menus.CloseCompanionsAtExit(); });
    step("CloseUsbUnits", [&] { p.usb.CloseUsbUnits(); });
}

void Console::MainUnload()
{
    // One the exit macro started, too: the level backup holds the console's channels.
    step("EndClips", [&] { parts_->clips.EndAll(); });
    step("ShutDown", [&] { parts_->session.ShutDown(); });
}

} // namespace stagora
