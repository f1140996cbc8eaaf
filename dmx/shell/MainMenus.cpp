/*
 * Turns menu and toolbar clicks into actions. A static table gives each menu entry an index; Click
 * and ToolbarClick pass it to a handler, which calls a hook, opens a window through ShowWindow,
 * runs a console command or starts an outside program. Where a hook is not set, the click ends in
 * a "not available" line on the status panel or does nothing. The second half looks after helper
 * programs: ownCompanions_ records the processes that belong to this console, takeOver and
 * startOrTakeOver fill it, and closeCompanions closes them and empties it.
 */
#include "dmx/shell/MainMenus.h"

#include "dmx/engine/CueStore.h"
#include "dmx/engine/FileUtil.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/StatusPanels.h"
#include "dmx/engine/TextUtil.h"
#include "dmx/shell/KeyShortcuts.h"
#include "dmx/showfile/ShowFileFormat.h"
#include "platform/winmsg/Hub.h"

#include <unistd.h>

namespace stagora {

namespace {

using E = MenuEntry;

// Built once, on the first call. The indexes are what Click hands to the handlers, so they may
// have gaps but must match the numbers tested there. A name in the third field is another array of
// this table, as "PrintItem" is for entry 6. CaptionOf reads the captions for the "not available"
// messages, so a changed caption changes those too.
const std::vector<MenuArray>& Arrays()
{
    static const std::vector<MenuArray> arrays = {
        {"menufileitem",
         {{0, "&New"}, {1, "&Open"}, {2, "&Save"}, {3, "Save &As"},
          {4, "Save as Date File (to be automatically opened at the selected date)"}, {5, "Printer Se&tup"},
          {6, "&Print Show Data", "PrintItem"}, {7, "&Export ", "menuexportitem"}, {8, "&Import", "menuimportitem"},
          {9, "-"}, {10, "E&xit "}}},
        {"PrintItem", {{10, "&Print a complete Show Data"}, {20, "Print only &Cue List"}}},
        {"menuexportitem",
         {{0, "Export to &Halden 7346", "Ex7346item"}, {1, "&Export to ADB Vision10"},
          {2, "E&xport to Strand desks  (For conversion with Strand Showport utility)"}}},
        {"Ex7346item",
         {{10, "&Automatic Fast Mode (Less then 100 OVL Cues)"}, {20, "&Full Parameter Mode", "", false}}},
        {"menuimportitem",
         {{1, "&Import from ADB Vision 10"},
          {2, "I&mport from Strand desks  (After conversion with Strand Showport utility)"}}},
        {"menuchannelitem",
         {{0, "&All Channels description"}, {2, "&Patch", "menuchannelitempatch"},
          {3, "&Curve", "menuchannelitemcurve"}, {5, "&Utilisation of channels in Cues and Groups"}, {6, "-"},
          {7, "Channels To Cues"}, {8, "-"}, {10, "C&lear", "menuchannelitemclear"}}},
        {"menuchannelitempatch",
         {{3, "View Patch by Channels"}, {4, "View Patch by Dimmers"}, {5, "Set Patch Default (1->1 2->2...)"},
          {6, "Set all at 0 (1->0 2->0...)"}, {9, "-"}, {11, "Patch all  Intelligent Fixtures in HTP"},
          {15, "Patch all  Intelligent Fixtures in LTP mode 3"}, {20, "Patch all  Intelligent Fixtures in LTP mode 7"},
          {22, "-"}, {24, "Set all Lamp Channels in Snap Mode"}, {26, "Set all Lamp Channels in Fade Mode"}, {30, "-"},
          {31, "Patch &1", "MenuPatch1item"}, {32, "Patch &2", "MenuPatch2item"}}},
        {"MenuPatch1item", {{2, "Store Patch 1"}, {4, "Recall Patch 1"}}},
        {"MenuPatch2item", {{2, "Store Patch 2"}, {4, "Recall Patch 2"}}},
        {"menuchannelitemcurve",
         {{1, "Load Profile &Editor"}, {2, "Load New Profile in Profile&5"}, {3, "Load New Profile in Profile&6"}}},
        {"menuchannelitemclear",
         {{2, "Everything"}, {4, "Preset A"}, {6, "Preset B"},
          {8, "Intensity Channels on Preset A (keep moving light parameters unchanged)"}, {10, "Groups"},
          {12, "Chasers"}}},
        {"menucueitem",
         {{2, "&Cue Edit Window"}, {3, "&Sort all cue Numbers"}, {4, "&Add an offset to cue numbers"}}},
        {"menuchaseritem", {{0, "&Chaser Window"}}},
        {"menuviewitem", {{1, "&Toolbar", "", true, true}}},
        {"menuwindowitem",
         {{1, "&Fader Panel", "", true, true}, {2, "C&onfiguration Panel"}, {3, "Gro&ups Panel"}, {4, "&Cue editor"},
          {5, "&Spot List"}, {6, "Filter &List"}, {7, "&Moving Light Window"}, {8, "Me&dia Player"}, {9, "&2D Plan"},
          {10, "Dmx Ou&tput Monitor"}, {15, "-"}, {18, "Show all hidden Windows"}, {20, "Close &All Windows"}}},
        {"menuspecialit",
         {{1, "&Frequency Virarede (Sound to Light)"}, {2, "&Sunrise and Sunset information"},
          {3, "&Direct Access Panel (Touch Screen) on this Computer ", "", true, true},
          {5,
           "Direct Access Server for remote connections  (7368 - remote Touch Screen or Relaydeck Software on "
           "TCP-IP/Serial)",
           "", true, true},
          {8, "&CountDown and Crossfade counter", "menuspecialitem"}, {10, "-"},
          {12, "&Lamp-On for all compatible intelligent Fixtures"},
          {13, "Lamp-O&ff for all compatible intelligent Fixtures"}, {15, "Text Panel DMX", "", true, true}}},
        {"menuspecialitem",
         {{1, "&Set CountDown Event Date"}, {2, "Set Cou&nt Down Event unit of time "},
          {3, "S&et Counter on Chaser1"}, {4, "Se&t Crossfade Counter starting value"},
          {5, "&Crossfade Counter unit"}}},
        {"menuaudioitem",
         {{1, "Assign &Mixer to last DMX Channels"}, {2, "&Show Audio Device Text Description"}, {3, "-"},
          {4, "Set all Audio Channels to &100%"}, {5, "Set all Audio Channels to &50%"},
          {6, "Set all &Audio Channels to &0%"}, {7, "-"}, {8, "Show a&vailable Audio Output devices"},
          {9, "Show availa&ble Midi Output devices"}, {10, "Show &Windows Mixer"}}},
        {"menuhelpitem", {{0, "&Display Instruction Manual"}, {1, "&Support"}, {3, "&About"}}},
    };
    return arrays;
}

// Menus are searched first, then the toolbar under the name "Toolbar1", where the tooltip serves
// as the caption. An empty result means there is no such entry, and the last branch of Click then
// stays silent.
std::string CaptionOf(const std::string& array, int index)
{
    if (const MenuArray* a = FindMenuArray(array))
        for (const MenuEntry& e : a->items)
            if (e.index == index)
                return PlainCaption(e.caption);
    for (const ToolbarButton& b : ToolbarButtons())
        if (array == "Toolbar1" && b.index == index)
            return b.tooltip;
    return {};
}

const std::string kTouchTitle = "Close your Touch Screen Panel";
const std::string kTouchWarning =
    "Please save changes and close your Touch Screen Application Now. If You don't close your Touch Screen Now, a "
    "new session of the Touch Screen will be opened each time you check this menu!";
const std::string kFixtureFamilies = " (Halden Sprint, Halden Vega, Halden Orbit, Halden Arena series)";

} // namespace

// Pairs the name of a menu array with its title on the bar. "menumodeitem" has a title but no
// array in the table, so FindMenuArray returns null for it and a caller walking this list must
// allow for that.
const std::vector<std::pair<std::string, std::string>>& MenuBarTitles()
{
    static const std::vector<std::pair<std::string, std::string>> titles = {
        {"menufileitem", "&Files"},         {"menuchannelitem", "&Channels"}, {"menucueitem", "C&ues"},
        {"menuchaseritem", "Ch&asers"},     {"menuviewitem", "&View"},        {"menuwindowitem", "&Window"},
        {"menumodeitem", "Mo&de"},          {"menuspecialit", "&Special Functions"},
        {"menuaudioitem", "Audio Mi&xer"},  {"menuhelpitem", "&Help"},
    };
    return titles;
}

// The pointer leads into the static table and stays valid while the program runs; null means no
// such menu. Names must match exactly: "menuspecialit" and "menuspecialitem" are two different
// menus.
const MenuArray* FindMenuArray(const std::string& name)
{
    for (const MenuArray& a : Arrays())
        if (a.name == name)
            return &a;
    return nullptr;
}

// The indexes are the case numbers of toolbarAction. The entries with an empty text (4, 7, 17, 21
// and 24) have no case there, so a click on one does nothing.
const std::vector<ToolbarButton>& ToolbarButtons()
{
    static const std::vector<ToolbarButton> buttons = {
        {1, "Open"},
        {2, "Save"},
        {3, "Print"},
        {4, ""},
        {5, "Previous cue"},
        {6, "Next cue"},
        {7, ""},
        {8, "Media Player"},
        {9, "Channels description"},
        {10, "Edit Cue List "},
        {11, "Configuration"},
        {12, "Groups"},
        {13, "Chasers and Crossfade panel"},
        {14, "Text editor"},
        {15, "2 D Plan"},
        {16, "Patch"},
        {17, ""},
        {18, "Clear all (Chan, Groups, Chasers)"},
        {19, "Stop Audio"},
        {20, "Close All Windows"},
        {21, ""},
        {22, "Spot List"},
        {23, "DmxOutput Monitor"},
        {24, ""},
        {25, "Display Instruction Manual"},
        {26, "About Orvalume"},
    };
    return buttons;
}

// Drops the "&" that marks the access key, so "E&xit " becomes "Exit". The character after the
// mark is copied as it is, which turns "&&" into a single "&"; a "&" at the very end has nothing
// to mark and stays.
std::string PlainCaption(const std::string& caption)
{
    std::string out;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&' && i + 1 < caption.size()) {
            out += caption[++i];
            continue;
        }
        out += caption[i];
    }
    return TrimBlanks(out);
}

