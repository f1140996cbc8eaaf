// The console's road from start-up to its first send.

#include "dmx/shell/ConsoleParts.h"

#include "dmx/engine/CurveProfiles.h"
#include "dmx/showfile/JournalSeal.h"
#include "dmx/showfile/LeftConsoleFolder.h"
#include "dmx/showfile/ShowFileFormat.h"
#include "dmx/showfile/ShowGate.h"
#include "dmx/showfile/ShowWriter.h"

#include <cstdio>
#include <filesystem>
#include <optional>

namespace stagora {

void Console::step(const char* name, const std::function<void()>& work)
{
    stepLog.emplace_back(name);
    // Each step stands alone: one that fails leaves the next to run.
    try {
        work();
    } catch (...) {
    }
}

void Console::MainWindowLoad()
{
    mem_->ShowFileName = "Untitled";
    // The manual is an HTML page, opened by the desktop's viewer.
    static const char* kHelp[] = {"stagorae.html", "stagoraf.html", "stagorai.html"};
    if (mem_->Language >= 0 && mem_->Language <= 2)
        helpFile_ = appFolder_ + kHelp[mem_->Language];
    parts_->menus.HelpFile = helpFile_;
    parts_->fileMenu.RefreshMainCaption();
}

void Console::StartUp(const std::string& commandLine)
{
    ShowMemory& m = *mem_;
    Parts& p = *parts_;
    step("DetectWindowsVersion", [&] { m.WindowsNT5 = 0; });
    step("MonthStartDays", [&] { m.BuildMonthTable(); });
    step("AudioMixer", [&] {
        // Destination 0 alone is looked at here; the panel's own discovery
        // (when destination 0 is the speakers line) reads every destination.
        p.mixerAccess.LoadMixerLines();
        if (!p.mixerAccess.MixerLines.empty())
            p.volumePanel.Load();
        p.mixerAccess.ListMixerLines();
    });
    step("RecordTarget", [&] { m.RecordTarget = -1; });
    step("CreateSharedMemory", [&] { p.map.CreateSharedMemory(kExternalMapName, kExternalMapSize); });
    step("Defaults", [&] { m.ApplyStartUpCounts(); });
    step("AppFolder", [&] {
        m.AppFolder = appFolder_;
        m.DialogFolder = appFolder_;
    });
    step("HoldProgramFolder", [&] {
        // A second console on this folder writes its files elsewhere: said at once.
        const std::string shared = p.session.HoldProgramFolder();
        if (shared.empty())
            return;
        std::fprintf(stderr, "stagora: %s\n", shared.c_str());
        p.services.prompts->messageBox(shared, brand.BrandTitle, MsgButtons::Ok, MsgIcon::Warning);
    });
    step("LoadMessages", [&] { p.session.LoadMessages(); });
    step("BuildLevelLabels", [&] { BuildLevelLabels(m); });
    step("ReadConfig", [&] {
        p.session.ReadConfig();
        p.session.LoadMessagesForConfiguredLanguage();
    });
    step("MapExternalMemory", [&] { m.MapExternalMemory = 0; });
    step("InitInterface", [&] { p.bringUp.InitInterface(); });
    // A first start is one whose program folder keeps no autosaved show yet.
    bool firstStart = false;
    step("RestoreSession", [&] {
        // A second console starts where the first one stands now, unless it
        // left work of its own: also one started the first time, whose copy
        // may date from the first console's own start or from before its box.
        bool resumesOwnWork = false;
        if (!m.SessionFolder.empty() && FileExists(AutosavePath(m))) {
            resumesOwnWork = p.opener.gate().HoldsUnsavedWork(AutosavePath(m));
            if (!resumesOwnWork)
                p.session.SeedAutosave();
        }
        firstStart = !FileExists(AutosavePath(m));
        p.session.RestoreSession();
        // An older autosave may name its show by a path relative to where
        // that console ran: from now on the show is known by its whole path.
        m.ShowFileName = WholeShowPath(m.ShowFileName);
        // Not where the first console stands: the operator hears whose work this is.
        if (resumesOwnWork) {
            const std::string said =
                "The work a second console left in " + FolderForText(m.SessionFolder) + " on " +
                (FileExists(m.ShowFileName) ? m.ShowFileName : std::string("a show never saved")) +
                ", which no show file has, is back in this console";
            std::fprintf(stderr, "stagora: %s\n", said.c_str());
            sayLeftWork(said);
        }
        // The restored show names the file Save writes: the caption says so.
        p.fileMenu.RefreshMainCaption();
    });
    step("MapExternalMemoryAgain", [&] { m.MapExternalMemory = 0; });
    step("BuildReversePatch", [&] { BuildReversePatch(m); });
    step("WriteHandOffIni", [&] { handOffUnwritten_ = !p.session.WriteHandOffIni(1); });
    // The whole command line is one path, taken from where the console was started.
    const std::string named = WholeShowPath(commandLine);
    const bool namesShow = !commandLine.empty() && FileExists(named);
    step("OpenTodaysDayFile", [&] {
        if (m.SyncType != 11 && m.SyncType != 111)
            return;
        // A show named at start is the one that opens: the day's file before
        // it would only ask about the same work a second time.
        if (namesShow)
            return;
        // The day's file replaces the autosave as a show named at start does:
        // work the autosave holds beyond its own file is kept, or brought back.
        if (firstStart)
            p.dayFiles.OpenTodaysDayFile();
        else
            p.dayFiles.OpenTodaysDayFile(
                [this](const std::string& show) { OpenShowOverAutosave(WholeShowPath(show), false); });
    });
    step("LoadShowFile", [&] {
        // Without a name, a first start opens the demo show of the program
        // folder; every later start keeps the show the last run left in the autosave.
        if (!commandLine.empty() && !namesShow) {
            SayMissingNamedShow(named);
            return;
        }
        std::string show = named;
        if (show.empty() && !firstStart) {
            TakeShowFileSavedSince();
            return;
        }
        if (show.empty())
            show = FindInFolder(m.AppFolder, kDemoShowFileName);
        if (!FileExists(show))
            return;
        if (firstStart) {
            p.opener.LoadShowFile(show);
            p.opener.SayGateNote();
        } else
            OpenShowOverAutosave(show, true);
    });
    step("TakeUpLeftWork", [&] { TakeUpLeftWork(); });
    step("CountDownDate", [&] {
        if (m.CountDownDate.year == 0)
            m.CountDownDate = ports_.clock.now();
        const CivilDateTime& d = m.CountDownDate;
        m.CountDownSecondOfYear = (long(m.MonthStartDays[d.month]) + d.day - 1) * 86400L + d.hour * 3600L +
                                  d.minute * 60L + d.second;
    });
    step("RecentFiles", [&] { p.fileMenu.ShowRecentFiles(); });
    step("StartEngineTimers", [&] {
        if (m.MmTimerEngine == 1)
            p.crossfade.StartStepTimer();
        else
            p.crossfade.StartFormTimers();
    });
    step("LoadCurveProfiles", [&] { LoadCurveProfiles(m); });
    step("StartTime", [&] { m.StartTime = GeneralDateText(ports_.clock.now()); });
    step("ReadTouchPanelCommands", [&] { p.session.ReadTouchPanelCommands(); });
    step("LoadMpegCardDriver", [&] { p.mpegBoard.LoadMpegCardDriver(); });
}

namespace {

bool SameFile(const std::string& a, const std::string& b)
{
    std::error_code error;
    return std::filesystem::equivalent(a, b, error);
}

} // namespace

void Console::SayMissingNamedShow(const std::string& show)
{
    const std::string text = show + " does not exist: the console goes on with " + mem_->ShowFileName + ".";
    std::fprintf(stderr, "stagora: %s\n", text.c_str());
    if (Prompts* prompts = parts_->services.prompts)
        prompts->messageBox(text, brand.BrandTitle, MsgButtons::Ok, MsgIcon::Warning);
}

void Console::OpenShowOverAutosave(const std::string& show, bool named)
{
    ShowMemory& m = *mem_;
    Parts& p = *parts_;
    AutosaveJournal& journal = p.session.journal();
    ShowGate& gate = p.opener.gate();
    if (p.opener.RefusedAsNoShow(show))
        return;
    // One road at a time: no command replaces the show while this box stands.
    const ShowGate::Passage passage = gate.TakeRoad(named ? ShowRoad::AtWindow : ShowRoad::Unattended, show);
    if (!passage)
        return;
    const auto openAsSaved = [&] {
        if (p.opener.LoadShowFileLeavingAutosave(show) != ShowReadResult::NotText)
            journal.AutosaveSavedShow(p.opener.LastReadBytes());
    };
    // Work no show file holds: the autosave beside the file it names itself,
    // never beside the show about to open.
    if (!gate.AutosaveHoldsUnsavedWork()) {
        openAsSaved();
        return;
    }
    const std::string own = m.ShowFileName;
    const std::string kept = gate.KeptCopyPathFor(show);
    // Work that can be neither saved nor kept stays in memory: said in a box.
    const auto sayNotOpened = [&](const std::string& why) {
        const std::string text = show + " is not opened: " + why;
        std::fprintf(stderr, "stagora: %s\n", text.c_str());
        status_.setText(1, text);
        p.services.prompts->messageBox(text, brand.BrandTitle, MsgButtons::Ok, MsgIcon::Warning);
    };
    if (SameFile(own, show)) {
        const bool copied = gate.KeepAutosaveAs(kept);
        const std::string keptWords =
            copied ? "Either way the autosave as it was is kept as " + kept + "."
                   : "The autosave as it was could not be kept (" + gate.WhyNotKept(kept) +
                         "): with No the show stays as it is.";
        const std::string since =
            gate.ShowFileSavedSince()
                ? " They were made on an older state of it: another console or program saved it since, and a Save "
                  "asks before writing over that."
                : "";
        const std::optional<bool> answer =
            AskYesNo(*p.services.prompts,
                     "The autosave holds changes to " + show + " that were never saved in that file." + since +
                     "\r\r"
                     "Yes: bring these changes back.\r"
                     "No: open " + show + " as it was last saved.\r\r" + keptWords,
                     brand.BrandTitle);
        // Escape, or a box the exit closed (a signal, the session's end), is no
        // answer: nothing is thrown away. The restored show stays as it is.
        if (answer != false || exitAsked_)
            return;
        if (copied)
            openAsSaved();
        else
            sayNotOpened("its changes could be neither saved nor kept (" + gate.WhyNotKept(kept) +
                         "). They stay in memory: save the show.");
        return;
    }
    const std::string ownName = FileExists(own) ? own : "a show never saved (" + own + ")";
    const auto keep = [&] {
        if (!gate.KeepAutosaveAs(kept)) {
            sayNotOpened("the work on " + ownName + " that no show file holds could not be kept (" +
                         gate.WhyNotKept(kept) + "). It stays in memory: save it.");
            return false;
        }
        const std::string said = "the work on " + ownName + " that no show file held is kept as " + kept;
        std::fprintf(stderr, "stagora: %s\n", said.c_str());
        // Said again once the start is through, where the show clock leaves it.
        keptAtStartNote_ = "The w" + said.substr(5);
        status_.setText(NotePanel(m.SyncType), keptAtStartNote_);
        return true;
    };
    if (!named) {
        // The calendar's choice, not an operator's: the work is kept and said.
        if (keep())
            openAsSaved();
        return;
    }
    // Known before asking: the No the box offers is one that can be kept.
    const bool keepable = gate.CanKeepAs(kept);
    const std::string keptWords = keepable ? "With No the autosave is kept as " + kept + "."
                                           : "No copy of the autosave can be kept (" + gate.WhyNotKept(kept) +
                                                 "): with No, " + show + " is not opened.";
    const MsgResult answer = p.services.prompts->messageBox(
        "The autosave holds work on " + ownName + " that no show file has.\r\r"
        "Yes: save it" + (FileExists(own) && !gate.IsConsoleOwnFile(own) ? " in " + own : std::string(" in a file")) +
        ", then open " + show + ".\r"
        "No: open " + show + " without it.\r"
        "Cancel: go on with " + ownName + "; " + show + " is not opened.\r\r" + keptWords,
        brand.BrandTitle, MsgButtons::YesNoCancel, MsgIcon::Warning);
    // A box the exit closed is no answer: the autosave stays as it is.
    if (exitAsked_ || (answer != MsgResult::Yes && answer != MsgResult::No))
        return;
    if (answer == MsgResult::Yes && !p.fileMenu.SaveShowBefore(show)) {
        // Said again once the start is through: what it shows later would hide it.
        const std::string text =
            show + " is not opened: the work on " + ownName + " is not saved" +
            (gate.ShowFileSavedSince()
                 ? " (" + own + " was saved by another console or program since, and is left as it is)"
                 : std::string()) +
            ".";
        std::fprintf(stderr, "stagora: %s\n", text.c_str());
        sayLeftWork(text);
        return;
    }
    if (answer == MsgResult::No && !keepable) {
        // The box said so: logged, not said in a second box.
        const std::string text = show + " is not opened: the work on " + ownName +
                                 " that no show file holds could not be kept (" + gate.WhyNotKept(kept) + ").";
        std::fprintf(stderr, "stagora: %s\n", text.c_str());
        status_.setText(1, text);
        return;
    }
    if (answer == MsgResult::No && !keep())
        return;
    openAsSaved();
}

void Console::TakeShowFileSavedSince()
{
    Parts& p = *parts_;
    ShowGate& gate = p.opener.gate();
    if (!gate.ShowFileSavedSince())
        return;
    const std::string show = mem_->ShowFileName;
    std::string said;
    if (gate.AutosaveHoldsUnsavedWork()) {
        said = "The autosave holds changes to an older state of " + show +
               ", which another console or program saved since: a Save asks before writing over it";
    } else {
        // Nothing of this console's own: the show is the file as it stands.
        const ShowGate::Passage passage = gate.TakeRoad(ShowRoad::Unattended, show);
        if (!passage || p.opener.LoadShowFileLeavingAutosave(show) == ShowReadResult::NotText)
            return;
        p.session.journal().AutosaveSavedShow(p.opener.LastReadBytes());
        said = show + " was saved by another console or program since this console last had it: it is opened as it "
                      "is now";
    }
    std::fprintf(stderr, "stagora: %s\n", said.c_str());
    sayLeftWork(said);
}

void Console::TakeUpLeftWork()
{
    const ShowMemory& m = *mem_;
    // A second console leaves the folders of the others alone.
    if (!m.SessionFolder.empty())
        return;
    ShowGate& gate = parts_->opener.gate();
    for (const auto& left : LeftConsoleFolder::TakeAll(m.AppFolder)) {
        const std::string autosave = left->Autosave();
        // What it started from is the first console's, in the program folder
        // already; what the first console saved since is no work of its.
        const bool work = gate.HoldsUnsavedWork(autosave);
        const std::string show = left->AutosaveShowName();
        if (!work || BringBackOrKeepLeftWork(autosave, FileExists(show) ? show : "a show never saved"))
            left->Empty();
    }
}

bool Console::BringBackOrKeepLeftWork(const std::string& autosave, const std::string& work)
{
    const ShowMemory& m = *mem_;
    ShowGate& gate = parts_->opener.gate();
    Prompts* prompts = parts_->services.prompts;
    std::optional<bool> answer;
    if (prompts && !exitAsked_) {
        // One road at a time: no command replaces the show while this box stands.
        const ShowGate::Passage road = gate.TakeRoad(ShowRoad::AtWindow, autosave);
        const std::string current =
            FileExists(m.ShowFileName) ? m.ShowFileName : "the show in memory (" + m.ShowFileName + ")";
        const std::string kept = gate.KeptCopyPathForFile(autosave, autosave);
        std::string left;
        const bool keepable = ReadWholeFile(autosave, left) && CouldBeWritten(kept, left);
        if (road)
            answer = AskYesNo(*prompts,
                              "A second console on this folder left work on " + work + " that no show file has: " +
                                  autosave + ".\r\rYes: bring it back now, in place of " + current +
                                  ".\rNo: go on with " + current +
                                  (keepable ? "; the work is kept as " + kept : "; the work stays in " + autosave) +
                                  ".",
                              brand.BrandTitle, MsgIcon::Warning);
    }
    // A box the exit closed is no answer: the work is kept.
    if (answer == true && !exitAsked_ && BringBackLeftWork(autosave, "the work a second console left on " + work)) {
        sayLeftWork("The work a second console left on " + work + " is back");
        return true;
    }
    const std::string kept = gate.KeptCopyPathForFile(autosave, autosave);
    std::string bytes;
    // A kept copy is read whole when opened: a store cut short stays out of it.
    const bool copied = !kept.empty() && ReadWholeFile(autosave, bytes) &&
                        WriteFileAtomically(kept, std::string(WholeJournalPart(bytes)));
    const std::string said = "The work a second console left on " + work +
                             (copied ? " that no show file held is kept as " + kept
                                     : " that no show file holds could not be kept in the program folder (" +
                                           gate.WhyNotKept(kept) + "): it stays in " + autosave);
    std::fprintf(stderr, "stagora: %s\n", said.c_str());
    sayLeftWork(said);
    return copied;
}

void Console::sayLeftWork(const std::string& said)
{
    leftWorkNote_ += (leftWorkNote_.empty() ? "" : "; ") + said;
}

bool Console::BringBackLeftWork(const std::string& autosave, const std::string& shown)
{
    ShowMemory& m = *mem_;
    Parts& p = *parts_;
    // The show in memory passes the gate as at any open: its own work is
    // saved or kept, or the operator stays with it. Its question names the
    // show the work was on, not the file that carries it.
    ShowGate& gate = p.opener.gate();
    const ShowGate::Passage passage =
        gate.Pass(ShowRoad::AtWindow, autosave, gate.TakeRoad(ShowRoad::AtWindow, autosave), shown);
    if (!passage)
        return false;
    // Taken up as this console's own autosave, as if it had left it.
    std::string bytes;
    if (!ReadWholeFile(autosave, bytes) || !WriteFileAtomically(AutosavePath(m), bytes))
        return false;
    p.opener.ClearShow();
    p.session.RestoreSession();
    m.ShowFileName = WholeShowPath(m.ShowFileName);
    p.fileMenu.RefreshMainCaption();
    return true;
}

void Console::FaderScreenLoad(const std::string& commandLine)
{
    Parts& p = *parts_;
    StartUp(commandLine);
    step("RefreshCueLists", [&] {
        p.cues.RefreshCueLists();
        // The show read at start (autosave, day file or command line) has no
        // current cue: its first cue waits in Preset B for GO, while Preset A
        // keeps the levels restored from the backup.
        p.cues.PutListedCuesOnStage();
        // The status panels name the cues, not the show loading that came before.
        p.cues.ShowCueStatus();
    });
    step("NumberFaders", [&] {
        p.desk.NumberFaders();
        p.selection.ShowSelection();
    });
    step("livellogr", [&] {
        p.desk.livellogr();
        p.desk.livellogrB();
    });
    step("manda", [&] { p.desk.manda(); });
    step("aggiornacomboscanners", [&] { p.fixtureList.aggiornacomboscanners(); });
    step("StartCompanions", [&] { p.menus.StartCompanionsAtLoad(); });
    step("ReportConfigFault", [&] {
        // Said where the operator looks and in the log: the settings are not the saved ones.
        const std::string& fault = p.session.ConfigReadFault();
        if (fault.empty())
            return;
        status_.setText(1, fault);
        std::fprintf(stderr, "stagora: %s\n", fault.c_str());
    });
    step("ReportCutAutosave", [&] {
        // The store the console was making as it stopped is not back: said.
        const std::string& cut = p.session.journal().CutSectionNote();
        if (cut.empty())
            return;
        status_.setText(1, cut);
        std::fprintf(stderr, "stagora: %s\n", cut.c_str());
    });
    // Said last, where the operator looks: what the show's opening wrote
    // in the status bar came before.
    step("ReportInterface", [&] {
        if (const std::string& notice = p.bringUp.AbsentNotice(); !notice.empty())
            status_.setText(1, notice);
    });
    // Where the show clock leaves them: the operator must be able to read them.
    step("ReportLeftWork", [&] {
        const std::string note =
            keptAtStartNote_ + (keptAtStartNote_.empty() || leftWorkNote_.empty() ? "" : "; ") + leftWorkNote_;
        if (!note.empty())
            status_.setText(NotePanel(mem_->SyncType), note);
    });
    step("ReportHandOff", [&] {
        if (handOffUnwritten_)
            SayHandOffNotWritten(true);
    });
    step("ReportMessageLayer", [&] {
        // Companion programs find no inbox: the operator hears it once.
        if (messageLayerFault_.empty())
            return;
        status_.setText(1, messageLayerFault_);
        std::fprintf(stderr, "stagora: %s\n", messageLayerFault_.c_str());
    });
}

void Console::FaderScreenActivate()
{
    Parts& p = *parts_;
    p.desk.UpdatePageButton();
    // A stored master below full starts the show in blackout: that belongs to
    // the first showing only, or coming back from another window would black
    // out a stage the operator had mastered down by hand.
    if (!activatedOnce_)
        p.desk.mastervalue();
    else
        p.desk.ShowMaster();
    p.desk.manda();
    p.desk.livellogr();
    // A start the exit overtook (a signal while one of its boxes stood) sets
    // no input going and puts no cue on stage: the exit road follows at once.
    if (exitAsked_)
        return;
    p.sync.ReapplySyncMode();
    p.joystick.StartAtActivation();
    // Starting the first cue by itself belongs to the first activation only:
    // the fader screen is activated again each time the operator comes back
    // from another window, and that must not throw the show back to cue 1.
    if (activatedOnce_)
        return;
    activatedOnce_ = true;
    if (mem_->AutoStartCrossfade == 1)
        StartFirstCue();
}

void Console::MainWindowActivate()
{
    if (!activatedOnce_ || exitAsked_)
        return;
    parts_->sync.ReapplySyncMode();
}

void Console::StartFirstCue()
{
    Parts& p = *parts_;
    if (p.cues.Combo2().lines.empty())
        return;
    p.cues.SelectNextCueEntry(0);
    p.crossfade.GoCrossfade();
}

} // namespace stagora
