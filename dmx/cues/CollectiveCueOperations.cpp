#include "dmx/cues/CollectiveCueOperations.h"

#include "dmx/cues/CueEdit.h"
#include "dmx/engine/CrossfadeViews.h"
#include "dmx/engine/CueStore.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/StatusPanels.h"
#include "dmx/engine/StepHold.h"
#include "dmx/engine/TextUtil.h"
#include "dmx/engine/WindowUnits.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace stagora {

namespace {

// Level arithmetic on cues ends within 0..255.
Integer LimitLevel(long long v) { return Integer(std::clamp<long long>(v, 0, 255)); }
Integer RoundedLevel(double v) { return LimitLevel(RoundHalfEven(v)); }

} // namespace

CollectiveCueOperations::CollectiveCueOperations(ShowMemory& mem, CueStore& cues, CueEdit& edit, Prompts& prompts,
                                                 Rng& rng, StatusPanels& status, ConsoleViews& views)
    : mem_(mem), cues_(cues), edit_(edit), prompts_(prompts), rng_(rng), status_(status), views_(views)
{
}

const char* CollectiveCueOperations::Caption(int index)
{
    static const char* const kCaptions[kEntries] = {
        "New Channel Level in all selected Cues",
        "Percentage adjustment for a Channel in all selected Cues",
        "Set/Reset Threshold for Channels in all selected Cues",
        "Add one or more Cues to all selected Cues",
        "Time-In/Out for all selected Cues",
        "Follow-On time for all selected Cues",
        "Additional Channel level change for all selected Cues",
        "Delete all selected Cues",
        "Keep Pan/Tilt values only for intelligent Fixtures in all selected Cues",
        "Recalibrate Intelligent Fixture position in all selected Cues",
        "Add Offset value to all selected Cue numbers",
        "Copy and add Offset value to all selected Cue numbers",
        "Add Offset value to Window position (Top Left Width Height) in the Screenola software for all selected "
        "Cue numbers",
        "Copy Channel Levels to Other Channel Num. in all selected Cues",
    };
    return index >= 0 && index < kEntries ? kCaptions[index] : "";
}

void CollectiveCueOperations::RunCollectiveCueOperation(int index)
{
    // Every entry works on the selected cues: with none, it asks nothing and
    // changes nothing, and says why.
    if (index >= 0 && index < kEntries && edit_.NothingSelected()) {
        prompts_.messageBox(std::string("No Cue is selected: nothing has been changed.\r") +
                                "Choose the Cues to modify with the selection buttons first.",
                            "Global modifications", MsgButtons::Ok, MsgIcon::Warning);
        return;
    }
    switch (index) {
    case 0: newLevel(); break;
    case 1:
        changeChannel("Enter percentage value of modification (e.g. +30,-30)",
                      [](double L, double p) { return L / 100 * p + L; });
        break;
    case 2: threshold(); break;
    case 3: addCues(); break;
    case 4: times(); break;
    case 5: followOn(); break;
    case 6:
        changeChannel("Enter value to add (ex. +20 , -20)", [](double L, double v) { return v * 2.55 + L; });
        break;
    case 7: deleteSelected(); break;
    case 8: keepPanTilt(); break;
    case 9: recalibrate(); break;
    case 10: offsetNumbers(true); break;
    case 11: offsetNumbers(false); break;
    case 12: presentationOffsets(); break;
    case 13: copyChannels(); break;
    default: break;
    }
    // Each operation ends its run before its closing box; one that stops
    // after a change without that box still has its changes written.
    endRun();
}

// ---- Shared steps ----

std::string CollectiveCueOperations::message(int n) const { return static_cast<const ShowMemory&>(mem_).Messages[n]; }

std::optional<double> CollectiveCueOperations::askValue(const std::string& prompt, const std::string& title,
                                                        const std::string& initial)
{
    const auto answer = prompts_.inputBox(prompt, title, initial);
    if (!answer)
        return std::nullopt;
    return LeadingNumber(*answer);
}