MainMenus::MainMenus(ShowMemory& mem, StatusPanels& status, Prompts& prompts, Launcher& launcher,
                     CommandRunner& runner, winmsg::Hub& hub)
    : mem_(mem), status_(status), prompts_(prompts), launcher_(launcher), runner_(runner), hub_(hub)
{
}

// Calling an empty std::function throws bad_function_call, which would end the whole click; with
// this test the step is left out and the steps after it still run.
void MainMenus::call(const std::function<void()>& f)
{
    if (f)
        f();
}

void MainMenus::notAvailable(const std::string& caption)
{
    status_.setText(1, "\"" + caption + "\" is not available yet");
}

// False when there is no ShowWindow hook or when the hook turns the name down; the operator then
// reads the caption on panel 1.
bool MainMenus::show(const std::string& window, const std::string& caption)
{
    if (ShowWindow && ShowWindow(window))
        return true;
    notAvailable(caption);
    return false;
}

// Only entry 8 of "menuspecialit" can be hidden; the answer for every other entry is true.
bool MainMenus::Visible(const std::string& array, int index) const
{
    return array != "menuspecialit" || index != 8 || countDownMenuShown_;
}

// Requests for other entries, and repeats of the present state, end at the first test, so
// onVisibility is called only after a real change.
void MainMenus::SetVisible(const std::string& array, int index, bool visible)
{
    if (array != "menuspecialit" || index != 8 || countDownMenuShown_ == visible)
        return;
    countDownMenuShown_ = visible;
    call(onVisibility);
}

