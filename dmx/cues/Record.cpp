/*
 * Stores the levels of Preset A or Preset B as a cue, with its description, times, wait, command
 * and date, from the fields of a panel. Load resets the controls, and the number field then steers
 * the rest: a change of number ends in loadNumber, which fills the fields the operator has not set
 * from the cue stored under that number. RecordCue brings those fields up to date, puts its
 * questions, runs a preset change while the old levels are still in the store, and then inserts
 * and fills the slot. The CD test player shares cue slot 0's strings and ActionCommandText with
 * the command field.
 */
#include "dmx/cues/Record.h"

#include "dmx/cues/DeletePanel.h"
#include "dmx/cues/PresetRecalibration.h"
#include "dmx/engine/CrossfadeViews.h"
#include "dmx/engine/CueStore.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/StepHold.h"
#include "dmx/engine/TextUtil.h"
#include "platform/mci/Mci.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace stagora {

namespace {

constexpr char kCr = '\r';

// The first four characters, upper-cased, are the identity by which descriptions are compared.
// "pp1 Left" and "PP1 Right" both give "PP1 ", while "PP12" is a preset of its own. Shorter text
// is taken whole.
std::string Upper4(const std::string& text) { return ToUpperAscii(text.substr(0, 4)); }

std::string LeftTrimmed(const std::string& text)
{
    // Text made of blanks alone has no first character to keep and becomes empty.
    const std::size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first);
}

// Number text without its leading blank, as the list of recorded cues gives a number.
std::string ListNumberText(double v) { return LeftTrimmed(StrForm(v)); }

// A description that names a preset: "PP", "CP", "AP" or "GP" and a digit 1 to 9.
std::string PresetKind(const std::string& text)
{
    // The length is tested first because the third character is read right after it. "pp3 Center"
    // passes and gives "PP"; "PP0" and "PPx" are plain descriptions and give an empty kind.
    if (text.size() < 3 || text[2] < '1' || text[2] > '9')
        return {};
    const std::string head = ToUpperAscii(text.substr(0, 2));
    return head == "PP" || head == "CP" || head == "AP" || head == "GP" ? head : std::string();
}

// The synchronisation modes in which a cue number is a time or position code.
bool NumbersArePositions(int syncType)
{
    // The remainder makes modes above 100 count like their base mode, so 102 is treated as 2.
    switch (syncType % 100) {
    case 2: case 3: case 7: case 8: case 9: case 11: case 13: case 18: case 20: case 21: case 22: case 23:
        return true;
    default:
        return false;
    }
}

// One row of wording per preset kind. The valid text begins with ">" because it closes the bracket
// that askPresetQuestion opens before the cue's text.
struct PresetWords {
    const char* kind;
    const char* valid; // W of the preset question
    const char* title; // H of its title
};

constexpr PresetWords kPresetWords[] = {
    {"PP", "> is the valid Position Preset n. ", "Warning the Preset Position n."},
    {"CP", "> is the valid Color Position n. ", "Warning the Color Preset  n."},
    {"AP", "> is the valid AP Preset n. ", "Warning the AP Preset  n."},
    {"GP", "> is the valid Gobo Preset n. ", "Warning the Gobo Preset n."},
};

const PresetWords& WordsOf(const std::string& kind)
{
    for (const PresetWords& w : kPresetWords)
        if (kind == w.kind)
            return w;
    // Keeps the returned reference valid for an unknown kind. The kinds that PresetKind returns
    // all have a row, so askPresetQuestion's callers do not get here.
    return kPresetWords[0];
}

} // namespace

Record::Record(ShowMemory& mem, CueStore& cues, Prompts& prompts, ConsoleViews& views, CommandRunner& runner,
               mci::Mci& mci, Clock& clock)
    : mem_(mem), cues_(cues), prompts_(prompts), views_(views), runner_(runner), mci_(mci), clock_(clock)
{
    wire();
}

std::string Record::message(int n) const { return static_cast<const ShowMemory&>(mem_).Messages[n]; }

