/*
 * Runs the panel of eight chasers as plain control objects: start cues, intervals and flags live
 * in mem_, while engine_ does the stepping. A user action typically reads or asks for a value
 * through prompts_, writes it to mem_ and then sets the captions from what was stored. The end of
 * a sequence is not stored; it is worked out from the cue links, so a change to start cues or
 * links has to be followed by RefreshLink. The engine's step thread shares the random flags, cue
 * times and running state, hence the OutputLock around them. ChaserStatusTick copies the running
 * state out to write the status lines.
 */
#include "dmx/desk/ChaserPanel.h"

#include "dmx/engine/ChaserEngine.h"
#include "dmx/engine/CrossfadeViews.h"
#include "dmx/engine/CueStore.h"
#include "dmx/engine/DragCodes.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/TextUtil.h"

#include <array>
#include <cstdio>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace stagora {

namespace {
const char* const kHelpLine = "List of recorded Cues, click on a Cue and drag it on a Chaser button";

// Takes off one blank at most, so that a number's text can follow a slash directly in the status
// lines.
std::string WithoutLeadingBlank(std::string text)
{
    if (!text.empty() && text.front() == ' ')
        text.erase(0, 1);
    return text;
}
} // namespace

chas::chas(ShowMemory& mem, ChaserEngine& engine, Prompts& prompts, ConsoleViews& views)
    : mem_(mem), engine_(engine), prompts_(prompts), views_(views)
{
    Label1.setCaption(kHelpLine);
    Check1.onClick = [this] { mem_.ChaserSendCommand = Check1.value() ? 1 : 0; };
    // The step thread reads the hold and random flags under the send lock.
    Check4.onClick = [this] {
        std::lock_guard lock(mem_.OutputLock);
        mem_.ChaserHoldOnFollowOn = Check4.value() ? 1 : 0;
    };
    Check5.onClick = [this] {
        engine_.RadioMode = Check5.value();
        // Switching radio mode on stops and clears all chasers, so none started under the other
        // mode runs on; switching it off leaves them running. The engine's flag is already set by
        // then.
        if (Check5.value())
            ChaserPanelCommand(2);
    };
    // Index 0 of the nine-element arrays stays unused, so a control's index is the chaser's
    // number.
    for (int n = 1; n <= 8; ++n) {
        const std::size_t i = std::size_t(n);
        Command4[i].setCaption("Start From Cue");
        Command2[i].setCaption("Until Cue:");
        Command3[i].setCaption("Start");
        Command5[i].setCaption("Interval");
        Label2[i].setCaption("On stage Cue N.");
        // This replaces the whole slider object, so it has to come before onChange is attached;
        // the other way round the handler would be lost.
        VScroll1[i] = SliderControl(0, 255, 0);
        VScroll1[i].onChange = [this, n](int value) {
            // A move that only shows the interval held leaves its text as
            // written ("2.55", "FADE 3"), so opening a show never rewrites it.
            if (!showingInterval_)
                mem_.ChaserInterval[n] = StrForm(value / 10.0);
            // Reads ChaserInterval, so it must follow the line that may rewrite it. Position 25
            // stands for 2.5 seconds; position 0 is announced as a fading chaser.
            Command5[std::size_t(n)].setCaption(value > 0 ? "Interval Secs. : " + mem_.ChaserInterval[n]
                                                           : "Interval 0: FADE");
        };
        Check2[i].onClick = [this, n] {
            std::lock_guard lock(mem_.OutputLock);
            mem_.ChaserTimeRandom[n] = Check2[std::size_t(n)].value() ? 1 : 0;
        };
        Check3[i].onClick = [this, n] {
            std::lock_guard lock(mem_.OutputLock);
            mem_.ChaserCueRandom[n] = Check3[std::size_t(n)].value() ? 1 : 0;
        };
    }
}

bool chas::ask(const std::string& text, const std::string& title, MsgIcon icon)
{
    // Whatever comes back other than Yes counts as a refusal, so callers can simply return on
    // false.
    return prompts_.messageBox(text, title, MsgButtons::YesNo, icon) == MsgResult::Yes;
}