// Marks are worked out on each call from the settings and flags themselves, so a setting changed
// elsewhere, as StartCompanionsAtLoad may do, shows without any update here. The mark of the first
// window entry is fixed on.
bool MainMenus::Checked(const std::string& array, int index) const
{
    if (array == "menuviewitem" && index == 1)
        return toolbarShown_;
    if (array == "menuaudioitem" && index == 1)
        return AudioMixerItemChecked && AudioMixerItemChecked();
    if (array == "menuwindowitem" && index == 1)
        return true;
    if (array == "menuspecialit") {
        if (index == 3)
            return mem_.StartTouchPanel > 0;
        if (index == 5)
            return mem_.ConnectTouchServer > 0;
        if (index == 15)
            return textPanelChecked_;
    }
    return false;
}

// Picks the handler by array name; the handler then picks the action by index. An exception from a
// handler or hook is swallowed at the end, so it does not reach the caller, but whatever was done
// before it stays done.
void MainMenus::Click(const std::string& array, int index)
{
    const std::string caption = CaptionOf(array, index);
    // "&Files", "&Special Functions" and "&Help" run each step on its own;
    // the others have no failure paths of their own.
    try {
        // The cast to void gives both arms of the conditional the same type, since print returns a
        // bool. The true asks print to report a missing text editor.
        if (array == "menufileitem" || array == "PrintItem")
            array == "PrintItem" ? void(print(index, true)) : filesClick(index);
        else if (array == "menuchannelitem")
            channelsClick(index);
        else if (array == "menuchannelitempatch" || array == "MenuPatch1item" || array == "MenuPatch2item" ||
                 array == "menuchannelitemcurve")
            patchClick(array, index, caption);
        else if (array == "menuexportitem" || array == "menuimportitem" || array == "Ex7346item")
            exchangeClick(array, index, caption);
        else if (array == "menuchannelitemclear")
            ClearLevels(index);
        else if (array == "menucueitem") {
            if (index == 2)
                show("CueEdit", caption);
            else if (index == 3 && RenumberCues)
                RenumberCues();
            else if (index == 4 && OffsetCueNumbers)
                OffsetCueNumbers();
            else
                notAvailable(caption);
        } else if (array == "menuchaseritem")
            show("chas", caption);
        else if (array == "menuviewitem") {
            if (index != 1)
                return;
            // Flipped before the hook runs, so Checked gives the new state even when the hook is
            // not set or throws.
            toolbarShown_ = !toolbarShown_;
            call([&] {
                if (SetToolbarVisible)
                    SetToolbarVisible(toolbarShown_);
            });
        } else if (array == "menuwindowitem")
            windowClick(index);
        else if (array == "menuspecialit")
            specialClick(index);
        else if (array == "menuspecialitem")
            countDownClick(index);
        else if (array == "menuhelpitem")
            helpClick(index);
        else if (array == "menuaudioitem" && AudioMenuClick)
            AudioMenuClick(index);
        else if (!caption.empty())
            // Patch, curves, export, import and the audio mixer.
            notAvailable(caption);
    } catch (...) {
    }
}

// Entries 0 to 4, and numbers from 13 up, which the table does not contain, go to one hook
// together with their index. 6 to 8 name submenus and 9 is a separator, so they match nothing
// here.
void MainMenus::filesClick(int index)
{
    if ((index >= 0 && index <= 4) || index >= 13) {
        if (FilesMenuClick)
            FilesMenuClick(index);
        return;
    }
    if (index == 5) {
        if (PrinterSetup)
            PrinterSetup();
        else
            notAvailable(CaptionOf("menufileitem", 5));
    } else if (index == 10) {
        call(ExitConsole);
    }
}

