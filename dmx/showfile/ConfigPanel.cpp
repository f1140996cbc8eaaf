/*
 * Runs a settings window whose seven pages share one set of controls. SelectPage settles a number
 * still being typed, then buildPage resets the controls and fills them from the show memory. The
 * click handlers read ConfigPage to know which setting a shared control stands for and write it to
 * the show memory at once, while typed numbers wait for NumberDone. The flags building_,
 * fillingNumber_, quietCheck2_ and quietCheck3_ keep the code's own fills from counting as the
 * operator's choices. SaveAndExit has the settings written through a hook before it closes; Exit
 * closes without writing and undoes nothing.
 */
#include "dmx/showfile/ConfigPanel.h"

#include "dmx/engine/CrossfadeEngine.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/StepHold.h"
#include "dmx/engine/TextUtil.h"
#include "dmx/engine/WindowUnits.h"
#include "dmx/showfile/ConfigFile.h"

#include <cmath>
#include <cstdio>
#include <mutex>

namespace stagora {

namespace {

// Entry 0 is a filler, so that a page number from 1 to 7 is the index itself.
constexpr const char* kPageCaptions[Configurazione::kPages + 1] = {
    "", "&Midi Channel", "Hardware &Choice", "&Synchronize Crossfade", "Start-Up &Options", "&General", "&Joystick",
    "&Full Duplex"};

// Number limits of the number box by page (taken: above -1 and below the limit).
int NumberLimit(int page)
{
    // The limit itself is refused: 17 lets MIDI channels 0 to 16 through. A limit of 0 marks a
    // page without a number box, which NumberDone leaves at once.
    switch (page) {
    case 1: return 17;
    case 3: return 125;
    case 6: return 24;
    case 7: return 20;
    default: return 0;
    }
}

// The synchronisation types whose MIDI input program must be closed when replaced.
bool UsesMidiMonitor(int syncType)
{
    // Only the last two digits decide, so type 102 counts like 2 and 124 like 24, while 101 counts
    // like 1 and has nothing to close.
    switch (syncType % 100) {
    case 2: case 4: case 5: case 6: case 12: case 16: case 17: case 19: case 24: return true;
    default: return false;
    }
}

// Puts a lone carriage return between the lines and none after the last; an empty list gives an
// empty text.
std::string Join(const std::vector<std::string>& lines)
{
    std::string out;
    for (std::size_t k = 0; k < lines.size(); ++k)
        out += (k ? "\r" : "") + lines[k];
    return out;
}

} // namespace

// A page outside 1 to 7 gives an empty caption instead of a read beyond the table.
const char* Configurazione::PageCaption(int page) { return page >= 1 && page <= kPages ? kPageCaptions[page] : ""; }

// Sets captions and connects the handlers, but reads no setting: the controls show the show
// memory's values only after Load has built a page.
Configurazione::Configurazione(ShowMemory& mem, Prompts& prompts, StatusPanels& status, ConfigEdition edition)
    : mem_(mem), prompts_(prompts), status_(status), edition_(std::move(edition))
{
    Command1[0].setCaption("&Save and Exit");
    Command1[1].setCaption("&Exit");
    Command2.setCaption("Auto &Detect Hardware");
    Label3.setCaption("1 2 3 4 5 6 7 8 9 10");
    Label7.setCaption("ON  OFF");
    Frame3.setCaption("DIP Switch Settings");
    Option3[0].setCaption("Sing. Link");
    Option3[1].setCaption("Dual Link1");
    Option3[2].setCaption("Dual Link2");
    wire();
}

// Reads up to three hexadecimal digits and stops at the first other character; an empty entry
// gives 0. "D1000" is read as D10, which is 13 * 256 + 16 = 3344, and "C0000" as C00, which is
// 3072. The highest entry, "DF000", gives 3568, and with the 8 that some link choices add 3576,
// the largest PortChoice that ReadConfig keeps.
long Configurazione::CardAddressValue(const std::string& entry)
{
    long v = 0;
    for (std::size_t k = 0; k < entry.size() && k < 3; ++k) {
        const char c = entry[k];
        const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (d < 0)
            break;
        v = v * 16 + d;
    }
    return v;
}

std::string Configurazione::JoystickList(const std::string& product)
{
    // The number in front of a line is what the operator types and what is stored in JoystickMode.
    // Giving a line another number would change the meaning of settings files already written.
    return Join({"0 = No Joystick",
                 " 1 = " + product + " Fader Panel(4 Fader 4 Buttons)",
                 " 2 = Only GO and go-back Buttons",
                 " 3 = Joystick 1: Pan/Tilt for Moving Light (Relative)",
                 " 4 = Joystick 1: Pan/Tilt for Moving Light (Relative) + GO Button",
                 " 5 = " + product + " Fader Panel + Joystick (2 Fader 4 Buttons 1 Joy)",
                 " 6 = Button 1 -> 4 = Cue 1 -> 4",
                 " 7 = Button 1 -> 8 = Cue 1 -> 8 (buttons 4 -> 8  = sliders > 50%)",
                 " 8 = Button 1 -> 4 = Chaser 1 -> 4 On",
                 " 9 = Button 1 -> 8 = Chaser 1 -> 8 On (buttons 4 -> 8  = sliders > 50%)",
                 "10 = Button 1 -> 4 Closed/Opened Chaser 1 -> 4 On/Off ",
                 "11 = Button 1 -> 8 Closed/Opened Chaser 1 -> 8 On/Off (but 4->8=sli > 50%)",
                 "12 = Button 1 -> 4 Touch Panel button 1 to 4 Pressed",
                 "13 = Button 1 -> 8 Touch Panel button 1 to 8 Pressed (but 4->8=sli > 50%)",
                 "14 = Tessaline Keypod 1 -> 128 Cue 1 -> 128 ",
                 "15 = Tessaline Keypod 1 = Go ",
                 "16 = Button 1 -> 4 = Cue 1 -> 4 Fader 1 -> 4 Group 1 to 4",
                 "17 = Button 1 -> 4 = Chaser 1 -> 4 Toggle On/Off",
                 "18 = Button 1 -> 8 = Chaser 1 -> 8 Toggle (buttons 4 -> 8  = sliders > 50%)",
                 "19 = Multiple cables in mode 7 on multiple Ports  butt. and slid.",
                 "20 = Multiple USBcables in mode 7 on multiple Ports  butt. and slid.",
                 "21 = Multiple Keypod Pressed = Go "});
}

std::string Configurazione::FullDuplexList(int brandType)
{
    // One mode can take several lines here, so a mode's number is not its position in this vector.
    std::vector<std::string> lines = {
        "0 = DMX-In Redirect to Groups    (DMX-In 1 = Gr1, DMX-In 2 = Gr2...)",
        " 1 = DMX-In Redirect to Groups With",
        "       DMX-In 1 for Crossfade and DMX-In 2 for master ",
        "       (DMX-In 1 = Crossfade fader, DMX-In 2 = Master Fader",
        "       DMX-In 3 = Gr1, DMX-In 4 = Gr2... ",
        "       DMX-In 37 = Chas1 On/Off DMX-In 38 = Chas1 Interval...",
        " 2 = DMX-In Redirect to DMX-Out (DMX Merge)",
        " 3 = DMX-In Redirect to DMX-Out (DMX Merge)",
        "     +DMX-In 1 at 100% = GO (Crossfade)",
        " 4 = DMX-In 1 at 100% = GO (Crossfade)",
        " 5 = DMX-In Chan. No. = Cue No. (Crossfade)+ No repetition of the command",
        " 6 = DMX-In Chan. No. = Cue No. (Crossfade)+ repetition of the command",
        " 7 = Halden Cuvra-1 = Go, Cue 1 to 4, Chaser1 On/Off, Blackout, Music trig",
        " 8 = DMX-In 1 for Crossfade and DMX-In 2 for master DMX-In 3 for GO ",
        "       DMX-In 4 to 19 Chaser1 to 8 DMX-In 21 = Cue 1, DMX-In 22 = Cue 2 ",
        " 9 = DMX-In Chan. Number = Touch Screen Button Number",
        "10 = Halden Cuvra-X = Preset 1 to 8 = Cue No. 1 to 8 ",
        "11 = DMX-In Number+Level = Cue No.(DMX-In 1@255 = Cue 1255)",
        "12 = DMX-In 1 to 9 Number+Level = Cue No.(DMX-In 1@255 = Cue 1255) DMX-In 11 to 19 = Group1 to 9",
        "13 = DMX-In 1 to 6 Redirect to Groups 1 to 6",
        "14 = DMX-In 1 to 32 Redirect to Channel 1 to 32",
        "15 = Halden Cuvra-X = Pres. 1 to 8 = Cue 1 to 8 + No repet. of the command",
    };
    // Modes 16 to 18 are listed only for a brand type above 0. Mode 19 is added after them in both
    // cases, which keeps the list in rising order.
    if (brandType > 0) {
        lines.push_back("16 = DMX Chan. Number -> Cue n. with And");
        lines.push_back("17 = DMX-In Chan. Number = Touch Screen Button + Ch. 300 + ChanNum + Lev. = Cue "
                        "No.(DMXChan 301@255 = Cue 1255)");
        lines.push_back("18 = DMX-In Chan. Number = Touch Screen Button + GroupNum + GroupLev. = Cue No.(Group "
                        "1@255 = Cue 1255)");
    }
    lines.push_back("19 = Halden Cuvra-X = Any button = G0 (Crossfade) ");
    return Join(lines);
}

// Each handler holds this panel's address, so the panel has to stay where it was built: handlers
// carried over to a copy would still work on the first object.
void Configurazione::wire()
{
    // What is typed waits for the edit's end (NumberDone): a number taken
    // keystroke by keystroke would put 5 in force on the way to 50.
    Text1.onChange = [this] {
        // fillNumber raises fillingNumber_ around its own change of the text, so only typing marks
        // the box as edited.
        if (!fillingNumber_)
            numberEdited_ = true;
    };
    for (int i = 0; i < 5; ++i)
        Option1[std::size_t(i)].onClick = [this, i] { option1Click(i); };
    for (int i = 0; i < 3; ++i) {
        // A build runs the branch itself; the ticks it sets are no operator's choice.
        Option2[std::size_t(i)].onClick = [this, i] {
            if (!building_)
                interfaceKind(i);
        };
        Option3[std::size_t(i)].onClick = [this, i] { cardLink(i); };
        Option4[std::size_t(i)].onClick = [this, i] { option4Click(i); };
    }
    for (int i = 0; i < 2; ++i)
        Check1[std::size_t(i)].onClick = [this, i] { check1Click(i); };
    Check2.onClick = [this] { check2Click(); };
    Check3.onClick = [this] { check3Click(); };
    combo1.onClick = [this] { cardAddress(); };
}

void Configurazione::Load()
{
    // Remembers a type that SaveAndExit can fall back on. A stored type that the list does not
    // know is replaced by 0 here, but stays in the show memory until the operator chooses or
    // saves.
    listedSyncType_ = syncTypeListed(mem_.SyncType) ? mem_.SyncType : 0;
    // An edit left when the window was last closed is not this opening's.
    numberEdited_ = false;
    // The edit mark has to be cleared before this call, because SelectPage begins with NumberDone,
    // which would take the old text for the page shown last.
    SelectPage(3);
}

// Without a hook to ask, every type counts as listed.
bool Configurazione::syncTypeListed(int type) const { return !hooks.SyncTypeListed || hooks.SyncTypeListed(type); }

void Configurazione::takeSyncType(int type)
{
    // The old type is kept because it, and not the new one, decides whether MIDI monitors must be
    // closed. Going from 2 to 10 closes them and applies nothing, as 10 is left out below; going
    // from 1 to 3 closes nothing and applies the new mode. The new type is stored before either
    // hook runs.
    const int old = mem_.SyncType;
    mem_.SyncType = type;
    if (syncTypeListed(type))
        listedSyncType_ = type;
    if (UsesMidiMonitor(old))
        call(hooks.CloseMidiMonitors);
    if (mem_.SyncType != 10)
        call(hooks.ApplySyncMode);
}

void Configurazione::SelectPage(int page)
{
    // Has to come before buildPage, which changes ConfigPage: the typed number belongs to the page
    // being left. The result is not used, so a refused number is reported and the page changes all
    // the same.
    NumberDone();
    buildPage(page);
    if (onPageBuilt)
        onPageBuilt();
}

void Configurazione::hideOptions(int from)
{
    for (int k = from; k < 5; ++k)
        Option1[std::size_t(k)].setVisible(false);
}

void Configurazione::resetPage()
{
    // Undoes what single pages do to the shared controls: hardware shrinks Frame1 and may disable
    // it, and full duplex disables it for some interfaces. Option1 and Check1 are not shown or
    // hidden here, so a page has to settle that itself. The casts give the list one element type.
    for (ControlLook* c : {static_cast<ControlLook*>(&Option2[2]), &Command2, &Frame4, static_cast<ControlLook*>(&Text1),
                           &Label1, &Frame3, static_cast<ControlLook*>(&Check2), static_cast<ControlLook*>(&Check3),
                           static_cast<ControlLook*>(&Option2[0]), static_cast<ControlLook*>(&Option2[1]), &Frame2})
        c->setVisible(false);
    // The box is shared with "Start ... Minimized": a hardware page built
    // during a fade must not leave it greyed on another page.
    Check2.setEnabled(true);
    for (ToggleControl& o : Option4)
        o.setVisible(false);
    Label1.setHeight(5500);
    Frame1.setEnabled(true);
    Frame1.setHeight(7200);
    Frame1.setWidth(7030);
    Frame1.setVisible(true);
    for (int k = 0; k < 3; ++k)
        Option1[std::size_t(k)].setWidth(4240);
}

void Configurazione::buildPage(int page)
{
    resetPage();
    // Set before any control is filled, since the click handlers use it to pick the setting they
    // write. With the old page still in force, a tick meant for "Start Minimized" could reach the
    // timer engine's branch.
    ConfigPage = page;
    auto hideChecks = [this] {
        for (ToggleControl& c : Check1)
            c.setVisible(false);
    };
    // The page's number in force is filled in and applied again, as a
    // number taken from the box is; an edit left unfinished is dropped.
    auto showNumber = [this](long value) {
        Text1.setVisible(true);
        numberEdited_ = false;
        // Pages 1, 3, 6 and 7 share this box. If it already shows the value, nothing is applied:
        // going from MIDI channel 3 to a synchronization type that is also 3 calls no hook. If the
        // text differs, the stored value passes through takeNumber, without a range check.
        if (Text1.text() == std::to_string(value))
            return;
        fillNumber(value);
        takeNumber(int(value));
    };
    switch (page) {
    case 1:
        hideOptions(0);
        hideChecks();
        Frame1.setCaption("Select Midi Active Channel 1 to 16 (0 will activate all channels)");
        showNumber(mem_.MidiChannel);
        break;
    case 2:
        Command2.setVisible(true);
        Frame1.setHeight(4200);
        Frame2.setHeight(4200);
        Check2.setCaption("High Resolution Timer");
        Check2.setVisible(true);
        Check2.setValue(mem_.MmTimerEngine == 1);
        // The engine must not change while a fade is under way, so the box is greyed for a
        // CrossfadeState of 0 or more. CrossfadeEnded frees it if this page is still shown.
        Check2.setEnabled(mem_.CrossfadeState < 0);
        hardwarechoice();
        Option4[0].setCaption("Normal  (Usitt 1990)");
        Option4[1].setCaption("Reduced");
        Option4[0].setVisible(true);
        Option4[1].setVisible(true);
        TickOption(Option4, mem_.RelaxDmxTiming != 0 ? 1 : 0);
        break;
    case 3:
        hideOptions(0);
        hideChecks();
        Frame1.setCaption("Synchronize Crossfade");
        Frame4.setTop(7500);
        Frame4.setWidth(Frame1.width() - 300);
        Frame4.setCaption("Synchronization Priority (Medium Priority suggested for Sync 1,2,7,9,11,13)");
        Frame4.setVisible(true);
        Option4[0].setCaption("Time priority (Low)");
        Option4[1].setCaption("Trigger all positions (High)");
        Option4[2].setCaption("Medium Priority ");
        for (ToggleControl& o : Option4)
            o.setVisible(true);
        // A priority outside 0 to 2, which a settings file can hold, ticks none of the three
        // instead of indexing past them.
        if (mem_.SyncPriority >= 0 && mem_.SyncPriority <= 2)
            TickOption(Option4, std::size_t(mem_.SyncPriority));
        showNumber(mem_.SyncType);
        Label1.setVisible(true);
        Label1.setHeight(6500);
        Label1.setWidth(Frame1.width() - 900);
        Label1.setCaption(hooks.SyncModeList ? hooks.SyncModeList() : std::string());
        break;
    case 4:
        hideOptions(0);
        for (ToggleControl& c : Check1)
            c.setVisible(true);
        Check2.setCaption("Start " + edition_.BrandProductName + " Minimized");
        Check2.setVisible(true);
        Check2.setValue(mem_.StartMinimized != 0);
        Frame1.setCaption("Starting Options");
        Check1[0].setCaption("Start crossfade opening program");
        Check1[0].setValue(mem_.AutoStartCrossfade == 1);
        Check1[1].setCaption("Pause on double click on GO");
        Check1[1].setValue(mem_.PauseOnDoubleGo == 1);
        break;
    case 5:
        for (int k = 0; k < 2; ++k) {
            Option1[std::size_t(k)].setVisible(true);
            Option1[std::size_t(k)].setEnabled(true);
        }
        hideOptions(2);
        for (ToggleControl& c : Check1)
            c.setVisible(true);
        Option1[0].setCaption("Display in Hexadecimal");
        Option1[1].setCaption("Display in Decimal");
        Frame1.setCaption("General");
        Check1[0].setCaption("Ask confirmation before exit " + edition_.BrandProductName);
        // The box asks the opposite of what is stored: a tick means NoQuitConfirmation is 0.
        // check1Click turns it round in the same way.
        Check1[0].setValue(mem_.NoQuitConfirmation == 0);
        Check1[1].setCaption("Restart Crossfade at last Cue");
        Check1[1].setValue(mem_.RestartAtLastCue == 1);
        // Option 0 is hexadecimal and stands for 1, option 1 is decimal and stands for 0;
        // option1Click stores 1 - i to match. For a stored value other than these two, both
        // options are cleared.
        if (mem_.HexDisplay == 1)
            TickOption(Option1, 0);
        else if (mem_.HexDisplay == 0)
            TickOption(Option1, 1);
        else
            for (ToggleControl& o : Option1)
                o.setValue(false);
        break;
    case 6:
        Frame1.setHeight(7000);
        Frame1.setCaption("External Joystick Utilisation");
        Label1.setHeight(6000);
        hideOptions(0);
        hideChecks();
        showNumber(mem_.JoystickMode);
        Label1.setVisible(true);
        Label1.setCaption(JoystickList(edition_.BrandProductName));
        break;
    case 7:
        // The number can be changed only for interface types above 3; for the others the page
        // still shows the mode and the list.
        Frame1.setEnabled(mem_.InterfaceType > 3);
        hideOptions(0);
        hideChecks();
        Frame1.setCaption("Full-Duplex Mode");
        Frame1.setHeight(7000);
        Label1.setHeight(6500);
        showNumber(mem_.FullDuplexMode);
        Label1.setVisible(true);
        Label1.setCaption(FullDuplexList(edition_.BrandType));
        break;
    default:
        break;
    }
}

void Configurazione::fillNumber(long value)
{
    fillingNumber_ = true;
    Text1.setText(std::to_string(value));
    fillingNumber_ = false;
}

long Configurazione::numberInForce() const
{
    // The pages here have to agree with those in takeNumber and NumberLimit. A page that has a
    // limit but no case here would show 0 after a refused number.
    switch (ConfigPage) {
    case 1: return mem_.MidiChannel;
    case 3: return mem_.SyncType;
    case 6: return mem_.JoystickMode;
    case 7: return mem_.FullDuplexMode;
    default: return 0;
    }
}

void Configurazione::takeNumber(int n)
{
    // Checks nothing itself: NumberDone has tested a typed number before it gets here, and
    // showNumber passes on what is already stored.
    switch (ConfigPage) {
    case 1:
        mem_.MidiChannel = n;
        break;
    case 3:
        takeSyncType(n);
        break;
    case 6:
        mem_.JoystickMode = n;
        if (hooks.SetJoystickTimer)
            hooks.SetJoystickTimer(mem_.JoystickMode <= 0 ? 0 : 50);
        break;
    case 7:
        mem_.FullDuplexMode = n;
        if (mem_.FullDuplexMode == 9)
            call(hooks.ReadTouchPanelCommands);
        break;
    default:
        break;
    }
}

bool Configurazione::NumberDone()
{
    // Returns false only when a text that is not blank was refused, and the callers that close the
    // window then stay open. A page without a number box, or a box nobody edited, has nothing to
    // settle.
    const int limit = NumberLimit(ConfigPage);
    if (!numberEdited_ || limit == 0)
        return true;
    // Cleared before the message box can open, so a second call made meanwhile finds no pending
    // edit and does not report the same number twice.
    numberEdited_ = false;
    const std::string typed = TrimBlanks(Text1.text());
    const std::optional<double> x = WholeTextNumber(typed);
    // The range holds for the number taken: "16.6" would be 17.
    const long long rounded = x && std::abs(*x) < 1e9 ? RoundHalfEven(*x) : -1;
    // Text that is no number and values of a billion or more arrive here as -1 and are refused. On
    // page 1, "16.4" is taken as 16.
    if (rounded >= 0 && rounded < limit) {
        const int n = int(rounded);
        // For synchronization the range is not enough: a number from 0 to 124 must also be in the
        // list, or it falls through to the refusal.
        if (ConfigPage != 3 || syncTypeListed(n)) {
            // A number that is already in force is not applied again, which spares its hooks. The
            // box is rewritten either way, so "7.2" becomes "7".
            if (n != numberInForce())
                takeNumber(n);
            fillNumber(n);
            return true;
        }
    }
    // Refused: the number in force stays and the box shows it again.
    if (!typed.empty()) {
        const std::string range = ", choose a number from 0 to " + std::to_string(limit - 1) + " and try again";
        std::string text;
        switch (ConfigPage) {
        case 1: text = "Invalid MIDI channel " + typed + range; break;
        case 3: text = "Invalid synchronization type " + typed + ", choose a type of the list and try again"; break;
        case 6: text = "Invalid joystick mode " + typed + range; break;
        default: text = "Invalid full-duplex mode " + typed + range; break;
        }
        prompts_.messageBox(text, "", MsgButtons::Ok, MsgIcon::None);
    }
    // A blank box gets its number back without a message and counts as settled; other refused text
    // makes the function return false.
    fillNumber(numberInForce());
    if (onPageBuilt)
        onPageBuilt();
    return typed.empty();
}

void Configurazione::option1Click(int i)
{
    if (ConfigPage == 2) {
        if (building_)
            return;
        // Options 0 to 2 stand for ports 1 to 3. The interface is started again only for a real
        // change, so a click on the port in use does not interrupt it.
        const int old = mem_.PortChoice;
        mem_.PortChoice = i + 1;
        if (mem_.PortChoice != old)
            call(hooks.InitInterface);
    } else if (ConfigPage == 5) {
        mem_.HexDisplay = 1 - i;
        call(hooks.livellogr);
        call(hooks.livellogrB);
    }
}

void Configurazione::option4Click(int i)
{
    if (ConfigPage == 2)
        mem_.RelaxDmxTiming = i;
    else if (ConfigPage == 3)
        mem_.SyncPriority = i;
}

void Configurazione::check1Click(int i)
{
    const bool ticked = Check1[std::size_t(i)].value();
    if (ConfigPage == 4) {
        (i == 0 ? mem_.AutoStartCrossfade : mem_.PauseOnDoubleGo) = ticked ? 1 : 0;
    } else if (ConfigPage == 5) {
        if (i == 0)
            mem_.NoQuitConfirmation = ticked ? 0 : 1;
        else
            mem_.RestartAtLastCue = ticked ? 1 : 0;
    }
}

void Configurazione::CrossfadeEnded()
{
    // Only the hardware page greys this box, and leaving that page enables it again through
    // resetPage, so other pages need nothing here.
    if (ConfigPage != 2 || Check2.enabled())
        return;
    Check2.setEnabled(true);
    if (onPageBuilt)
        onPageBuilt();
}

void Configurazione::check2Click()
{
    if (quietCheck2_)
        return;
    const bool ticked = Check2.value();
    if (ConfigPage == 2) {
        if (mem_.CrossfadeState >= 0) {
            // Decided before anything changes: the engine in force keeps its
            // type and its timers, else the fade under way would be the last
            // one to move. The box shows that engine again.
            const bool engineOne = mem_.MmTimerEngine == 1;
            if (ticked != engineOne) {
                SayInvalidDuringCrossfade(prompts_);
                // Putting the tick back would otherwise run this handler again from inside itself.
                quietCheck2_ = true;
                Check2.setValue(engineOne);
                quietCheck2_ = false;
            }
            return;
        }
        // The step thread reads the engine type: it changes only while no step timer runs.
        if (ticked) {
            // From engine 0 the order is: stop a running step timer, change the type, stop the
            // form timers, start the step timer. If the type is already 1, it is not written and a
            // running step timer is left alone; only a missing one is started.
            if (mem_.MmTimerEngine != 1) {
                if (mem_.StepTimerId > 0)
                    call(hooks.StopStepTimer);
                mem_.MmTimerEngine = 1;
            }
            call(hooks.StopFormTimers);
            if (mem_.StepTimerId == 0)
                call(hooks.StartStepTimer);
        } else {
            // The way back mirrors this: the step timer stops before the type becomes 0, and the
            // form timers start last.
            if (mem_.StepTimerId > 0)
                call(hooks.StopStepTimer);
            mem_.MmTimerEngine = 0;
            call(hooks.StartFormTimers);
        }
    } else if (ConfigPage == 4) {
        mem_.StartMinimized = ticked ? 1 : 0;
    }
}

void Configurazione::check3Click()
{
    if (building_ || quietCheck3_)
        return;
    // Interface types 4 to 6 can run both links. For any other type neither branch applies, and
    // only the output drive, the page button and the status panel are brought up to date.
    const bool dualKind = mem_.InterfaceType >= 4 && mem_.InterfaceType <= 6;
    if (Check3.value() && dualKind) {
        // The question is asked only while DualLinkCard is 0. Any answer but Yes clears the box
        // and returns before a setting or the output drive is touched.
        if (mem_.DualLinkCard == 0) {
            const MsgResult r = prompts_.messageBox(
                "You must disconnect DMX Input before starting Dual Master Mode!\r\rAre you sure to continue anyway?",
                "Warning! DMX Conflict can damage your hardware", MsgButtons::YesNo, MsgIcon::Critical);
            if (r != MsgResult::Yes) {
                // Clearing the box is no operator's choice: the settings stay as they were.
                quietCheck3_ = true;
                Check3.setValue(false);
                quietCheck3_ = false;
                return;
            }
        }
        {
            // The step's send reads the link layout and the count.
            const std::lock_guard lock(mem_.OutputLock);
            // The three values change under one lock, so a send sees either the old layout with
            // its count or the new one, never 1024 channels with the old link layout. The lock is
            // released before the hooks run.
            mem_.DualInputOutput = 1;
            mem_.ChannelCount = 1024;
            mem_.FullDuplexActive = 0;
        }
        if (hooks.ApplyModeMenuItem)
            hooks.ApplyModeMenuItem(1);
        if (hooks.ShowFullDuplexItem)
            hooks.ShowFullDuplexItem(false);
        ShowRestartWarning(prompts_);
    } else if (!Check3.value() && dualKind) {
        // The count drops to 512 first, and IdentifyInterface runs while DualInputOutput still
        // holds its old value; that is cleared last. The lock is taken separately for each change
        // and is not held by this code during the hook.
        SetUnderSendLock(mem_, mem_.ChannelCount, 512);
        call(hooks.IdentifyInterface);
        SetUnderSendLock(mem_, mem_.DualInputOutput, 0);
        if (hooks.ShowFullDuplexItem)
            hooks.ShowFullDuplexItem(true);
    }
    call(hooks.StartOutputDrive);
    call(hooks.UpdatePageButton);
    status_.setText(5, "MST" + StrForm(double(mem_.ChannelCount)));
}

void Configurazione::selectCardEntry()
{
    for (int k = 0; k < int(combo1.items().size()); ++k) {
        const long v = CardAddressValue(combo1.items()[std::size_t(k)]);
        // A stored port is the entry's address or that address plus 8, depending on the link: 3344
        // and 3352 both select D1000. Entries lie 16 apart, so no port fits two of them. If none
        // fits, the selection stays as it is.
        if (v == mem_.PortChoice || v == mem_.PortChoice - 8) {
            combo1.setListIndex(k);
            return;
        }
    }
}

void Configurazione::interfaceKind(int i)
{
    // Kind 0 is the parallel port and kind 1 the card with an address. Kind 2 changes nothing
    // here, as thirdKindChosen sets up its controls.
    if (i == 0) {
        Frame1.setEnabled(true);
        Frame2.setEnabled(false);
        Frame3.setVisible(false);
        for (int k = 0; k < 3; ++k) {
            Option1[std::size_t(k)].setEnabled(true);
            Option1[std::size_t(k)].setWidth(2000);
            Option3[std::size_t(k)].setEnabled(false);
        }
        combo1.setEnabled(false);
        TickOption(Option1, std::size_t(mem_.PortChoice == 2 ? 1 : mem_.PortChoice == 3 ? 2 : 0));
    } else if (i == 1) {
        Frame3.setVisible(true);
        Frame3.setEnabled(true);
        Frame1.setEnabled(false);
        Frame2.setEnabled(true);
        for (int k = 0; k < 3; ++k) {
            Option1[std::size_t(k)].setEnabled(false);
            Option1[std::size_t(k)].setValue(false);
        }
        combo1.setEnabled(true);
        // A build shows the card chosen; D1000 is only offered once the operator picks the card.
        if (mem_.PortChoice < 3072 && !building_)
            mem_.PortChoice = 3344;
        // Ports below 3072, the value of the first entry C0000, belong to no entry. An operator
        // who picks the card then gets 3344, which is D1000, entry 17 of the list; during a build
        // the port is left alone and nothing new is selected.
        selectCardEntry();
        for (ToggleControl& o : Option3)
            o.setEnabled(true);
        if (mem_.CardLinkChoice >= 0 && mem_.CardLinkChoice <= 2)
            TickOption(Option3, std::size_t(mem_.CardLinkChoice));
    }
}

void Configurazione::cardLink(int i)
{
    if (building_)
        return;
    mem_.CardLinkChoice = i;
    // No card address chosen yet: nothing to bring up.
    if (combo1.listIndex() >= 0) {
        // Link 1 uses the card's base address, the two other choices the address 8 above it: D1000
        // gives 3344 for link 1 and 3352 otherwise. cardAddress follows the same rule, and
        // selectCardEntry relies on it to find the entry again.
        mem_.PortChoice = int(CardAddressValue(combo1.items()[std::size_t(combo1.listIndex())]) + (i != 1 ? 8 : 0));
        call(hooks.InitInterface);
    }
    Frame3.setCaption("DIP Switch setting");
}

void Configurazione::showDipSwitches(int n)
{
    // The switches show the entry's place in the list in binary, lowest bit on switch 1. D1000 is
    // entry 17, or 16 + 1, so switches 1 and 5 are on. With 32 entries, 31 is the highest place
    // and switches 6 to 8 stay off.
    for (int s = 1; s <= 8; ++s) {
        const bool on = (n >> (s - 1)) & 1;
        Label5[std::size_t(s - 1)].setVisible(on);
        Label6[std::size_t(s - 1)].setVisible(!on);
    }
    Label5[8].setVisible(false);
    Label5[9].setVisible(false);
}

void Configurazione::cardAddress()
{
    const int n = combo1.listIndex();
    if (n < 0)
        return;
    // The switch picture follows the selection during a build too; the port and the interface
    // change only when the operator picks an address.
    showDipSwitches(n);
    Frame3.setCaption("DIP Switch setting");
    if (building_)
        return;
    const long value = CardAddressValue(combo1.items()[std::size_t(n)]);
    mem_.PortChoice = int(value + (mem_.CardLinkChoice == 0 || mem_.CardLinkChoice == 2 ? 8 : 0));
    call(hooks.InitInterface);
}

void Configurazione::hardwarechoice()
{
    // Raises building_ for the whole function and puts its earlier value back on every way out, an
    // exception included. The handlers for port, kind, link, address and dual mode check it, so
    // filling the page neither changes PortChoice nor restarts the interface.
    struct Building {
        bool& flag;
        bool was;
        explicit Building(bool& f) : flag(f), was(f) { flag = true; }
        ~Building() { flag = was; }
    } building(building_);

    Frame4.setCaption("Refresh Rate");
    Frame4.setVisible(true);
    // Emptied first, because the list is filled on each build. The order matters: C0000 to CF000
    // take places 0 to 15 and D0000 to DF000 places 16 to 31, and showDipSwitches reads the switch
    // pattern from the place.
    combo1.clear();
    for (char letter : {'C', 'D'})
        for (int d = 0; d < 16; ++d) {
            char entry[8];
            std::snprintf(entry, sizeof entry, "%c%X000", letter, d);
            combo1.addItem(entry);
        }
    combo1.setVisible(true);
    Option2[0].setEnabled(true);
    Option2[1].setEnabled(true);
    Option2[2].setEnabled(false);
    Option2[0].setVisible(true);
    Option2[1].setVisible(true);
    for (int k = 0; k < 3; ++k) {
        Option1[std::size_t(k)].setVisible(true);
        Option1[std::size_t(k)].setEnabled(true);
    }
    Frame2.setVisible(true);
    Frame1.setVisible(true);
    for (ToggleControl& c : Check1)
        c.setVisible(false);

    auto dualBox = [this](const std::string& caption) {
        Check3.setCaption(caption);
        Check3.setTop(6000);
        Check3.setVisible(true);
        Check3.setValue(mem_.DualInputOutput != 0);
    };
    // Ports 1 to 3 are the parallel ports, 4 and 6 go to the third kind, and everything else, 0
    // included, is shown as the card with an address. For port 0 no address entry matches.
    const int port = mem_.PortChoice;
    if (port >= 1 && port <= 3) {
        Option2[0].setValue(true);
        Option2[1].setValue(false);
        interfaceKind(0);
        for (int k = 0; k < 3; ++k) {
            Option1[std::size_t(k)].setEnabled(true);
            Option3[std::size_t(k)].setEnabled(false);
        }
        Frame1.setEnabled(true);
        Frame2.setEnabled(false);
    } else if (port == 4) {
        if (mem_.CardRevision > 1)
            dualBox("Dual Input/Output (1024 Channels on single link or PCMCIA Card)");
        thirdKindChosen();
        Option2[0].setEnabled(false);
        Option2[1].setEnabled(false);
    } else if (port == 6) {
        dualBox("Dual Input/Output (1024 on 2 USBDmxOne Card)");
        Frame2.setVisible(false);
        Frame1.setVisible(false);
        Option2[2].setWidth(5000);
        Option2[2].setHeight(1000);
        Option2[2].setCaption(mem_.InterfaceDescription);
        thirdKindChosen();
        Option2[0].setVisible(false);
        Option2[1].setVisible(false);
    } else {
        if (mem_.CardRevision > 1)
            dualBox("Dual Input/Output (1024 Channels on single link or PCMCIA Card)");
        Frame3.setVisible(true);
        for (int k = 0; k < 3; ++k)
            Option1[std::size_t(k)].setEnabled(false);
        Option2[0].setValue(false);
        Option2[1].setValue(true);
        interfaceKind(1);
        Frame1.setEnabled(false);
        Frame2.setEnabled(true);
    }
    Frame1.setWidth(2800);
    for (int k = 0; k < 3; ++k)
        Option1[std::size_t(k)].setWidth(2000);
    Frame1.setCaption("LPT Port Address");
    Frame2.setCaption(edition_.BrandFullName + " Card Address");
    Option1[0].setCaption("378");
    Option1[1].setCaption("278");
    Option1[2].setCaption("3BC");
    Option2[0].setCaption("LPT Interface");
    Option2[1].setCaption(edition_.BrandFullName + " Card");
    // For port 6 the third option already carries the interface's description, which must not be
    // overwritten.
    if (port != 6)
        Option2[2].setCaption("PCI/PCMCIA Card");
    // Port 0 clears the parallel ports' ticks, and port 2 ticks option 1, captioned 278. Ports 4
    // and 6 are passed over because thirdKindChosen has ticked their option.
    if (port == 0) {
        for (int k = 0; k < 3; ++k)
            Option1[std::size_t(k)].setValue(false);
    } else if (port >= 1 && port <= 3) {
        TickOption(Option1, std::size_t(port - 1));
    } else if (port != 4 && port != 6) {
        for (int k = 0; k < 3; ++k)
            Option1[std::size_t(k)].setEnabled(false);
        selectCardEntry();
        for (ToggleControl& o : Option3)
            o.setEnabled(true);
        if (mem_.CardLinkChoice >= 0 && mem_.CardLinkChoice <= 2)
            TickOption(Option3, std::size_t(mem_.CardLinkChoice));
    }
}

void Configurazione::thirdKindChosen()
{
    // The plug-in card or the USB units: nothing of the adapter or the ISA card applies.
    Option2[2].setValue(true);
    // hardwarechoice has just disabled this option, and resetPage has hidden it, so both are
    // turned round here.
    Option2[2].setEnabled(true);
    Option2[2].setVisible(true);
    combo1.setEnabled(false);
    Frame2.setEnabled(false);
    for (int k = 0; k < 3; ++k) {
        Option1[std::size_t(k)].setEnabled(false);
        Option3[std::size_t(k)].setEnabled(false);
    }
}

void Configurazione::AutoDetectHardware()
{
    if (hooks.SetWaitCursor)
        hooks.SetWaitCursor(true);
    // Port 0 asks for detection. The message and the rebuilt page come after InitInterface, so
    // they show the description and the port in force once it has returned.
    mem_.PortChoice = 0;
    call(hooks.InitInterface);
    if (hooks.SetWaitCursor)
        hooks.SetWaitCursor(false);
    prompts_.messageBox(mem_.InterfaceDescription, "Hardware AutoDetect ", MsgButtons::Ok, MsgIcon::None);
    hardwarechoice();
    if (onPageBuilt)
        onPageBuilt();
}

void Configurazione::SaveAndExit()
{
    // Each step that fails returns with the window still open: first the pending number, then the
    // synchronization type, then the write. The window closes only when all have passed.
    if (!NumberDone())
        return;
    // A type read from a file that names no type of the list is not stored.
    if (!syncTypeListed(mem_.SyncType)) {
        prompts_.messageBox("Invalid synchronization type " + std::to_string(mem_.SyncType) +
                                ", choose a type of the list and try again",
                            "", MsgButtons::Ok, MsgIcon::None);
        // Only page 3 shows the type in the number box; on another page this would overwrite that
        // page's own number.
        if (ConfigPage == 3)
            fillNumber(listedSyncType_);
        // Puts the last listed type in force, not just in the box. Nothing is saved in this round:
        // the operator sees the change and has to choose to save again.
        takeSyncType(listedSyncType_);
        // The window shows the type given back.
        if (onPageBuilt)
            onPageBuilt();
        return;
    }
    // Without a hook for writing, the window closes with nothing stored. A failed write is
    // reported and keeps it open, so the operator can try again.
    if (hooks.WriteConfig && !hooks.WriteConfig()) {
        SaySettingsNotSaved(prompts_, mem_, edition_.BrandTitle);
        return;
    }
    call(hooks.Close);
}

// What the pages have taken is already in the show memory and stays in force; only the writing of
// the settings is left out.
void Configurazione::Exit()
{
    // A refused number is shown given back before the panel goes.
    if (NumberDone())
        call(hooks.Close);
}

} // namespace stagora