// Load replaces the controls with fresh ones, which drops their handlers, so it has to call this
// again after the constructor did. The handlers capture this object's address, so the panel must
// stay where it is in memory while they are attached.
void Record::wire()
{
    Text4.onChange = [this] { numberChanged(); };
    // Every change but a cue's loading is the operator's (typed, stepped,
    // pasted, composed by an option): such a field keeps its value.
    auto operatorSets = [this](bool& edited) {
        if (!loadingCue_)
            edited = true;
    };
    Text1.onChange = [this, operatorSets] { operatorSets(edited_.description); };
    Text6.onChange = [this, operatorSets] { operatorSets(edited_.command); };
    // The edited mark is set before timeChanged because that may write the field again and
    // re-enter this handler. An in time set by the operator is copied to the out time, whose own
    // handler then marks the out time as edited too.
    TimeIn.onChange = [this, operatorSets] {
        operatorSets(edited_.timeIn);
        timeChanged(TimeIn, true);
    };
    TimeOut.onChange = [this, operatorSets] {
        operatorSets(edited_.timeOut);
        timeChanged(TimeOut, false);
    };
    Text3.onChange = [this, operatorSets] {
        operatorSets(edited_.followOn);
        waitChanged();
    };
    Check1.onClick = [this, operatorSets] {
        operatorSets(edited_.followOn);
        followOnClick();
    };
    Check2.onClick = [this] { noLightClick(); };
    // Rows count from 0 and cues from 1, so row 0 is cue slot 1. Writing the number runs
    // numberChanged, which loads that cue.
    Combo1.onClick = [this] { Text4.setText(ListNumberText(mem_.CueNumbers[Combo1.listIndex() + 1])); };
    for (int i = 1; i <= 3; ++i)
        Combo3[std::size_t(i)].onClick = [this, i] { TimeOfDayClick(i); };
    Text2.onChange = [this] { fromTrackChanged(); };
    Text5.onChange = [this] { toTrackChanged(); };
    Timer1.Interval = 10;
    Timer1.onTimer = [this] { Timer1Tick(); };
}

// ---- Lifecycle ----

void Record::Load()
{
    // A fresh panel: every control as designed, with its handlers.
    Text4 = {}, Text1 = {}, TimeIn = {}, TimeOut = {}, Text3 = {}, Text6 = {};
    Check1 = ToggleControl(), Check2 = ToggleControl();
    Label7 = {}, Command14 = {}, Command15 = {}, Combo1 = {}, Label6 = {}, Label13 = {}, Combo3 = {}, Label15 = {};
    Frame1 = {}, Text2 = {}, Text5 = {}, infotracks = {}, Label12 = {}, Command5 = {}, Command6 = {}, Command7 = {};
    Timer1 = {};
    // The defaults go in before wire attaches the handlers, and the edited marks are cleared after
    // it, so these zeros are not taken for the operator's entries.
    TimeIn.setText("0");
    TimeOut.setText("0");
    Text3.setText("0");
    showFollowOn(false);
    Text6.setHeight(kCommandHeight);
    for (ControlLook* hidden : {static_cast<ControlLook*>(&Label15), &Frame1, static_cast<ControlLook*>(&Command7)})
        hidden->setVisible(false);
    for (int i = 1; i <= 3; ++i)
        Combo3[std::size_t(i)].setVisible(false);
    Command5.setCaption("&From Now");
    Command6.setCaption("&To Now");
    Command7.setCaption("&Stop");
    Command14.setCaption("&+");
    Command15.setCaption("&-");
    Label7.setCaption("FollowOn WaitTime");
    Label15.setCaption("Trigger this Cue at the following time of the day:");
    Frame1.setCaption("CD Player Options");
    Check1.setCaption("&FollowOn for next Cue");
    Check2.setCaption("Don't send Light Output   (Only MCI Command)");
    // Must come before the list row is selected further down: the row's click handler is what puts
    // the current cue's number in the field and loads it.
    wire();
    numberEdited_ = fieldsFromCue_ = false;
    edited_ = {};

    fillCueList();
    Timer1.Enabled = false;
    // The current cue from Preset A, the next cue from Preset B.
    const CueListBox& list = mem_.RecordTarget == -1 ? cues_.Combo1() : cues_.Combo2();
    // Selecting the row runs the click handler as a pick would, so the panel opens with that cue's
    // fields loaded.
    Combo1.setListIndex(list.selected);
    NowPositionTaken = 0;
    combo2.setListIndex(-1);
    // The option list is not reset with the other controls, so its rows are fetched once and kept
    // when the panel opens again.
    if (combo2.items().empty() && hooks.OptionRows)
        for (const std::string& row : hooks.OptionRows())
            combo2.addItem(row);
    PanelHeight = kHeightTwips;
    // Set last, so that CueStoreChanged does nothing until the panel is complete.
    loaded_ = true;
}

// Rows are added in slot order without gaps. The other methods rely on this when they turn a row
// into a slot by adding 1.
void Record::fillCueList()
{
    Label6.setCaption("(Last recorded Cue = Cue No. " + StrForm(mem_.CueNumbers[mem_.CueCount]) + ")");
    Combo1.clear();
    for (int k = 1; k <= mem_.CueCount; ++k)
        Combo1.addItem(DeletePanel::EntryText(mem_, k));
}

void Record::CueStoreChanged()
{
    if (!loaded_)
        return;
    // The list follows the store; its row names the cue of the number,
    // without loading it again as a pick would.
    auto pick = std::move(Combo1.onClick);
    // A moved-from function object may still hold something, so it is emptied explicitly.
    // Otherwise selecting the row below could load the cue as a pick.
    Combo1.onClick = nullptr;
    fillCueList();
    const std::optional<double> n = typedNumber();
    // A number without a stored cue gives 0, and 0 - 1 = -1 leaves no row selected. Cue slot 3
    // gives row 2.
    Combo1.setListIndex(n ? FindCueExact(mem_, *n) - 1 : -1);
    Combo1.onClick = std::move(pick);
    // A number still being typed loads when its field is left.
    if (!numberEdited_)
        loadNumber(true);
    if (hooks.Refresh)
        hooks.Refresh();
}