// Unlike call(), this tells the operator when the hook is not set.
void MainMenus::run(const std::function<void()>& hook, const std::string& caption)
{
    if (hook)
        hook();
    else
        notAvailable(caption);
}

// The two entries of "Ex7346item" share one hook, which gets the index 10 or 20. Entries 1 and 2
// of the export and import menus have a hook each and need no index; export entry 0 only names the
// submenu and matches nothing.
void MainMenus::exchangeClick(const std::string& array, int index, const std::string& caption)
{
    if (array == "Ex7346item") {
        if (ControllerExportClick)
            ControllerExportClick(index);
        else
            notAvailable(caption);
    } else if (index == 1 || index == 2) {
        if (array == "menuexportitem")
            run(index == 1 ? ExportAdb : ExportStrand, caption);
        else
            run(index == 1 ? ImportAdb : ImportStrand, caption);
    }
}

void MainMenus::patchClick(const std::string& array, int index, const std::string& caption)
{
    // Click sends just four arrays here, so what is left after three tests is the curve menu. The
    // hook is told the index but not the array, and both stored patches use 2 and 4, hence a
    // separate hook for each.
    const auto& hook = array == "menuchannelitempatch" ? PatchMenuClick
                       : array == "MenuPatch1item"     ? Patch1MenuClick
                       : array == "MenuPatch2item"     ? Patch2MenuClick
                                                       : CurveMenuClick;
    if (hook)
        hook(index);
    else
        notAvailable(caption);
}

// Entries without a branch of their own, such as 2, 3 and 10, which name submenus, end in the
// status panel message.
void MainMenus::channelsClick(int index)
{
    if (index == 5) {
        run(ShowChannelUsageReport, CaptionOf("menuchannelitem", index));
        return;
    }
    if (index == 0) {
        run(ShowChannelList, CaptionOf("menuchannelitem", index));
        return;
    }
    if (index == 7) {
        run(AssignChannelsToCues, CaptionOf("menuchannelitem", index));
        return;
    }
    notAvailable(CaptionOf("menuchannelitem", index));
}

// Serves the clear menu and also toolbar button 18, which passes 2. Only case 2 asks the operator
// here; the other cases go straight to work.
void MainMenus::ClearLevels(int index)
{
    const long n = mem_.ChannelCount;
    switch (index) {
    case 2:
        if (prompts_.messageBox("You are going to clear all the DMX Output", "Warning: Are you sure to clear all?",
                                MsgButtons::YesNo, MsgIcon::Question) == MsgResult::Yes)
            call(ClearAllLayers);
        break;
    case 4:
    case 6: {
        LevelLayer& layer = index == 4 ? mem_.PresetA : mem_.PresetB;
        // Lamp and reset channels get a level 1 pulse before they fall to 0.
        // With the external merge on, the step thread writes Preset B too.
        std::unique_lock lock(mem_.OutputLock);
        // The first pass raises only channels whose DimmerType is above 40; the others keep their
        // level until the second pass.
        for (long ch = 1; ch <= n; ++ch)
            if (mem_.DimmerType[ch] > 40)
                layer[ch] = 1;
        // SendOutput has to run between the two passes, or the 1 would be overwritten by 0 before
        // it was sent. The lock is released around it so that the step thread, or code behind the
        // hook, can take it meanwhile.
        lock.unlock();
        call(SendOutput);
        lock.lock();
        // Covers every channel from 1 to n, pulsed or not, so levels written while the lock was
        // free are cleared as well.
        for (long ch = 1; ch <= n; ++ch)
            layer[ch] = 0;
        lock.unlock();
        call(manda);
        call(index == 4 ? livellogr : livellogrB);
        break;
    }
    case 8:
        // Only channels with a DimmerType below 2 fall to 0. The rest keep their level, and there
        // is no pulse as in cases 4 and 6.
        for (long ch = 1; ch <= n; ++ch)
            if (mem_.DimmerType[ch] < 2)
                mem_.PresetA[ch] = 0;
        call(manda);
        call(livellogr);
        break;
    case 10:
        if (BlackoutGroups)
            BlackoutGroups();
        else
            notAvailable("Clear Groups");
        break;
    case 12:
        if (StopAndClearAllChasers)
            StopAndClearAllChasers();
        else
            notAvailable("Clear Chasers");
        break;
    default: break;
    }
}

void MainMenus::windowClick(int index)
{
    // Menu index to the name that ShowWindow is given. 18 and 20 act on the windows together and
    // are tested first; the separator 15 is not in the map, so it is ignored.
    static const std::map<int, std::string> windows = {
        {1, "fad"},  {2, "Configurazione"}, {3, "gruppi"}, {4, "CueEdit"}, {5, "SpotLibrary"},
        {6, "FilterLibrary"}, {7, "Vozad"}, {8, "Cdpl"}, {9, "graf"}, {10, "Dmxtester"},
    };
    const std::string caption = CaptionOf("menuwindowitem", index);
    if (index == 18) {
        call(ShowAllHiddenWindows);
    } else if (index == 20) {
        call(CloseAllWindows);
    } else if (auto w = windows.find(index); w != windows.end()) {
        show(w->second, caption);
    }
}