// Looks the cue up by its number at every call. The show data holds the number as text and not an
// index, so adding or deleting cues leaves no outdated index behind.
int chas::startIndex(int n) const { return CueIndexOfNumber(mem_, LeadingNumber(mem_.ChaserFromCue[n])); }

// The first cue from the start cue (the first cue when it is not stored)
// that links onward; without one, the sequence ends with the last cue.
int chas::sequenceEnd(int n) const
{
    // With the start cue at index 3 of 10 and links in cues 2 and 6, the result is 6: the link in
    // cue 2 lies before the start and is not looked at. Link texts without a positive number do
    // not end the sequence.
    for (int k = std::max(startIndex(n), 1); k <= mem_.CueCount; ++k)
        if (LeadingNumber(mem_.CueStrings(2, k)) > 0)
            return k;
    return mem_.CueCount;
}

// Holds because aggiornadelete adds one row per stored cue in index order: row 0 is cue 1, and no
// selection (-1) gives 0.
int chas::listedCue() const { return Combo10.listIndex() + 1; }

void chas::Load()
{
    Check5.setValue(false);
    aggiornadelete();
    RefreshChaserForm();
}

void chas::aggiornadelete()
{
    // The window redraws the list once it is whole, not at every line:
    // line by line, a long show made the refill quadratic.
    const std::function<void()> view = std::exchange(Combo10.onView, nullptr);
    Combo10.clear();
    for (int k = 1; k <= mem_.CueCount; ++k)
        Combo10.addItem(CueListLine(mem_, k));
    // The callback must be back in place before the single redraw below, or later changes to the
    // list would no longer reach the window.
    Combo10.onView = view;
    if (view)
        view();
}

void chas::RefreshLink()
{
    for (int n = 1; n <= 8; ++n) {
        // Without a start cue there is no sequence to name, so the caption keeps what it had.
        if (mem_.ChaserFromCue[n].empty())
            continue;
        Command2[std::size_t(n)].setCaption("Until Cue: " + StrForm(mem_.CueNumbers[sequenceEnd(n)]));
    }
}

void chas::showCaptions(int n)
{
    // Shows both texts as they are stored, so a fading chaser's interval appears with its "FADE"
    // prefix.
    Command4[std::size_t(n)].setCaption("Start from Cue: " + mem_.ChaserFromCue[n]);
    Command5[std::size_t(n)].setCaption("Interval Secs. : " + mem_.ChaserInterval[n]);
}

void chas::showStopped(int n)
{
    Command3[std::size_t(n)].setCaption("Start");
    Label2[std::size_t(n)].setCaption("Chaser Stopped");
    Label4[std::size_t(n)].setCaption("");
}

void chas::setSliderFromInterval(int n)
{
    const double tenths = LeadingNumber(mem_.ChaserInterval[n]) * 10;
    // A product outside the slider's range leaves it where it is.
    if (tenths < 256) {
        // The flag covers just this move: the slider's handler still updates the caption but keeps
        // the stored text. An interval of 7.26 puts the slider at 73, and without the flag the
        // text would become 7.3.
        showingInterval_ = true;
        VScroll1[std::size_t(n)].setValue(int(RoundHalfEven(tenths)));
        showingInterval_ = false;
    }
}

void chas::RefreshChaserForm()
{
    Check1.setValue(mem_.ChaserSendCommand == 1);
    Check4.setValue(mem_.ChaserHoldOnFollowOn == 1);
    Label1.setCaption(kHelpLine);
    for (int n = 1; n <= 8; ++n) {
        const std::size_t i = std::size_t(n);
        // Blanked for every chaser first; the RefreshLink after the loop fills in those that have
        // a start cue.
        Command2[i].setCaption("Until Cue: ");
        showCaptions(n);
        Check2[i].setValue(mem_.ChaserTimeRandom[n] != 0);
        Check3[i].setValue(mem_.ChaserCueRandom[n] != 0);
        // Comes after showCaptions because moving the slider can set the interval caption again,
        // with its own wording for position 0.
        setSliderFromInterval(n);
        // A value of -1 means running. A running chaser's status lines are left alone here, since
        // ChaserStatusTick writes them.
        if (mem_.ChaserRunning[n] == -1)
            Command3[i].setCaption("Stop");
        else
            showStopped(n);
    }
    RefreshLink();
}