void Record::Activate()
{
    // Brings a remembered position above or left of the origin back to the edge: a left of -120
    // becomes 0, while positive values stay.
    RecordPanelTop = std::max(RecordPanelTop, 0.0);
    RecordPanelLeft = std::max(RecordPanelLeft, 0.0);
}

void Record::Unload(double topTwips, double leftTwips)
{
    if (!loaded_)
        return;
    // Cleared before anything else, so a second Unload returns at once and changes in the store no
    // longer touch the panel.
    loaded_ = false;
    send("Close CDAudio");
    Timer1.Enabled = false;
    for (int i = 1; i <= 3; ++i)
        Combo3[std::size_t(i)].setVisible(false);
    Label15.setVisible(false);
    RecordPanelTop = topTwips;
    RecordPanelLeft = leftTwips;
}

void Record::Exit() { close(); }

// With a Close hook the owner of the window is in charge of closing. Without one the panel unloads
// itself and keeps the position it remembers.
void Record::close()
{
    if (hooks.Close)
        hooks.Close();
    else
        Unload(RecordPanelTop, RecordPanelLeft);
}

// With WindowsNT5 set nothing is sent and the reply keeps its old content, so a caller must not
// expect a fresh answer.
void Record::send(const std::string& command, std::string* reply)
{
    if (mem_.WindowsNT5 == 0)
        mci_.sendString(command, reply);
}

// ---- "&OK" ----

bool Record::askPresetQuestion(int k, const std::string& kind)
{
    const PresetWords& w = WordsOf(kind);
    const std::string& stored = mem_.CueTexts[k];
    const std::string e = stored.substr(0, 4);
    // Two characters after the kind, so "PP12" shows "12" and "PP3 Stage" shows "3 ". The size
    // test keeps substr from throwing on a text that ends before them.
    const std::string n = stored.size() > 2 ? stored.substr(2, 2) : std::string();
    const std::string text = "A Cue starting with the text <" + e + "> already exist." + kCr + kCr +
                             "Only the first Cue in your Cue List starting with the text <" + e + w.valid + n +
                             " for Intelligent Fixtures." + kCr + kCr + "Continue recording anyway? ";
    return prompts_.messageBox(text, w.title + n + " Cue already exists", MsgButtons::YesNo, MsgIcon::Critical) ==
           MsgResult::Yes;
}

// Go changes the cues built on the preset, Skip records the cue without that change, and Stop
// abandons the recording. The questions run in a fixed order, because the selection they ask about
// has to exist before the final confirmation.
Record::PresetChange Record::confirmPresetChange(bool allParameters)
{
    const char* q1 = allParameters ? "Do you want to change all selected fixtures in all the cues based on the old AP "
                                     "Preset with the new values you are storing?"
                                   : "Do you want to change all selected fixtures in all the cues based on the old "
                                     "Position Preset with the New Position?";
    const char* t1 = allParameters ? "Warning you are going to change all the cues based on this Preset!"
                                   : "Warning you are going to change all the cues based on this Position Preset!";
    const char* q2 = allParameters ? "Do you want to automatically select all active fixtures on Preset A (fixtures "
                                     "with intensity channel > 0 ) For AP preset changement ?"
                                   : "Do you want to automatically select all active fixtures on Preset A (fixtures "
                                     "with intensity channel > 0 ) For preset position changement ?";
    const char* t2 = allParameters ? "Warning you are going to change all the cues based on this AP Preset!"
                                   : "Warning you are going to change all the cues based on this Position Preset!";
    const MsgResult first = prompts_.messageBox(
        std::string(q1) + kCr + kCr +
            "This operation is going to modify a lot of cues: maybe you can save a copy of your show before!" + kCr +
            kCr +
            "If you are not sure about the selection, or you want to save a copy of your file now press <Cancel>, "
            "then modify the Preset again.",
        t1, MsgButtons::YesNoCancel, MsgIcon::Critical);
    // No still records the cue, just without the change. Cancel, or closing the box with anything
    // but Yes, ends the recording so that the operator can save a copy first.
    if (first == MsgResult::No)
        return PresetChange::Skip;
    if (first != MsgResult::Yes)
        return PresetChange::Stop;
    // Opened before the next question, so the operator can see the selection while answering.
    if (hooks.ShowSelectionWindow)
        hooks.ShowSelectionWindow();
    const auto selectActive = AskYesNo(prompts_, q2, t2, MsgIcon::Critical);
    // No answer at all is kept apart from No: it stops the recording, while No goes on with the
    // fixtures selected by hand.
    if (!selectActive)
        return PresetChange::Stop;
    if (*selectActive && hooks.SelectActiveOnPresetA)
        hooks.SelectActiveOnPresetA();
    const MsgResult sure = prompts_.messageBox(
        std::string("Are you sure about the selection of fixtures to change of Position?") + kCr + kCr +
            "This operation is going to change a lot of cues: maybe you can save a copy of your show before!" + kCr +
            kCr +
            "If You are not sure about the selection, or you want to save a copy of your file now press <Cancel>, "
            "then modify the Preset again",
        t2, MsgButtons::YesNoCancel, MsgIcon::Critical);
    // Unlike at the first question, No stops the recording here as well as Cancel.
    if (sure != MsgResult::Yes)
        return PresetChange::Stop;
    // A fixture counts as selected when a channel whose beam text begins with "SCAN" carries mark
    // 2. The loop ends at the first one, as a single fixture is enough.
    bool anySelected = false;
    for (long c = 1; c <= mem_.ChannelCount && !anySelected; ++c)
        anySelected = Upper4(TrimBlanks(mem_.ChannelBeams[c])) == "SCAN" && mem_.ChannelMarks[c] == 2;
    if (!anySelected) {
        prompts_.messageBox("No fixtures are Selected. First select one or more fixture in the Moving Light "
                            "Selection Window!",
                            "Warning! No Fixtures are selected", MsgButtons::Ok, MsgIcon::Critical);
        return PresetChange::Skip;
    }
    return PresetChange::Go;
}