void MainMenus::specialClick(int index)
{
    const std::string caption = CaptionOf("menuspecialit", index);
    // Each step has its own catch, so one that fails does not keep the next from running: the
    // panels are closed even if the warning box throws.
    auto guarded = [](const std::function<void()>& step) {
        try {
            step();
        } catch (...) {
        }
    };
    switch (index) {
    case 1: startCompanion("Virarede"); break;
    case 2: show("Sun", caption); break;
    case 3:
    case 5: {
        // The check mark follows the setting: checking starts the program
        // (or takes over one of this console's that runs), unchecking closes
        // every one of them (the touch panel after its warning).
        int& setting = index == 3 ? mem_.StartTouchPanel : mem_.ConnectTouchServer;
        const CompanionKind& kind = index == 3 ? kPanel : kServer;
        // A setting of 0 becomes 1 and starts the program; one above 0 becomes 0 and closes it.
        // The setting is written before the program is touched, so the check mark follows the
        // operator's choice even when the start fails.
        const bool start = setting <= 0;
        guarded([&] { setting = start ? 1 : 0; });
        if (start)
            guarded([&] { startOrTakeOver(kind); });
        else if (index == 5)
            guarded([&] { closeCompanions(kServer); });
        else {
            guarded([&] { prompts_.messageBox(kTouchWarning, kTouchTitle, MsgButtons::Ok, MsgIcon::Warning); });
            guarded([&] { killTouch(); });
        }
        break;
    }
    case 12:
    case 13: {
        const bool on = index == 12;
        const std::string title = std::string("Warning!!! Are you sure to give the Lamp ") + (on ? "On" : "Off") +
                                  " command?";
        const std::string text =
            on ? "This function gives the Lamp On command to all Halden Fixtures that have the Lamp On Command at 230 "
                 "on the Lamp Channel" +
                     kFixtureFamilies +
                     " with a delay of 0.3 seconds between every command. Please be patient if you have a lot of "
                     "fixtures. "
               : "This function gives the Lamp Off command to all Halden Fixtures that have the Lamp Off Command at "
                 "255 on the Lamp Channel" +
                     kFixtureFamilies + ". Please be patient if you have a lot of fixtures. ";
        // Any answer but Yes, a closed box included, sends no command.
        if (prompts_.messageBox(text, title, MsgButtons::YesNo, MsgIcon::Warning) == MsgResult::Yes)
            runner_.RunCommand(on ? "LON" : "LOF", CommandOrigin::LocalUi);
        break;
    }
    case 15:
        textPanelChecked_ = !textPanelChecked_;
        break;
    default: break;
    }
}

void MainMenus::invalidInput()
{
    prompts_.messageBox("Verify the input you have done", "Invalid input", MsgButtons::Ok, MsgIcon::None);
}

void MainMenus::countDownClick(int index)
{
    static const std::string kCounter = "Crossfade Counter function";
    // An empty answer is 0; a box turned down keeps the value it showed.
    auto number = [&](const std::string& prompt, long current) {
        // The present value is offered as the answer. Halves go to the even number, so 2.5 is
        // stored as 2 and 3.5 as 4.
        const auto answer = prompts_.inputBox(prompt, kCounter, std::to_string(current));
        return answer ? long(RoundHalfEven(LeadingNumber(*answer))) : current;
    };
    switch (index) {
    case 1: {
        const auto answer =
            prompts_.inputBox("Input date and time of the CountDown event in format DD/MM/YEAR HH.MM.SS",
                              "CountDown function", CountDownDateText(mem_.CountDownDate));
        if (!answer)
            return;
        // Parsed into a local first, so a wrong entry leaves the stored date untouched. The date
        // and its second of the year are then set together; change one and the other must follow.
        CivilDateTime date{};
        if (!ParseCountDownDate(*answer, date)) {
            invalidInput();
            return;
        }
        mem_.CountDownDate = date;
        mem_.CountDownSecondOfYear = SecondOfYear(mem_, date);
        break;
    }
    case 2:
        mem_.CounterEventInMinutes =
            number("Input the time unit for the counter: 0 = Seconds, 1 = Minutes, 2 = Hours, 3 = Days",
                   mem_.CounterEventInMinutes);
        break;
    case 3:
        // When AskYesNo gives no answer the setting stays as it was; Yes stores 1 and No stores 0.
        if (const auto chaser = AskYesNo(prompts_,
                                         "Do You want output on Chaser 1 (Yes) or on Preset A (No) \rWith output on "
                                         "preset A you can see the output on screen, On Chaser 1 you can use "
                                         "crossfade functions for other tasks",
                                         "CountDown Channel setting"))
            mem_.CounterChannel = *chaser ? 1 : 0;
        break;
    case 4: mem_.CrossfadeCounter = number("Set counter starting value", mem_.CrossfadeCounter); break;
    case 5:
        mem_.CrossfadesPerUnit =
            number("Input the number of crossfades needed to increase the counter of 1 unit", mem_.CrossfadesPerUnit);
        break;
    default: break;
    }
}