bool CollectiveCueOperations::yes(const std::string& text, const std::string& title, bool warningIcon)
{
    return prompts_.messageBox(text, title, MsgButtons::YesNo, warningIcon ? MsgIcon::Warning : MsgIcon::None) ==
           MsgResult::Yes;
}

void CollectiveCueOperations::busy(bool on)
{
    if (on == busy_)
        return;
    busy_ = on;
    if (ShowBusy)
        ShowBusy(on);
}

void CollectiveCueOperations::beginRun()
{
    if (!run_)
        run_.emplace(views_);
}

void CollectiveCueOperations::endRun()
{
    if (run_) {
        busy(true);
        run_.reset();
    }
    busy(false);
}

void CollectiveCueOperations::journal(const std::vector<int>& cues)
{
    for (int k : cues)
        cues_.JournalCue(k);
}

void CollectiveCueOperations::done()
{
    endRun();
    prompts_.messageBox("Done", "Global modifications", MsgButtons::Ok, MsgIcon::None);
}

void CollectiveCueOperations::levelsChanged()
{
    // Preset B, off stage, shows the next cue as it reads now.
    cues_.RefreshCueLists();
    done();
}

std::vector<int> CollectiveCueOperations::selectedCues() const
{
    std::vector<int> cues;
    for (int k = 1; k <= mem_.CueCount; ++k)
        if (edit_.IsCueSelected(k))
            cues.push_back(k);
    return cues;
}

void CollectiveCueOperations::changeSelectedCues(const std::function<void(int)>& change)
{
    const std::vector<int> cues = selectedCues();
    beginRun();
    // The chasers' step reads the cues.
    {
        const StepHold hold(mem_);
        for (int k : cues)
            change(k);
    }
    journal(cues);
}

std::optional<long> CollectiveCueOperations::askChannel()
{
    const auto answer = askValue("Type Channel No. for modification in selected Cues");
    if (!answer)
        return std::nullopt;
    const long long c = RoundHalfEven(*answer);
    if (c < 0 || c > mem_.ChannelCount) {
        status_.setText(1, message(55));
        return -1;
    }
    return long(c);
}

std::optional<double> CollectiveCueOperations::askTime(const std::string& prompt, double minimum,
                                                       std::optional<double> keep)
{
    const auto answer = prompts_.inputBox(prompt, "", "");
    if (!answer)
        return std::nullopt;
    std::string text = *answer;
    const std::optional<double> seconds = ReadTimeText(text, &prompts_);
    if (keep && seconds == keep)
        return seconds;
    // The cue editor's rule and its warning: what it refuses is never stored here either.
    if (!StorableTime(seconds, minimum)) {
        cues_.ShowTimeWarning();
        return std::nullopt;
    }
    return seconds;
}

void CollectiveCueOperations::refreshAll()
{
    edit_.aggiornagrid();
    // The lists, the status bar and Preset B off stage follow the store.
    cues_.RefreshCueLists();
}

// ---- Levels of one channel ----

void CollectiveCueOperations::newLevel()
{
    // A refused channel or level changes nothing, and is not "Done".
    const auto c = askChannel();
    if (!c || *c < 0)
        return;
    const auto percent = askValue("Enter level value (in percent) for Channel No. " + StrForm(double(*c)));
    if (!percent)
        return;
    const long long level = RoundHalfEven(*percent * 2.55);
    if (level > 255 || level < 0) {
        cues_.ShowNumberOutOfRange();
        return;
    }
    changeSelectedCues([&](int k) { mem_.CueLevels(*c, k) = Integer(level); });
    levelsChanged();
}

void CollectiveCueOperations::changeChannel(const std::string& prompt, double (*level)(double L, double change))
{
    const auto c = askChannel();
    if (!c || *c < 0)
        return;
    const auto answer = askValue(prompt);
    if (!answer)
        return;
    const double change = std::floor(*answer);
    if (change > 100 || change < -100) {
        cues_.ShowNumberOutOfRange();
        return;
    }
    changeSelectedCues([&](int k) { mem_.CueLevels(*c, k) = RoundedLevel(level(mem_.CueLevels(*c, k), change)); });
    levelsChanged();
}