// Returns false when the recording is to be abandoned. On true, recalibrate is the slot of the
// preset's existing cue, or 0 when no other cue has to change. allParameters is written only when
// such a position or AP cue is found, so the caller sets it beforehand.
bool Record::askPresetQuestions(const std::string& text, int& recalibrate, bool& allParameters)
{
    recalibrate = 0;
    const std::string kind = PresetKind(text);
    if (kind.empty())
        return true;
    const std::string identity = Upper4(text);
    for (int k = 1; k <= mem_.CueCount; ++k) {
        // The search does not leave out the cue being recorded again. Finding that cue's own slot
        // is how re-recording a preset leads to the change of the cues built on it.
        if (Upper4(mem_.CueTexts[k]) != identity)
            continue;
        if (!askPresetQuestion(k, kind))
            return false;
        if (kind == "CP" || kind == "GP")
            continue; // every such cue is asked about, nothing else follows
        // Position and AP presets: the first such cue alone, then the change
        // of the cues built on it, from that cue's levels.
        allParameters = kind == "AP";
        const PresetChange change = confirmPresetChange(allParameters);
        if (change == PresetChange::Stop)
            return false;
        if (change == PresetChange::Go)
            recalibrate = k;
        return true;
    }
    return true;
}

// Returns true only when the cue was stored. A refused question or a bad number leaves the panel
// open with its fields, whereas a full cue list closes it.
bool Record::RecordCue()
{
    // The fields the operator left take the cue as the store holds it now.
    if (numberEdited_ || !loaded_)
        NumberDone();
    else
        loadNumber(true);
    // Read after the fields were brought up to date above, since loading a number can replace the
    // description.
    const std::string text = Text1.text();
    // Asks once for each stored cue whose text begins with HOME, including the one being recorded
    // again. Any answer but Yes ends the recording.
    if (Upper4(text) == "HOME") {
        for (int k = 1; k <= mem_.CueCount; ++k) {
            if (Upper4(mem_.CueTexts[k]) != "HOME")
                continue;
            if (prompts_.messageBox("Cue called <Home> already exist. Only the first cue in your CueList called "
                                    "<Home> is the valid Home position for intelligent fixtures. Continue recording "
                                    "anyway? ",
                                    "Warning the Home Cue already exists", MsgButtons::YesNo,
                                    MsgIcon::Critical) != MsgResult::Yes)
                return false;
        }
    }
    int presetCue = 0;
    bool allParameters = false;
    if (!askPresetQuestions(text, presetCue, allParameters))
        return false;
    if (mem_.CueCount >= mem_.MaxCues) {
        cues_.ShowTooMuchCues();
        finish();
        return false;
    }
    // "1O" is no cue 1: a field that holds more than a number is refused.
    const std::optional<double> typed = typedNumber();
    // The 0 merely stands in for an unreadable number. The test below refuses that case before the
    // value is used.
    const double number = typed.value_or(0);
    if (!typed || !RecordableCueNumber(number)) {
        prompts_.messageBox("Memory No. " + Text4.text() + " is out of range, input a valid Cue number", message(23),
                            MsgButtons::Ok, MsgIcon::Information);
        return false;
    }
    // The change of the cues built on the preset runs only once the cue is
    // sure to be stored; its old values are those of the preset's own cue.
    if (presetCue > 0) {
        // Must run before InsertCueSlot: presetCue is a slot index from before the insertion, and
        // store may overwrite that very cue with the new levels.
        for (long c = 1; c <= mem_.ChannelCount; ++c)
            mem_.PresetABackup[c] = mem_.CueLevels(c, presetCue);
        mem_.PresetABackupTaken = true;
        if (allParameters)
            RecalibrateAPPresets(mem_, prompts_, views_);
        else
            RecalibratePresets(mem_, prompts_, views_);
    }
    int k;
    {
        // The chasers' step reads the cues: held from the new slot to its last field.
        const StepHold hold(mem_);
        k = cues_.InsertCueSlot(number);
        // Without a slot nothing is stored or journaled, and the panel stays open.
        if (k < 1)
            return false;
        store(k, number);
    }
    // Runs after the hold has ended, when the slot is complete.
    JournalChangedCues(views_, {k});
    finish();
    return true;
}