void MainMenus::helpClick(int index)
{
    switch (index) {
    case 0: openManual(); break;
    case 1:
        prompts_.messageBox("To obtain technical support: \rfirst of all read with attention the troubleshooting "
                            "chapter in the instruction manual.\rIf the problem persists, send E-Mail to "
                            "support@stagora.example or contact your dealer .\rto download the last updated " +
                                ProductName + " Version just go to https://stagora.example/download",
                            "Support", MsgButtons::Ok, MsgIcon::None);
        break;
    case 3: show("frmAbout", "About"); break;
    default: break;
    }
}

void MainMenus::openManual()
{
    if (HelpFile.empty() || !FileExists(HelpFile)) {
        prompts_.messageBox("The instruction manual " + HelpFile + " is not installed.", ProductName,
                            MsgButtons::Ok, MsgIcon::Warning);
        return;
    }
    // The path is copied into the callback, because the opener may end long after this call
    // returned and HelpFile may have changed by then.
    openWatched(DocumentOpener, HelpFile, [this, page = HelpFile] {
        prompts_.messageBox("No program could be started to show the instruction manual. Open " + page +
                                " in a web browser.",
                            ProductName, MsgButtons::Ok, MsgIcon::Warning);
    });
}

// True means that the program was started, not that it showed the file. notShown may be empty; it
// runs at once when the start fails, or later when the program ends with a status other than 0.
bool MainMenus::openWatched(const std::string& program, const std::string& file, const std::function<void()>& notShown)
{
    // The opener may start and still find no viewer (xdg-open without one
    // ends with status 3 or 4): its end says so, as a program that cannot
    // start does.
    const std::weak_ptr<bool> alive = alive_;
    // This callback may run after the MainMenus object is gone, and notShown may hold a pointer to
    // it. The weak pointer to alive_ is therefore tested before notShown is called.
    const auto ended = [alive, notShown](int exitStatus) {
        if (exitStatus != 0 && !alive.expired() && notShown)
            notShown();
    };
    // The file is one argument of the program, never a shell line.
    if (launcher_.startWatched(program, {file}, mem_.AppFolder, ended))
        return true;
    if (notShown)
        notShown();
    return false;
}

// Only the start is checked, not how the program ends, and no message is shown; telling the
// operator is left to the caller, who gets false when the start failed.
bool MainMenus::OpenDocument(const std::string& target)
{
    return launcher_.start(DocumentOpener, {target}, mem_.AppFolder);
}

// Item 10 writes the full listing, any other item the cue list. True once the editor has been
// started; false when there is no writer, the file could not be written or the editor did not
// start.
bool MainMenus::print(int item, bool fromMenu)
{
    const auto& writer = item == 10 ? PrintShowListing : PrintCueList;
    if (!writer) {
        notAvailable(CaptionOf("PrintItem", item == 10 ? 10 : 20));
        return false;
    }
    // The folder is joined without a separator, so AppFolder must end in one. Both listings and
    // the toolbar's text editor button use this same file name.
    const std::string path = mem_.AppFolder + "backup.asc";
    if (!writer(path)) {
        // A full or read-only program folder: no editor is started on an
        // older listing, and nothing claims this one was written.
        prompts_.messageBox("The listing could not be written to the file " + path +
                                (FileExists(path) ? ". The file on disk is unchanged." : ". No file was made there."),
                            ProductName, MsgButtons::Ok, MsgIcon::Warning);
        return false;
    }
    // Every listing is watched as the manual is; the toolbar's button, as
    // ever, says nothing when no program shows it.
    const auto noEditor = [this, path] {
        prompts_.messageBox("Text editor not found, a file with your show has been created instead. Please use your "
                            "favorite text editor to open, modify and print the document " +
                                path,
                            "Text editor not found", MsgButtons::Ok, MsgIcon::Critical);
    };
    return openWatched(TextEditor, path, fromMenu ? std::function<void()>(noEditor) : std::function<void()>());
}

// Returns 0 when nothing was started. Callers take a positive result as the process id and a
// negative one as started with an unknown id. The name is joined straight to ProgramsFolder, which
// must end in a separator.
long MainMenus::startCompanion(const std::string& file)
{
    if (ProgramsFolder.empty() || companionsStopped_)
        return 0;
    const std::string path = ProgramsFolder + file;
    if (!FileExists(path))
        return 0;
    return launcher_.startWithId(path, {}, mem_.AppFolder);
}

void MainMenus::closeWindowTitled(const std::string& title) { hub_.closeWindowByTitle(title); }

// After the program name just one of the two pointers is set: companionWindows compares the title
// if there is one and the window class otherwise. A kind with neither would make it compare with a
// null pointer.
const MainMenus::CompanionKind MainMenus::kServer{"OVLClient", nullptr, "OVLClient"};
const MainMenus::CompanionKind MainMenus::kPanel{"Touch", "Touch", nullptr};