void chas::ToggleChaser(int n)
{
    // Hands the box's present state to the engine before the toggle, so the engine acts on what
    // the panel shows even if the box was set by code and not by a click.
    engine_.RadioMode = Check5.value();
    engine_.ToggleChaser(n);
}

void chas::ShowRunning(int n, bool running)
{
    // The engine's number is used as an array index below, so anything outside 1 to 8 is dropped.
    if (n < 1 || n > 8)
        return;
    // Only the button changes on a start; the next ChaserStatusTick fills in the status lines.
    if (running)
        Command3[std::size_t(n)].setCaption("Stop");
    else
        showStopped(n);
}

// The three valid commands all stop the chasers and then share the loop at the end, which shows
// all eight as stopped. Any other index returns before that loop and leaves the panel as it was.
void chas::ChaserPanelCommand(int index)
{
    if (index == 0) {
        aggiornadelete();
        RefreshChaserForm();
        engine_.StopAllKeepingLevels();
    } else if (index == 1) {
        const std::string title = "Warning this will erase ALL selected Chaser Values";
        if (!ask("Do you really want to erase one or more Chaser Values?\rAll Values for selected Chasers will be lost",
                 title, MsgIcon::Warning))
            return;
        // Nothing is changed until both numbers are entered and the second question is answered
        // with Yes; cancelling on the way leaves the chasers running.
        const auto first =
            prompts_.inputBox("Input the number of first chaser to erase", "Erase one or more chasers", "1");
        if (!first)
            return;
        const auto last =
            prompts_.inputBox("Input the number of last chaser to erase", "Erase one or more chasers", "8");
        if (!last)
            return;
        if (!ask("Are you really sure to erase From Chaser n." + *first + " to Chaser n." + *last + " ?", title,
                 MsgIcon::Warning))
            return;
        // Answers are rounded and then held to 1 to 8 by the loop: "3" and "12" erase chasers 3 to
        // 8, "0" and "2" erase 1 and 2, and a first number above the last erases none.
        const long long from = RoundHalfEven(LeadingNumber(*first)), to = RoundHalfEven(LeadingNumber(*last));
        for (long long n = std::max(from, 1LL); n <= to && n <= 8; ++n) {
            mem_.ChaserFromCue[n].clear();
            mem_.ChaserInterval[n].clear();
            {
                // Held only for the values the step thread reads, and released again before the
                // caption is set.
                std::lock_guard lock(mem_.OutputLock);
                mem_.ChaserCueRandom[n] = 0;
                mem_.ChaserTimeRandom[n] = 0;
                mem_.ChaserFadeSteps[n] = 0;
            }
            Command2[std::size_t(n)].setCaption("Until Cue: ");
        }
        engine_.StopAllKeepingLevels();
    } else if (index == 2) {
        engine_.StopAndClearAllChasers();
    } else {
        return;
    }
    // Covers all eight and not just the erased ones, because every command above stopped them all.
    // It also replaces the "Stop" captions RefreshChaserForm may have set before the engine was
    // stopped.
    for (int n = 1; n <= 8; ++n) {
        showCaptions(n);
        showStopped(n);
    }
}

// Only notes where the drag began; the drop handlers take the cue itself from the list's
// selection.
void chas::CueListClick() { mem_.DragSource = DragCode::ChaserPanelCue; }

void chas::DropOnStartCue(int n)
{
    if (n < 1 || n > 8)
        return;
    // The number is kept as text with a decimal point, since LeadingNumber would stop at a comma
    // and find another cue.
    std::string text = StrForm(mem_.CueNumbers[listedCue()]);
    mem_.ChaserFromCue[n] = CommaToPeriod(text);
    Command4[std::size_t(n)].setCaption("Start from Cue: " + mem_.ChaserFromCue[n]);
    RefreshLink();
}