// Fills an already inserted slot from the panel and the chosen preset. The caller holds the
// chasers' step meanwhile, so a half-written cue is not played.
void Record::store(int k, double number)
{
    std::string description = Text1.text();
    // Commas become semicolons and trailing blanks go, so "Blue, front  " is stored as "Blue;
    // front". An empty description is stored as one blank.
    for (char& ch : description)
        if (ch == ',')
            ch = ';';
    description = TrimTrailingBlanks(description);
    mem_.CueTexts[k] = description.empty() ? " " : description;
    // Parses a copy, so the field keeps the text as shown, and writes the seconds straight into
    // the cue's slot.
    auto readTime = [](const TextControl& field, double& seconds) {
        std::string t = field.text();
        ParseTimeText(t, seconds);
    };
    readTime(TimeIn, mem_.CueTimes(1, k));
    readTime(TimeOut, mem_.CueTimes(2, k));
    if (Check1.value())
        readTime(Text3, mem_.CueFollowOn[k]);
    else
        mem_.CueFollowOn[k] = -1;
    // A wait of -1 means no follow-on. loadNumber relies on this and ticks the box for values of 0
    // and above, so a wait of 0 is a real one.
    mem_.CueNumbers[k] = number;
    const bool fromA = mem_.RecordTarget == -1;
    LevelLayer& preset = fromA ? mem_.PresetA : mem_.PresetB;
    for (long c = 1; c <= mem_.ChannelCount; ++c) {
        Long level = preset[c];
        // The higher of preset and group level wins and is also written back to the preset. With
        // 120 in the preset and 200 in the group layer, cue and preset both end at 200.
        if (mem_.IncludeGroupsInCues) {
            level = std::max(level, mem_.GroupLayer[c]);
            preset[c] = level;
        }
        mem_.CueLevels(c, k) = Integer(level);
    }
    mem_.CueStrings(1, k) = Text6.text();
    mem_.CueStrings(3, k) = GeneralDateText(clock_.now());
    if (fromA) {
        // Parameters 1 to 200 hold the fixture selection. The count is tested before Fixtures is
        // read, so entries beyond the last fixture become 0.
        for (int j = 1; j <= 200; ++j)
            mem_.CueMacroParameters(j, k) = j <= mem_.FixtureCount && mem_.Fixtures[j].Selected != 0 ? 1 : 0;
        // Type and direction are cleared first, so a cue recorded again without a movement macro
        // does not keep its former one. The sliders in 201 to 205 are written only with a macro.
        mem_.CueMacroParameters(219, k) = 0;
        mem_.CueMacroParameters(220, k) = 0;
        const std::optional<MovementMacroSettings> macro = hooks.MovementMacro ? hooks.MovementMacro() : std::nullopt;
        if (macro && macro->type >= 1) {
            for (int s = 0; s < 5; ++s)
                mem_.CueMacroParameters(201 + s, k) = Integer(macro->sliders[std::size_t(s)]);
            mem_.CueMacroParameters(219, k) = Integer(macro->type);
            mem_.CueMacroParameters(220, k) = Integer(macro->direction);
        }
    }
    // Recording from Preset B leaves the current cue as it is.
    if (fromA)
        mem_.CurrentCue = k;
}

void Record::finish()
{
    cues_.ShowCueStatus();
    cues_.RefreshCueLists();
    // Two letters suffice here, without the digit PresetKind demands. The text is read before
    // close, which may give up the panel.
    const std::string head = ToUpperAscii(Text1.text().substr(0, 2));
    if ((head == "PP" || head == "CP" || head == "GP" || head == "AP") && hooks.RefreshLightPresets)
        hooks.RefreshLightPresets();
    // Back to Preset A, so a recording from Preset B does not decide the source of the next one.
    mem_.RecordTarget = -1;
    close();
}

// ---- Field handlers ----

void Record::showFollowOn(bool shown)
{
    Text3.setVisible(shown);
    Label7.setVisible(shown);
    Command14.setVisible(shown);
    Command15.setVisible(shown);
}

// Typing only notes that a number is pending, and NumberDone loads it later. A number set by a
// pick, a step button or the time choosers loads at once.
void Record::numberChanged()
{
    std::string text = Text4.text();
    // Writing the corrected text re-enters this handler, so the first pass has to return. The
    // second finds no comma and does the work once.
    if (CommaToPeriod(text) != Text4.text()) {
        Text4.setText(text); // its change runs the rest
        return;
    }
    if (numberTyping_) {
        numberEdited_ = true;
        return;
    }
    numberEdited_ = false;
    loadNumber();
}