void CollectiveCueOperations::threshold()
{
    const auto answer = askValue("Enter percentage level for Cue cleaning (use value less than 10 for minimal "
                                 "cleaning , 100 will clean all Cues");
    if (!answer)
        return;
    const long long p = RoundHalfEven(*answer);
    if (p < 1 || p > 100) {
        cues_.ShowNumberOutOfRange();
        return;
    }
    const double limit = double(p) * 2.55 + 1;
    changeSelectedCues([&](int k) {
        for (long ch = 1; ch <= mem_.ChannelCount; ++ch)
            if (mem_.CueLevels(ch, k) < limit)
                mem_.CueLevels(ch, k) = 0;
    });
    levelsChanged();
}

void CollectiveCueOperations::addCues()
{
    const auto first = askValue("First scene No. to add to all selected Cues");
    if (!first)
        return;
    const int f = FindCueExact(mem_, *first);
    if (f < 1 || f > mem_.CueCount) {
        ShowWarning(prompts_, message(53));
        return;
    }
    const auto last = askValue("Last scene No. to add to all selected Cues", "", StrForm(mem_.CueNumbers[f]));
    if (!last)
        return;
    const int l = FindCueExact(mem_, *last);
    if (l < 1 || l > mem_.CueCount) {
        ShowWarning(prompts_, message(53));
        return;
    }
    std::optional<bool> random = false;
    if (l != f)
        random = AskYesNo(prompts_, "Sum Cues in random mode?", "You can sum Cues in random mode or in sequential order",
                          MsgIcon::None);
    if (!random)
        return;
    const auto percent = askValue("At what percentage (1% to 100%) do you want to sum Cue /Cues? ", "", "100");
    if (!percent)
        return;
    const long long s = RoundHalfEven(*percent);
    if (s < 1 || s > 100) {
        ShowWarning(prompts_, message(46) + " " + StrForm(double(s)) + " " + message(57));
        return;
    }
    int j = 0;
    const int count = mem_.CueCount;
    beginRun();
    StepHold hold(mem_);
    for (int k = 1; k <= count; ++k) {
        if (edit_.IsCueSelected(k))
            for (long ch = 1; ch <= mem_.ChannelCount; ++ch) {
                const double scaled = double(s) / 100 * mem_.CueLevels(ch, f + j);
                if (scaled > mem_.CueLevels(ch, k))
                    mem_.CueLevels(ch, k) = RoundedLevel(scaled);
            }
        // Every cue index moves the source on, selected or not.
        if (*random)
            j = l >= f ? int(rng_.next() * (l - f + 1)) : 0;
        else
            ++j;
        if (f + j > l)
            j = 0;
    }
    hold.release();
    journal(selectedCues());
    levelsChanged();
}

void CollectiveCueOperations::keepPanTilt()
{
    if (!yes("Do you really want to clear ALL the values except Pan and Tilt in all selected Cues? ", "Warning",
             true))
        return;
    changeSelectedCues([&](int k) {
        for (long ch = 1; ch <= mem_.ChannelCount; ++ch) {
            const std::string label = ToUpperAscii(mem_.ChannelTexts[ch]);
            if (!label.starts_with("PAN") && !label.starts_with("TILT"))
                mem_.CueLevels(ch, k) = 0;
        }
    });
    levelsChanged();
}