void chas::StartCueClick(int n)
{
    if (n < 1 || n > 8)
        return;
    std::optional<std::string> asked = prompts_.inputBox("From which Cue do you want to start Chaser" + StrForm(n),
                                                         "Input Value", mem_.ChaserFromCue[n]);
    if (!asked)
        return;
    std::string& answer = *asked;
    EnforceDecimalPoint(answer, &prompts_);
    const double number = LeadingNumber(answer);
    // Checked before anything is stored, so a start cue typed here was in the show at that moment.
    if (CueIndexOfNumber(mem_, number) <= 0) {
        // Named, so the operator sees which number missed; the panel stays as it was.
        std::string text = "Cue " + TrimBlanks(StrForm(number)) + " does not exist.";
        if (!mem_.Messages[25].empty())
            text += "\r" + mem_.Messages[25];
        prompts_.messageBox(text, mem_.Messages[26], MsgButtons::Ok, MsgIcon::Warning);
        return;
    }
    mem_.ChaserFromCue[n] = answer;
    showCaptions(n);
    Label2[std::size_t(n)].setCaption("Chaser on Stop");
    RefreshLink();
}

// Writes no link itself: a Yes opens the cue editor, provided its hook is set, and the link is
// made there.
void chas::UntilCueClick(int)
{
    if (ask("To make a loop for your Chaser, \ryou have to put a link to the first Cue number at the last Cue of the "
            "sequence\r\rBe sure to uderstand the Link mechanism, \rreading the Chaser example in the Help on line "
            "(Chaser section)",
            "Do you want to show the Cue Edit Window now to make a link?") &&
        ShowCueEditor)
        ShowCueEditor();
}

void chas::DropOnUntilCue(int n)
{
    if (n < 1 || n > 8)
        return;
    if (!ask("To make a loop for your Chaser, you must put a link to the first Cue No. in the last Cue in the Chase"
             "\r\rTo uderstand the Link mechanism, read the Chaser section  Help On-Line\r\rDo you want put a link "
             "anyway?",
             "Warning you are going to put a link in your sequence", MsgIcon::Warning))
        return;
    // With the start cue at index 2, a drop on cue 6 and an older link in cue 4, cue 6 gets the
    // link to the start cue, cue 4 loses its own, and both are journaled. sequenceEnd then finds
    // cue 6.
    const int dropped = listedCue();
    mem_.CueStrings(2, dropped) = mem_.ChaserFromCue[n];
    std::vector<int> linked;
    if (dropped >= 1)
        linked.push_back(dropped);
    // The dropped cue's link is the first the chaser meets.
    for (int k = std::max(startIndex(n), 1); k < dropped; ++k)
        if (!mem_.CueStrings(2, k).empty()) {
            mem_.CueStrings(2, k).clear();
            linked.push_back(k);
        }
    // Must follow both the new link and the clearing, because sequenceEnd stops at the first link
    // it meets. All chasers are refreshed, as they may share these cues.
    RefreshLink();
    // Cue links reach the autosave at once, as the cue editor's do.
    JournalChangedCues(views_, linked);
}