// The flag is up only during setText, because the change handler runs inside that call and reads
// it there.
void Record::NumberTyped(const std::string& text)
{
    numberTyping_ = true;
    Text4.setText(text);
    numberTyping_ = false;
}

void Record::NumberDone()
{
    if (!numberEdited_)
        return;
    numberEdited_ = false;
    loadNumber();
}

// Goes through the field's change handler, so the command counts as the operator's and loading a
// cue will not replace it.
void Record::SetCommandText(const std::string& text)
{
    Text6.setText(text);
    if (hooks.Refresh)
        hooks.Refresh();
}

std::optional<double> Record::typedNumber() const { return TypedCueNumber(Text4.text()); }

// storeChanged tells a reload of the same number after a change in the store from a newly entered
// one. It decides whether slot 0's command is emptied and whether the times of a vanished cue go
// back to 0.
void Record::loadNumber(bool storeChanged)
{
    // Slot 0's command is the CD test's From position: only a new number empties it.
    if (!storeChanged)
        mem_.CueStrings(1, 0).clear();
    const std::optional<double> n = typedNumber();
    // A missing or unreadable number is treated like a number without a cue. Slot 0 is no cue, so
    // 0 can serve as "none".
    const int i = n ? FindCueExact(mem_, *n) : 0;
    int position = 0;
    if (i > 0)
        FindCuePosition(mem_, *n, position);
    // What the operator set in this opening of the panel stays whatever
    // the number names: a number typed last must not put a stored cue's
    // fields over the ones typed before it. Only the others follow the cue.
    loadingCue_ = true;
    if (i == 0 || position >= 0) {
        // No stored cue: the fields of a cue loaded before go, as that cue
        // is not the one recorded.
        if (fieldsFromCue_) {
            if (!edited_.description)
                Text1.setText(mem_.CueTexts[0]);
            // Both cases give an empty command. For a new number slot 0 was emptied above; after a
            // store change it may still hold the CD test's From position, which must not land in
            // this field.
            if (!edited_.command)
                Text6.setText(storeChanged ? std::string() : mem_.CueStrings(1, 0));
            // A typed number keeps the times shown; the cue they came from
            // going leaves those of a new cue.
            if (storeChanged) {
                if (!edited_.timeIn)
                    TimeIn.setText("0");
                if (!edited_.timeOut)
                    TimeOut.setText("0");
            }
            fieldsFromCue_ = false;
        }
        if (!edited_.followOn) {
            Check1.setValue(false);
            showFollowOn(false);
        }
        Label13.setCaption("");
        // Both ways out must lower the flag. If it stayed up, later entries by the operator would
        // not be marked and the next load would overwrite them.
        loadingCue_ = false;
        return;
    }
    if (!edited_.description)
        Text1.setText(mem_.CueTexts[i]);
    if (!edited_.command)
        Text6.setText(mem_.CueStrings(1, i));
    fieldsFromCue_ = true;
    // A stored cue comes back as its negated slot: -7 means slot 7.
    const int k = -position;
    if (!edited_.timeIn)
        TimeIn.setText(PlainForm(mem_.CueTimes(1, k)));
    if (!edited_.timeOut)
        TimeOut.setText(PlainForm(mem_.CueTimes(2, k)));
    if (!edited_.followOn) {
        // A stored cue without a wait shows the box unticked, as it would be stored again.
        const bool waits = mem_.CueFollowOn[k] >= 0;
        Check1.setValue(waits);
        showFollowOn(waits);
        // Written after the box is ticked, so the stored wait replaces any value followOnClick
        // worked out. Without a wait the old text stays in the hidden field.
        if (waits)
            Text3.setText(PlainForm(mem_.CueFollowOn[k]));
    }
    Label13.setCaption("Recorded on " + mem_.CueStrings(3, k));
    loadingCue_ = false;
}

// Normalises a time field: "2,5" becomes "2.5" and a time above the cap becomes 32767. With follow
// set, the result is also copied to the out time.
void Record::timeChanged(TextControl& field, bool follow)
{
    std::string text = field.text();
    CommaToPeriod(text);
    // A number too large to read ("1e400") is capped too: the field shows
    // the time the cue will store.
    if (const std::optional<double> seconds = PlainSeconds(text); !seconds || *seconds > kTimeCap)
        text = "32767";
    // Writing the field starts the handler again with the corrected text, and that pass finds
    // nothing left to change, so the recursion ends there.
    if (text != field.text()) {
        field.setText(text); // its change runs the rest
        return;
    }
    // A cue's loading sets each time by itself: an out time the operator set stays.
    if (follow && !loadingCue_)
        TimeOut.setText(text);
}

void Record::waitChanged()
{
    std::string text = Text3.text();
    if (CommaToPeriod(text) != Text3.text())
        Text3.setText(text);
}