// A process with several matching windows appears once for each of them, so callers recognise a
// companion by its pid, not by its place in the list.
std::vector<MainMenus::CompanionWindow> MainMenus::companionWindows(const CompanionKind& kind) const
{
    std::vector<CompanionWindow> found;
    for (const winmsg::WindowInfo& w : hub_.enumerateWindows()) {
        // Child windows and the windows of other users are passed over before any name is
        // compared.
        if (!w.topLevel || w.uid != ::geteuid())
            continue;
        if (kind.title ? w.title != kind.title : w.className != kind.windowClass)
            continue;
        // One on another program folder serves another console; one whose
        // folder cannot be told may serve this one.
        const std::string folder = ProgramFolderOfProcess ? ProgramFolderOfProcess(long(w.pid)) : std::string();
        if (!folder.empty() && folder != CompanionsFolder)
            continue;
        found.push_back({long(w.handle), long(w.pid)});
    }
    return found;
}

// With a SessionFolder set and no ProgramFolderHeld hook the answer is no: a holder that cannot be
// ruled out counts as one.
bool MainMenus::mayTakeOver() const
{
    // A second console leaves what nobody has to the console that holds the
    // folder (a server started by hand for it, say), until none does.
    return mem_.SessionFolder.empty() || (ProgramFolderHeld && !ProgramFolderHeld());
}

// The claim is the last test, so ClaimCompanion is asked only about a process that is not yet
// recorded and that this console may take. Without that hook no claim is needed. Processes already
// in the set are skipped, so a repeated call does not claim them again.
void MainMenus::takeOver(const CompanionKind& kind)
{
    std::set<long>& own = ownCompanions_[kind.program];
    const bool may = mayTakeOver();
    for (const CompanionWindow& w : companionWindows(kind))
        if (!own.count(w.pid) && may && (!ClaimCompanion || ClaimCompanion(w.pid)))
            own.insert(w.pid);
}

// A program that was started but shows no window yet is not found by the window check here.
// WatchCompanions therefore looks at ownCompanions_ before it calls this, or it could start a
// second one.
void MainMenus::startOrTakeOver(const CompanionKind& kind)
{
    takeOver(kind);
    // One on the folder runs already: this console's, or another's that it
    // starts none beside.
    if (!companionWindows(kind).empty())
        return;
    const long id = startCompanion(kind.program);
    if (id == 0)
        return;
    // Claimed at once, before its window shows: no other console takes it.
    if (id > 0 && ClaimCompanion)
        ClaimCompanion(id);
    // A negative id is stored too, as a mark that one was started whose process is not known;
    // closeCompanions later trades -1 for the pid of a window it can claim.
    ownCompanions_[kind.program].insert(id);
    // The start of the time limit for the wait in closeCompanions.
    if (MonotonicSeconds)
        companionStarted_[kind.program] = MonotonicSeconds();
}

// Finds the windows of this console's own companions, waits for late ones, posts the close and
// then gives up the claims. The caller is held during the wait. A kind that was only taken over
// has no start time, so it is closed without waiting.
void MainMenus::closeCompanions(const CompanionKind& kind)
{
    std::set<long>& own = ownCompanions_[kind.program];
    // The windows of this console's own; one started whose id was not told
    // is the first of the folder's that is nobody else's.
    const auto ownWindows = [&] {
        std::vector<CompanionWindow> windows;
        for (const CompanionWindow& w : companionWindows(kind)) {
            // The mark -1 is erased once it is matched, so it stands for one process only. With
            // {-1} recorded and windows of processes 500 and 600, 500 is taken if it can be
            // claimed and 600 is left alone.
            if (!own.count(w.pid) && own.count(-1) && (!ClaimCompanion || ClaimCompanion(w.pid))) {
                own.erase(-1);
                own.insert(w.pid);
            }
            if (own.count(w.pid))
                windows.push_back(w);
        }
        return windows;
    };
    // One of them that runs and shows no window yet (started a moment ago)
    // would stay on, its close never heard: it is waited for, while it
    // runs, for as long as a start may take. One that has ended holds nothing.
    const auto unshown = [&](const std::vector<CompanionWindow>& windows) {
        // A recorded process counts as still to come when none of the windows has its pid and it
        // may be running. Without a CompanionRuns hook that is assumed, as it is for -1.
        for (const long pid : own) {
            bool shown = false;
            for (const CompanionWindow& w : windows)
                shown = shown || w.pid == pid;
            if (!shown && (pid < 0 || !CompanionRuns || CompanionRuns(pid)))
                return true;
        }
        return false;
    };
    std::vector<CompanionWindow> windows = ownWindows();
    const auto started = companionStarted_.find(kind.program);
    // The limit counts from the start of the program, not from this call, so one started long ago
    // is not waited for at all. The windows are read again after each pause, which also lets -1
    // find its process.
    if (started != companionStarted_.end() && MonotonicSeconds && Sleep)
        while (unshown(windows) && MonotonicSeconds() - started->second < kCompanionStartSeconds) {
            Sleep(50);
            windows = ownWindows();
        }
    companionStarted_.erase(kind.program);
    // The close is posted, not sent, so this does not wait for the programs to end; they may still
    // be running when the function returns.
    for (const CompanionWindow& w : windows)
        hub_.postMessage(winmsg::Handle(w.handle), winmsg::WM_CLOSE);
    // Runs before the set is emptied, as it needs the ids. Processes whose window never showed are
    // released too; a negative mark is no process and is left out.
    if (ReleaseCompanion)
        for (const long pid : own)
            if (pid > 0)
                ReleaseCompanion(pid);
    own.clear();
}