void CollectiveCueOperations::copyChannels()
{
    bool outside = false;
    auto checked = [this, &outside](std::optional<double> v) {
        if (v && (*v < 0 || *v > mem_.ChannelCount)) {
            status_.setText(1, message(55));
            outside = true;
        }
        return v;
    };
    const auto first = checked(askValue("Type First Channel to copy in all selected Cues", "Copy Channel Level "));
    if (!first)
        return;
    const double a = *first;
    const auto lastSource =
        checked(askValue("Type Last Channel to copy in all selected Cues", "Copy Channel Level", StrForm(a)));
    if (!lastSource)
        return;
    const double b = *lastSource;
    const auto destination =
        checked(askValue("Type First Channel to copy in all selected Cues", "Copy Channel Level", StrForm(b + 1)));
    if (!destination)
        return;
    const double d = *destination;
    const long long from = RoundHalfEven(a), to = RoundHalfEven(b);
    const long long count = to >= from ? to - from + 1 : 0;
    // Destinations beyond the last channel: said, and the copy goes on.
    if (count > 0 && RoundHalfEven(d + double(count - 1)) > mem_.ChannelCount)
        cues_.ShowNumberOutOfRange();
    // The sources are read before any is written, so an overlap copies each level once.
    std::vector<Integer> source(std::size_t(std::min<long long>(count, kMaxChannels + 1)));
    changeSelectedCues([&](int k) {
        for (std::size_t o = 0; o < source.size(); ++o)
            source[o] = mem_.CueLevels(long(from + static_cast<long long>(o)), k);
        for (std::size_t o = 0; o < source.size(); ++o) {
            const long long src = from + static_cast<long long>(o), dst = RoundHalfEven(d + double(o));
            if (src < 0 || src > kMaxChannels || dst < 0 || dst > kMaxChannels)
                continue;
            mem_.CueLevels(long(dst), k) = source[o];
        }
    });
    cues_.RefreshCueLists();
    // The refresh names the cues in the status bar: the warning goes back over them.
    if (outside)
        status_.setText(1, message(55));
    done();
}

// ---- Times ----

void CollectiveCueOperations::times()
{
    // Both times are read before either is stored: Cancel or a refused time
    // at the second question leaves the first unstored, and neither says "Done".
    // -1 keeps the times the cues have.
    constexpr double kKeep = -1;
    const auto in = askTime("Enter Time In", 0, kKeep);
    if (!in)
        return;
    const auto out = askTime("Enter Time Out", 0, kKeep);
    if (!out)
        return;
    changeSelectedCues([&](int k) {
        if (*in != kKeep)
            mem_.CueTimes(1, k) = *in;
        if (*out != kKeep)
            mem_.CueTimes(2, k) = *out;
    });
    // The fader screen's lists show the times too.
    refreshAll();
    done();
}

void CollectiveCueOperations::followOn()
{
    const MsgResult answer =
        prompts_.messageBox("Link selected Cues?", "", MsgButtons::YesNoCancel, MsgIcon::Question);
    if (answer != MsgResult::Yes && answer != MsgResult::No)
        return;
    // No clears the waits; Yes asks for one, read by the cue editor's rule for a wait.
    std::optional<double> wait = -1;
    if (answer == MsgResult::Yes)
        wait = askTime("Enter the time that the Cue should wait before linking to the next Cue", -1);
    if (!wait)
        return;
    changeSelectedCues([&](int k) { mem_.CueFollowOn[k] = *wait; });
    refreshAll();
    done();
}

// ---- The cue list itself ----

void CollectiveCueOperations::deleteSelected()
{
    const char* title = "Warning! You are going to delete all selected Cues";
    if (!yes("Do you want to delete ALL selected Cues?", title, true) || !yes("Are you really sure?", title, true))
        return;
    busy(true);
    beginRun();
    const int current = mem_.CurrentCue;
    const bool onStageGoes = current >= 1 && current <= mem_.CueCount && edit_.IsCueSelected(current);
    // The cues chosen go, wherever the store has moved them since; the
    // choice goes with them.
    for (int k = 1; k <= mem_.CueCount;)
        if (edit_.IsCueSelected(k))
            cues_.RemoveCue(k);
        else
            ++k;
    cues_.JournalCueRemoval();
    refreshAll();
    // The cue on stage is gone: the cue now current takes the stage.
    if (onStageGoes && mem_.StageCleared == 0)
        cues_.PutCurrentCueOnStage();
    done();
}