void Record::followOnClick()
{
    // Unticking leaves the wait fields visible. That does no harm to the stored cue, as store
    // ignores the text when the box is off.
    if (!Check1.value())
        return;
    showFollowOn(true);
    if (!NumbersArePositions(mem_.SyncType))
        return;
    std::string text = Text4.text();
    if (CommaToPeriod(text) != Text4.text())
        Text4.setText(text);
    const int i = FindCueExact(mem_, LeadingNumber(Text4.text()));
    // A tenth of the way to the next cue; the last cue and an unstored number have none.
    if (i >= 1 && i < mem_.CueCount)
        Text3.setText(StrForm(RoundSignificant15((mem_.CueNumbers[i + 1] - mem_.CueNumbers[i]) / 10)));
}

// The option lives in the description alone, as store does not read the box. Ticking turns "Fog"
// into "NoLight Fog"; unticking removes the word in any case of letters and leaves other text as
// it is.
void Record::noLightClick()
{
    const std::string text = Text1.text();
    if (Check2.value()) {
        Text1.setText("NoLight " + text);
        return;
    }
    if (ToUpperAscii(text.substr(0, 7)) == "NOLIGHT")
        Text1.setText(LeftTrimmed(text.substr(7)));
}

void Record::ShowTimeOfDayChoosers()
{
    static const char* const kPlaceholders[] = {"", "Hour", "Minute", "Seconds"};
    for (int i = 1; i <= 3; ++i) {
        ListControl& chooser = Combo3[std::size_t(i)];
        // A second click keeps the lists and what was chosen in them.
        if (chooser.items().empty()) {
            chooser.setCaption(kPlaceholders[i]);
            chooser.addItem("All");
            // Row 0 is "All", so value v stands in row v + 1, padded to two digits: 7 is "07" in
            // row 8.
            for (int v = 0; v < (i == 1 ? 24 : 60); ++v)
                chooser.addItem((v < 10 ? "0" : "") + std::to_string(v));
        }
        chooser.setVisible(true);
    }
    Label15.setVisible(true);
}

std::string Record::ChooserText(int i) const
{
    if (i < 1 || i > 3)
        return {};
    const ListControl& chooser = Combo3[std::size_t(i)];
    // Without a choice the caption stands in, which is the placeholder word such as "Hour".
    return chooser.listIndex() >= 0 ? chooser.items()[std::size_t(chooser.listIndex())] : chooser.caption();
}

void Record::TimeOfDayClick(int)
{
    std::string digits;
    for (int i = 1; i <= 3; ++i) {
        const std::string part = ChooserText(i);
        // Anything longer than two characters, "All" or a placeholder, becomes 99. Hour 08, minute
        // 30 and no seconds give "083099".
        digits += part.size() > 2 ? "99" : TrimBlanks(part);
    }
    Text4.setText(digits);
    // Modes above 100 put 8888 in front, so the same choice becomes "8888083099". The choosers
    // rewrite the number from scratch, so a second pick does not add the prefix twice.
    if (mem_.SyncType > 100)
        Text4.setText("8888" + TrimBlanks(Text4.text()));
}

void Record::StepClick(Step button)
{
    auto value = [](const TextControl& field) { return LeadingNumber(field.text()); };
    auto write = [](TextControl& field, double v) { field.setText(StrForm(v)); };
    const double tracks = double(mem_.MediaTrackCount);
    switch (button) {
    // Steps go from the whole part: 4.5 goes up to 5 and down to 3. There is no lower limit here;
    // RecordCue refuses a number outside the range.
    case Step::NumberUp: write(Text4, std::floor(value(Text4)) + 1); break;
    case Step::NumberDown: write(Text4, std::floor(value(Text4)) - 1); break;
    case Step::InUp: write(TimeIn, value(TimeIn) + 1); break;
    case Step::InDown:
        if (value(TimeIn) > 0)
            write(TimeIn, value(TimeIn) - 1);
        break;
    case Step::OutUp: write(TimeOut, value(TimeOut) + 1); break;
    case Step::OutDown:
        if (value(TimeOut) > 0)
            write(TimeOut, value(TimeOut) - 1);
        break;
    case Step::WaitUp: write(Text3, value(Text3) + 1); break;
    case Step::WaitDown:
        if (value(Text3) > 0)
            write(Text3, value(Text3) - 1);
        break;
    case Step::FromUp:
        if (value(Text2) < tracks)
            write(Text2, value(Text2) + 1);
        break;
    case Step::FromDown:
        ResetNowCaptions();
        if (value(Text2) > 0)
            write(Text2, value(Text2) - 1);
        break;
    // The To Track pair works in reverse: the upper "&+" lowers it, down to From + 1.
    case Step::ToUpper:
        ResetNowCaptions();
        // With From at 3, a To of 5 can go down to 4 but no further, since 3 + 1 < 4 is false.
        if (value(Text2) + 1 < value(Text5))
            write(Text5, value(Text5) - 1);
        break;
    case Step::ToLower:
        if (value(Text5) < tracks)
            write(Text5, value(Text5) + 1);
        break;
    }
}