void MainMenus::killTouch()
{
    // Every panel of this console goes, whatever its title, and no other:
    // a close by title would reach the first panel of any console.
    closeCompanions(kPanel);
}

void MainMenus::StartCompanionsAtLoad()
{
    // Until this is set WatchCompanions does nothing, so it cannot start a program ahead of the
    // load.
    companionsLoaded_ = true;
    // A companion this console takes over though its setting is off (its
    // console ended before the setting was saved, or it was started by
    // hand) is shown ticked: what runs is what the menu shows, and its
    // remote panels keep working through the console's restart.
    for (const auto& [kind, setting] : {std::pair{&kServer, &mem_.ConnectTouchServer},
                                        std::pair{&kPanel, &mem_.StartTouchPanel}}) {
        // Comes before the test of the setting, because what it finds may turn the setting on. The
        // pair holds a pointer, so the change goes straight into ShowMemory, where Checked reads
        // it.
        takeOver(*kind);
        if (*setting <= 0 && !ownCompanions_[kind->program].empty())
            *setting = 1;
        if (*setting > 0)
            startOrTakeOver(*kind);
    }
}

// Made to be called repeatedly: a later call can take over or start what an earlier one had to
// leave to another console. Once a kind has an entry in ownCompanions_ it is passed over.
void MainMenus::WatchCompanions()
{
    if (!companionsLoaded_ || companionsStopped_)
        return;
    for (const auto& [kind, setting] : {std::pair{&kServer, &mem_.ConnectTouchServer},
                                        std::pair{&kPanel, &mem_.StartTouchPanel}}) {
        if (*setting <= 0)
            continue;
        // Only what it left to another console: one of its own that has
        // ended (the operator's Exit on it) is not started again.
        if (!ownCompanions_[kind->program].empty())
            continue;
        // Three outcomes: one is taken over and the test below fails; one runs that this console
        // may not have, and its window stops the start; or there is none, and a new one is
        // started.
        takeOver(*kind);
        if (ownCompanions_[kind->program].empty() && companionWindows(*kind).empty())
            startOrTakeOver(*kind);
    }
}

// The settings are read but not changed, so they still tell which companions were on. The client
// closed by title has no entry in ownCompanions_, so its title is all there is to go by.
void MainMenus::CloseCompanionsAtExit()
{
    if (mem_.ConnectKeyboardController > 0)
        closeWindowTitled("7368 Client");
    if (mem_.ConnectTouchServer > 0)
        closeCompanions(kServer);
    if (mem_.StartTouchPanel > 0)
        killTouch();
}

void MainMenus::ToolbarClick(int index)
{
    // An action ends at its first failure, silently.
    try {
        toolbarAction(index);
    } catch (...) {
    }
}

// Buttons 1, 2 and 18 go through the same handlers as the matching menu entries, so a change to
// those handlers reaches the toolbar too.
void MainMenus::toolbarAction(int index)
{
    const std::string caption = CaptionOf("Toolbar1", index);
    switch (index) {
    case 1: filesClick(1); break;
    case 2: filesClick(2); break;
    case 3: print(10, false); break;
    case 5:
    case 6: {
        const auto& step = index == 5 ? PreviousCue : NextCue;
        if (!step)
            return;
        step();
        // CurrentCue is read after the step, so the text tested is that of the cue now current.
        // When NoLightHead accepts that text, nothing is sent.
        if (!NoLightHead(mem_.CueTexts[mem_.CurrentCue]))
            call(manda);
        break;
    }
    case 8: show("Cdpl", caption); break;
    case 9: run(ShowChannelList, caption); break;
    case 10: show("CueEdit", caption); break;
    case 11: show("Configurazione", caption); break;
    case 12: show("gruppi", caption); break;
    case 13: show("chas", caption); break;
    case 14:
        // The editor window opens only after the file was written; when the hook is not set it
        // opens all the same.
        if (WriteShowFile && !WriteShowFile(mem_.AppFolder + "backup.asc"))
            return;
        show("frmEditor", caption);
        break;
    case 15: show("graf", caption); break;
    case 16: run(ShowDimmerPatchWindow, caption); break;
    case 18: ClearLevels(2); break;
    case 19:
        // Stop and close the media devices; MediaDevice becomes "None".
        runner_.RunCommand("CLE", CommandOrigin::LocalUi);
        // The message goes out only if such a window exists, and it is posted, so a player that
        // does not answer cannot hold the console. StopMediaPlayer is called in either case.
        if (const winmsg::Handle player = hub_.findWindow("Winamp v1.x", std::nullopt))
            hub_.postMessage(player, winmsg::WM_COMMAND, 40001, 0);
        call(StopMediaPlayer);
        break;
    case 20: call(CloseAllWindows); break;
    case 22: show("SpotLibrary", caption); break;
    case 23: show("Dmxtester", caption); break;
    case 25:
        try {
            openManual();
        } catch (...) {
        }
        break;
    case 26: show("frmAbout", "About"); break;
    default: break;
    }
}

} // namespace stagora