void chas::IntervalClick(int n)
{
    if (n < 1 || n > 8)
        return;
    const std::string prompt = "Enter interval for Chaser" + StrForm(n) +
                               " in Seconds (0.7 = 0.7 Seconds)\r\rFor a Crossfading Chase following Cue timing "
                               "Enter 0 (zero) ";
    // A fading chaser's "FADE 3" is offered as "3", so the operator edits the number alone; the
    // prefix is put back below if fading is chosen again.
    std::string offered = mem_.ChaserInterval[n];
    if (ToUpperAscii(offered.substr(0, 4)) == "FADE" && offered.size() > 5)
        offered.erase(0, 5);
    const std::optional<std::string> asked = prompts_.inputBox(prompt, "Input Value", offered);
    if (!asked)
        return;
    // A comma would stop the value at it: "0,5" would read as 0, a fading chaser.
    std::string answer = *asked;
    EnforceDecimalPoint(answer, &prompts_);
    // The new interval is stored before the questions, so the old text is kept to put back.
    const std::string before = mem_.ChaserInterval[n];
    mem_.ChaserInterval[n] = answer;
    const auto fading = AskYesNo(prompts_, "Do you want this Chaser fading?", "Select Chaser Fade or Snap");
    // A No to fading is still an answer and passes on as a snap chaser. Only a Yes leads to the
    // second question, and an unanswered box gives an empty result.
    const auto sure = fading.value_or(false) ? AskYesNo(prompts_,
                                                        "Selecting Fade will change the time of all Cues contained "
                                                        "in your Chasers\rContinue anyway ?",
                                                        "Warning", MsgIcon::Warning)
                                             : fading;
    // Either question left unanswered takes the interval back.
    if (!sure) {
        mem_.ChaserInterval[n] = before;
        return;
    }
    if (*fading) {
        if (!*sure)
            return;
        // The range must be worked out before the times are written. For a sequence from cue 2 to
        // cue 5 and an answer of 3, cues 2 to 5 get 3 seconds in both times and the interval
        // becomes "FADE 3". An answer of 0 leaves the cues' own times in force.
        const int s = std::max(startIndex(n), 1), e = sequenceEnd(n);
        const double v = LeadingNumber(answer);
        {
            std::lock_guard lock(mem_.OutputLock);
            if (v > 0)
                for (int k = s; k <= e; ++k) {
                    mem_.CueTimes(1, k) = v;
                    mem_.CueTimes(2, k) = v;
                }
            mem_.ChaserInterval[n] = "FADE " + answer;
        }
        // The list shows each cue's times: the new ones at once.
        if (v > 0) {
            aggiornadelete();
            std::vector<int> timed;
            for (int k = s; k <= e; ++k)
                timed.push_back(k);
            // Journals exactly the cues whose times were written, after the lock has been
            // released.
            JournalChangedCues(views_, timed);
        }
    }
    Command5[std::size_t(n)].setCaption("Interval Secs. : " + mem_.ChaserInterval[n]);
    const double tenths = LeadingNumber(mem_.ChaserInterval[n]) * 10;
    // An interval of 30 seconds gives 300 tenths, beyond the slider's 255, so the slider stays
    // where it is and only the caption tells the value.
    if (tenths > 0 && tenths < 256)
        VScroll1[std::size_t(n)].setValue(int(RoundHalfEven(tenths)));
}

void chas::StatusLineClick(int n) { engine_.ClearChaserLayer(n); }

void chas::ChaserStatusTick()
{
    // The step thread moves the chasers under the send lock: take one
    // consistent view of them, and build the texts after letting go.
    struct Shown {
        bool running;
        int current, next;
        long fadeStep;
    };
    std::array<Shown, 9> shown{};
    {
        std::lock_guard lock(mem_.OutputLock);
        for (int n = 1; n <= 8; ++n)
            shown[std::size_t(n)] = {mem_.ChaserRunning[n] == -1, mem_.ChaserCurrentCue[n], mem_.ChaserNextCue[n],
                                     long(mem_.ChaserFadeStep[n])};
    }
    for (int n = 1; n <= 8; ++n) {
        const Shown& s = shown[std::size_t(n)];
        // Leaves the texts of a stopped chaser alone, so "Chaser Stopped" stays readable between
        // ticks.
        if (!s.running)
            continue;
        const int current = s.current, next = s.next;
        // The fade step counts ticks, so this is the time spent in the fade. With 12 ticks of 0.1
        // seconds and 3 seconds on the next cue, the current cue shows 1.8 of 3 left and the next
        // cue 1.2 of 3 done.
        const double x = s.fadeStep * mem_.ChaserTickSeconds;
        // Both lines count against the incoming cue's time, so the outgoing cue reaches zero just
        // as the incoming one is complete.
        const double T = mem_.CueTimes(1, next);
        const std::string total = "/" + WithoutLeadingBlank(StrForm(T));
        Label2[std::size_t(n)].setCaption("Out " + OneDecimal(T - x) + total + " Cue " + StrForm(mem_.CueNumbers[current]));
        Label4[std::size_t(n)].setCaption("In " + OneDecimal(x) + total + "  Cue " + StrForm(mem_.CueNumbers[next]));
    }
}

} // namespace stagora