void CollectiveCueOperations::recalibrate()
{
    const int o = edit_.AskExistingCue("Enter existing reference point Cue No.");
    if (o == 0)
        return;
    const int n = edit_.AskExistingCue("Enter new reference point Cue No.");
    if (n == 0)
        return;
    auto position = [this](long ch, int k) { return 256L * mem_.CueLevels(ch, k) + mem_.CueLevels(ch + 1, k); };
    // The selected cues the grid lists, as every other entry: never cues of
    // an earlier choice the grid no longer shows. The new reference keeps
    // its own levels.
    std::vector<int> shifted;
    for (int k : selectedCues())
        if (k != n)
            shifted.push_back(k);
    beginRun();
    StepHold hold(mem_);
    for (long ch = 1; ch <= mem_.ChannelCount; ++ch) {
        const std::string label = ToUpperAscii(TrimBlanks(mem_.ChannelTexts[ch]));
        if (ToUpperAscii(TrimBlanks(mem_.ChannelBeams[ch])).substr(0, 4) != "SCAN" ||
            (!label.starts_with("PAN") && !label.starts_with("TILT")))
            continue;
        const bool wide = label.starts_with("PAN+") || label.starts_with("TILT+");
        long delta = 0;
        if (wide)
            delta = position(ch, n) - position(ch, o);
        else if (mem_.DimmerType[ch - 1] % 10 != 2)
            delta = long(mem_.CueLevels(ch, n)) - mem_.CueLevels(ch, o);
        for (int k : shifted) {
            if (wide) {
                const long w = position(ch, k) + delta;
                mem_.CueLevels(ch, k) = LimitLevel(w / 256);
                mem_.CueLevels(ch + 1, k) = LimitLevel(w % 256);
            } else {
                mem_.CueLevels(ch, k) = LimitLevel(long(mem_.CueLevels(ch, k)) + delta);
            }
        }
    }
    hold.release();
    journal(shifted);
    cues_.RefreshCueLists();
    endRun();
    prompts_.messageBox("Scanner successfully recalibrated", "Scanner recalibration", MsgButtons::Ok, MsgIcon::None);
}