// ---- Option list ----

void Record::OptionListClick(int row)
{
    // The row already selected is no new selection, so its handler is called directly. That lets
    // the operator use the same option twice in a row.
    if (row == combo2.listIndex()) {
        if (row >= 0 && combo2.onClick)
            combo2.onClick();
        return;
    }
    combo2.setListIndex(row);
}

// ---- Command field ----

void Record::CommandFieldMouseDown(bool leftButton)
{
    // The height itself is the state: the left button enlarges the field, another one shrinks it,
    // and a repeated click changes nothing.
    if (leftButton && Text6.height() == kCommandHeight)
        Text6.setHeight(kCommandTallHeight);
    else if (!leftButton && Text6.height() == kCommandTallHeight)
        Text6.setHeight(kCommandHeight);
}

void Record::TestCommand() { runner_.RunCommand(Text6.text(), CommandOrigin::LocalUi); }

void Record::CopyCommand()
{
    if (hooks.SetClipboardText)
        hooks.SetClipboardText(Text6.text());
}

void Record::PasteCommand()
{
    if (hooks.ClipboardText)
        Text6.setText(hooks.ClipboardText());
}

// ---- CD test player: From and To positions live in cue slot 0's strings 1 and 2 ----

void Record::ResetNowCaptions()
{
    // Once a Now button has been used, its caption shows the position taken and must survive track
    // changes. Load clears the mark.
    if (NowPositionTaken)
        return;
    Command5.setCaption("&From Now");
    Command6.setCaption("&To Now");
}

void Record::composeCdCommand()
{
    // A From text starts the command anew, which is why the To part can simply be appended: tracks
    // 3 and 4 give one command to play from 3 to 4.
    if (!Text2.text().empty())
        mem_.ActionCommandText = "Play CDAudio from " + Text2.text();
    if (!Text5.text().empty())
        mem_.ActionCommandText += " to " + Text5.text();
    mem_.CueStrings(1, 0) = Text2.text();
    mem_.CueStrings(2, 0) = Text5.text();
    Text6.setText(mem_.ActionCommandText);
}

void Record::fromTrackChanged()
{
    ResetNowCaptions();
    // Writing To already composes the command through its own handler. The call below composes it
    // again, and as From restarts the text, the To part does not pile up.
    Text5.setText(StrForm(LeadingNumber(Text2.text()) + 1));
    composeCdCommand();
}

void Record::toTrackChanged() { composeCdCommand(); }

void Record::FromNowClick()
{
    NowPositionTaken = -1;
    const std::string position = mem_.MediaPositionText;
    Command5.setCaption(position);
    mem_.CueStrings(1, 0) = position;
    // While no position has been reported the former command stays, although slot 0's From string
    // is now empty.
    if (!position.empty())
        mem_.ActionCommandText = "Play CDAudio from " + position;
    Text6.setText(mem_.ActionCommandText);
}

void Record::ToNowClick()
{
    NowPositionTaken = -1;
    const std::string position = mem_.MediaPositionText;
    Command6.setCaption(position);
    mem_.CueStrings(2, 0) = position;
    if (!position.empty())
        mem_.ActionCommandText = "Play CDAudio from " + mem_.CueStrings(1, 0) + " to " + position;
    // The start comes from slot 0's first string, so the From position has to be taken or entered
    // before this one.
    Text6.setText(mem_.ActionCommandText);
}

void Record::TestClick()
{
    Command7.setVisible(true);
    const std::string from = mem_.CueStrings(1, 0), to = mem_.CueStrings(2, 0);
    if (from.empty() && to.empty()) {
        send("Play CDAudio");
        return;
    }
    // There is no later track to stop at when To is the last one or beyond, so the command has no
    // end and the disc plays out.
    if (LeadingNumber(to) >= double(mem_.MediaTrackCount)) {
        send("Play CDAudio from " + from);
        return;
    }
    // StrForm leaves a blank before the number, so a To set by a step or by fromTrackChanged
    // carries one.
    std::string last = LeftTrimmed(to);
    // The same track twice plays that one track: up to the next.
    if (to == from) {
        // From 10 on, the track number takes the first two characters: "12" twice plays up to 13.
        // Below 10, "5" twice plays up to 6.
        if (LeadingNumber(from) >= 10)
            last = PlainForm(LeadingNumber(LeftTrimmed(to.substr(0, 2))) + 1).substr(0, 2);
        else
            last = StrForm(LeadingNumber(to) + 1);
    }
    send("Play CDAudio from " + from + " " + "to " + last);
}

void Record::StopClick() { send("stop CDAudio "); }

void Record::Timer1Tick()
{
    if (mem_.WindowsNT5 != 0)
        return;
    std::string reply;
    send("Status CDaudio position", &reply);
    Label12.setCaption(reply);
    // This text is what FromNowClick and ToNowClick take as the current position, so they depend
    // on the timer having run.
    mem_.MediaPositionText = Label12.caption();
}

} // namespace stagora