void CollectiveCueOperations::offsetNumbers(bool move)
{
    const std::string prompt =
        move ? std::string("This function can add a value to your Cues Nos.\r") +
                   "Ensure that destination Cues are free and the new Cue Nos. DO NOT overlap existing Cues as this "
                   "WILL erase them.\r" +
                   "If in doubt, save a copy of the current file with a different name"
             : std::string("Do you want to copy these Cues with an offset value?\r") +
                   "This function can add a value (by ex. +100) to your Cues, maybe it is better to save a copy of "
                   "the current file on a different name";
    const auto answer = askValue(prompt,
                                 move ? "Add Offset value to all selected Cue Nos."
                                      : "Copy and Add an offset value to all selected Cue numbers",
                                 "0");
    // Cancel, like an offset of 0, changes nothing and says so.
    const double offset = answer.value_or(0);
    if (offset == 0) {
        views_.WarnAndRefreshCaption();
        return;
    }
    // The selected cues are known by number before the first copy moves any
    // index. Walking from the far end in the offset's direction, a copy only
    // ever lands on a selected cue that has already been copied, so no cue is
    // lost and each is copied once.
    std::vector<double> sources;
    for (int k : selectedCues())
        sources.push_back(mem_.CueNumbers[k]);
    if (offset > 0)
        std::reverse(sources.begin(), sources.end());
    const std::set<double> selected(sources.begin(), sources.end());
    // A move over a number range moves each cue itself, so it needs no free
    // slot in a full store; over a text selection the sources stay.
    const int keep = move && edit_.CueSelectionMode == 1 ? 0 : 1;
    // Every new number is checked before any cue moves: a run that cannot be
    // stored whole is refused with one box, the store as it was. Stored in
    // part, it would leave the cues it skipped out of their order.
    std::set<double> targets;
    long newSlots = 0;
    for (double x : sources) {
        const double target = RoundSignificant15(x + offset);
        // Two cues the kept digits would give one number: the second copy
        // would replace the first.
        if (!RenumberableCueNumber(target) || !targets.insert(target).second) {
            cues_.ShowCueNumberOutOfRange(TrimBlanks(StrForm(target)));
            return;
        }
        newSlots += CueIndexOfNumber(mem_, target) > 0 ? 0 : 1;
    }
    if (keep != 0 && mem_.CueCount + newSlots > mem_.MaxCues) {
        cues_.ShowTooMuchCues();
        return;
    }
    std::vector<double> outside;
    for (double target : targets)
        if (!selected.count(target) && CueIndexOfNumber(mem_, target) > 0)
            outside.push_back(target);
    // Cues outside the selection are replaced after one question for them all.
    if (!outside.empty()) {
        std::string numbers;
        for (std::size_t i = 0; i < outside.size() && i < 10; ++i)
            numbers += (i ? "," : "") + StrForm(outside[i]);
        if (outside.size() > 10)
            numbers += " and " + std::to_string(outside.size() - 10) + " more";
        if (prompts_.messageBox("Do you really want delete Cue num. " + numbers,
                                "Warnig you are going to delete an existing Cue", MsgButtons::YesNo,
                                MsgIcon::None) != MsgResult::Yes)
            return;
    }
    busy(true);
    beginRun();
    for (double x : sources) {
        // The checks above leave RenumberCue nothing to refuse.
        bool storeFull = false;
        if (const int k = CueIndexOfNumber(mem_, x); k > 0)
            cues_.RenumberCue(PlainForm(RoundSignificant15(x + offset)), k, keep, /*askToReplace=*/false, &storeFull);
    }
    // Moved cues stay chosen under their new numbers; copies are new cues.
    refreshAll();
    done();
}

void CollectiveCueOperations::presentationOffsets()
{
    if (!yes(std::string("This function can add a value to MCI command for Screenola Software (Top, Left, Width, "
                         "Height e.g. +100 or -100 to move screenola window of 100 pixels)in the selected Cues "
                         "Nos.\r") +
                 "If in doubt, save a copy of the current file with a different name",
             "Add Offset for Screenola Window selected Cue Nos.", false))
        return;
    static const char* const kSides[4] = {"TOP", "LEFT", "WIDTH", "HEIGHT"};
    double offsets[4];
    for (int i = 0; i < 4; ++i) {
        const auto answer =
            askValue(std::string("Input the vlaue in pixels you want to add for Screenola Software Window ") +
                         kSides[i] + " in the selected Cues Nos.",
                     std::string(kSides[i]) + " offset for Screenola Window ", "0");
        // Cancel asks no further offset, and changes nothing as four offsets of 0 do.
        if (!answer) {
            views_.WarnAndRefreshCaption();
            return;
        }
        offsets[i] = *answer;
    }
    if (offsets[0] == 0 && offsets[1] == 0 && offsets[2] == 0 && offsets[3] == 0) {
        views_.WarnAndRefreshCaption();
        return;
    }
    const std::vector<int> cues = selectedCues();
    beginRun();
    for (int k : cues) {
        TokeniseCommand(mem_, mem_.CueStrings(1, k));
        if (ToUpperAscii(mem_.CommandTokens[1]) != "SCREENOLA")
            continue;
        for (int i = 0; i < 4; ++i)
            mem_.CommandTokens[3 + i] = PlainForm(LeadingNumber(mem_.CommandTokens[3 + i]) + offsets[i]);
        std::string command;
        for (int t = 0; t <= 39; ++t)
            command += mem_.CommandTokens[t] + " ";
        mem_.CueStrings(1, k) = command;
    }
    journal(cues);
    refreshAll();
    done();
}

} // namespace stagora
