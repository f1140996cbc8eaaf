#include "dmx/showfile/ConfigPanel.h"

#include "dmx/engine/ShowMemory.h"
#include "support/Fakes.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace stagora {
namespace {

// A panel whose hooks count their calls.
struct Panel {
    std::unique_ptr<ShowMemory> mem = std::make_unique<ShowMemory>();
    test::FakePrompts prompts;
    StatusTexts status;
    std::map<std::string, int> calls;
    int joystickInterval = -1;
    int modeItem = 0;
    bool fullDuplexItem = true;
    bool configWritten = true;
    Configurazione panel;

    explicit Panel(int brandType = 0)
        : panel(*mem, prompts, status, {brandType, "Orvalume DMX", "OrvalumeDMX", "Orvalume"})
    {
        ConfigPanelHooks& h = panel.hooks;
        auto count = [this](const char* name) { return [this, name] { ++calls[name]; }; };
        h.InitInterface = count("InitInterface");
        h.StartOutputDrive = count("StartOutputDrive");
        h.IdentifyInterface = count("IdentifyInterface");
        h.StartStepTimer = count("StartStepTimer");
        h.StopStepTimer = count("StopStepTimer");
        h.StartFormTimers = count("StartFormTimers");
        h.StopFormTimers = count("StopFormTimers");
        h.UpdatePageButton = count("UpdatePageButton");
        h.WriteConfig = [this] {
            ++calls["WriteConfig"];
            return configWritten;
        };
        h.ReadTouchPanelCommands = count("ReadTouchPanelCommands");
        h.livellogr = count("livellogr");
        h.livellogrB = count("livellogrB");
        h.CloseMidiMonitors = count("CloseMidiMonitors");
        h.ApplySyncMode = count("ApplySyncMode");
        h.Close = count("Close");
        h.SyncModeList = [] { return std::string("0 = No Synchro\r 1 = Internal Clock"); };
        h.SetJoystickTimer = [this](int ms) { joystickInterval = ms; };
        h.ApplyModeMenuItem = [this](int item) { modeItem = item; };
        h.ShowFullDuplexItem = [this](bool v) { fullDuplexItem = v; };
    }
    ShowMemory& m() { return *mem; }
    void page(int p)
    {
        panel.SelectPage(p);
        calls.clear();
    }
};

TEST(ConfigPanel, OpensOnTheSynchronisationPage)
{
    Panel t;
    t.panel.Load();
    EXPECT_EQ(t.panel.ConfigPage, 3);
    EXPECT_EQ(t.panel.Caption(), "Orvalume Configuration Panel");
    EXPECT_EQ(t.panel.Frame1.caption(), "Synchronize Crossfade");
    EXPECT_EQ(t.panel.Text1.text(), "0");
    EXPECT_EQ(t.panel.Label1.caption(), "0 = No Synchro\r 1 = Internal Clock");
    EXPECT_TRUE(t.panel.Option4[0].value()); // SyncPriority 0
    EXPECT_FALSE(t.panel.Option2[0].visible());
    EXPECT_FALSE(t.panel.Command2.visible());
}

// A number typed is taken when its edit is done, never keystroke by
// keystroke: "50" on the way passes 5, which would open a MIDI monitor.
TEST(ConfigPanel, SyncTypeIsTakenWhenTheEditIsDone)
{
    Panel t;
    t.panel.hooks.SyncTypeListed = [](int type) { return type % 100 <= 24; };
    t.m().SyncType = 1;
    t.panel.Load();
    t.calls.clear();
    for (const char* typed : {"5", "50"})
        t.panel.Text1.setText(typed);
    EXPECT_EQ(t.m().SyncType, 1);
    EXPECT_EQ(t.calls["ApplySyncMode"], 0);
    t.panel.NumberDone();
    ASSERT_EQ(t.prompts.log.size(), 1u);
    EXPECT_EQ(t.prompts.log[0].text, "Invalid synchronization type 50, choose a type of the list and try again");
    EXPECT_EQ(t.m().SyncType, 1) << "the type in force before the edit";
    EXPECT_EQ(t.panel.Text1.text(), "1");
    EXPECT_EQ(t.calls["ApplySyncMode"], 0);
    EXPECT_EQ(t.calls["CloseMidiMonitors"], 0);
    // The given-back text is no edit: Save and Exit writes type 1.
    t.panel.SaveAndExit();
    EXPECT_EQ(t.m().SyncType, 1);
    EXPECT_EQ(t.calls["WriteConfig"], 1);
    EXPECT_EQ(t.calls["Close"], 1);

    // A type of the list typed digit by digit is applied once, at the end.
    Panel u;
    u.page(3);
    for (const char* typed : {"1", "12"})
        u.panel.Text1.setText(typed);
    u.panel.NumberDone();
    EXPECT_EQ(u.m().SyncType, 12);
    EXPECT_EQ(u.calls["ApplySyncMode"], 1);
    u.panel.NumberDone(); // nothing typed since: nothing again
    EXPECT_EQ(u.calls["ApplySyncMode"], 1);
}

// Every road that ends the edit refuses a type the list does not name with
// one box, gives back the type in force and writes nothing; pressed again,
// Save and Exit writes and closes.
TEST(ConfigPanel, EveryEndOfTheEditRefusesASyncTypeNotInTheList)
{
    enum class Road { Enter, SaveAndExit, Exit, OtherPage };
    for (const Road road : {Road::Enter, Road::SaveAndExit, Road::Exit, Road::OtherPage}) {
        for (const char* typed : {"25", "77", "125", "7x", "-1"}) {
            Panel t;
            t.panel.hooks.SyncTypeListed = [](int type) { return type % 100 <= 24; };
            t.m().SyncType = 7;
            t.panel.Load();
            t.calls.clear();
            t.panel.Text1.setText(typed);
            switch (road) {
            case Road::Enter: t.panel.NumberDone(); break;
            case Road::SaveAndExit: t.panel.SaveAndExit(); break;
            case Road::Exit: t.panel.Exit(); break;
            case Road::OtherPage: t.panel.SelectPage(5); break;
            }
            const std::string what = std::string(typed) + " road " + std::to_string(int(road));
            ASSERT_EQ(t.prompts.log.size(), 1u) << what;
            EXPECT_EQ(t.prompts.log[0].text,
                      "Invalid synchronization type " + std::string(typed) + ", choose a type of the list and try again");
            EXPECT_EQ(t.m().SyncType, 7) << what;
            EXPECT_EQ(t.calls["ApplySyncMode"], 0) << what;
            EXPECT_EQ(t.calls["WriteConfig"], 0) << what;
            EXPECT_EQ(t.calls["Close"], 0) << what;
            if (road != Road::OtherPage) {
                EXPECT_EQ(t.panel.Text1.text(), "7") << what;
            }
            t.panel.SaveAndExit();
            EXPECT_EQ(t.m().SyncType, 7) << what;
            EXPECT_EQ(t.calls["WriteConfig"], 1) << what;
            EXPECT_EQ(t.calls["Close"], 1) << what;
        }
    }
}

// A type read from a file that the list does not name gives way to 0 at
// Save and Exit, with the same box.
TEST(ConfigPanel, SaveAndExitRefusesAStoredSyncTypeNotInTheList)
{
    Panel t;
    t.panel.hooks.SyncTypeListed = [](int type) { return type % 100 <= 24; };
    t.m().SyncType = 77;
    t.panel.Load();
    t.calls.clear();
    t.panel.SaveAndExit();
    ASSERT_EQ(t.prompts.log.size(), 1u);
    EXPECT_EQ(t.prompts.log[0].text, "Invalid synchronization type 77, choose a type of the list and try again");
    EXPECT_EQ(t.m().SyncType, 0);
    EXPECT_EQ(t.panel.Text1.text(), "0");
    EXPECT_EQ(t.calls["ApplySyncMode"], 1) << "the type given back is put in force";
    EXPECT_EQ(t.calls["WriteConfig"], 0);
    t.panel.SaveAndExit();
    EXPECT_EQ(t.calls["WriteConfig"], 1);
    EXPECT_EQ(t.calls["Close"], 1);
}

// A folder that cannot be written is said and the panel stays: closing as
// if saved would leave the operator counting on settings the next start lacks.
TEST(ConfigPanel, SaveAndExitSaysWhenTheSettingsCouldNotBeWritten)
{
    Panel t;
    t.m().AppFolder = "/read-only/folder/"; // as the program keeps its folder
    t.panel.Load();
    t.calls.clear();
    t.configWritten = false;
    t.panel.SaveAndExit();
    EXPECT_EQ(t.calls["WriteConfig"], 1);
    EXPECT_EQ(t.calls["Close"], 0);
    ASSERT_EQ(t.prompts.log.size(), 1u);
    EXPECT_EQ(t.prompts.log[0].title, "Orvalume");
    EXPECT_NE(t.prompts.log[0].text.find("could not be saved in /read-only/folder (STAGORA.CFG"), std::string::npos)
        << t.prompts.log[0].text;
    t.configWritten = true;
    t.panel.SaveAndExit();
    EXPECT_EQ(t.calls["Close"], 1);
    EXPECT_EQ(t.prompts.log.size(), 1u);
}

TEST(ConfigPanel, NumberBoxTakesOnlyNumbersInThePagesRange)
{
    struct Case {
        int page;
        const char* text;
        int expected; // the setting afterwards, from 5
        const char* box; // the refusal, empty when none
    } cases[] = {
        {1, "-1", 5, "Invalid MIDI channel -1, choose a number from 0 to 16 and try again"},
        {1, "0", 0, ""},
        {1, "16", 16, ""},
        {1, "17", 5, "Invalid MIDI channel 17, choose a number from 0 to 16 and try again"},
        {1, "99", 5, "Invalid MIDI channel 99, choose a number from 0 to 16 and try again"},
        {1, "abc", 5, "Invalid MIDI channel abc, choose a number from 0 to 16 and try again"},
        {1, "7x", 5, "Invalid MIDI channel 7x, choose a number from 0 to 16 and try again"},
        {1, "", 5, ""},
        {1, " 12 ", 12, ""},
        {1, "2.5", 2, ""},
        {1, "3.5", 4, ""},
        // The range holds for the number taken, after rounding.
        {1, "16.6", 5, "Invalid MIDI channel 16.6, choose a number from 0 to 16 and try again"},
        {1, "-0.6", 5, "Invalid MIDI channel -0.6, choose a number from 0 to 16 and try again"},
        {1, "16.4", 16, ""},
        {1, "-0.4", 0, ""},
        {6, "23.5", 5, "Invalid joystick mode 23.5, choose a number from 0 to 23 and try again"},
        {7, "19.7", 5, "Invalid full-duplex mode 19.7, choose a number from 0 to 19 and try again"},
        {7, "-0.5", 0, ""},
        {6, "23", 23, ""},
        {6, "24", 5, "Invalid joystick mode 24, choose a number from 0 to 23 and try again"},
        {7, "19", 19, ""},
        {7, "20", 5, "Invalid full-duplex mode 20, choose a number from 0 to 19 and try again"},
        {3, "124", 124, ""},
        {3, "125", 5, "Invalid synchronization type 125, choose a type of the list and try again"},
        {3, "124.6", 5, "Invalid synchronization type 124.6, choose a type of the list and try again"},
    };
    for (const Case& c : cases) {
        Panel t;
        int* setting = c.page == 1 ? &t.m().MidiChannel
                       : c.page == 3 ? &t.m().SyncType
                       : c.page == 6 ? &t.m().JoystickMode
                                     : &t.m().FullDuplexMode;
        *setting = 5;
        t.page(c.page);
        t.panel.Text1.setText(c.text);
        EXPECT_EQ(*setting, 5) << "nothing is taken while typing";
        t.panel.NumberDone();
        const std::string what = "page " + std::to_string(c.page) + " \"" + c.text + "\"";
        EXPECT_EQ(*setting, c.expected) << what;
        EXPECT_EQ(t.panel.Text1.text(), std::to_string(c.expected)) << what;
        if (*c.box) {
            ASSERT_EQ(t.prompts.log.size(), 1u) << what;
            EXPECT_EQ(t.prompts.log[0].text, c.box) << what;
        } else {
            EXPECT_TRUE(t.prompts.log.empty()) << what;
        }
    }
}

TEST(ConfigPanel, JoystickTimerAndTouchCommandsFollowTheNumber)
{
    Panel t;
    t.page(6);
    t.panel.Text1.setText("3");
    t.panel.NumberDone();
    EXPECT_EQ(t.joystickInterval, 50);
    t.panel.Text1.setText("0");
    t.panel.NumberDone();
    EXPECT_EQ(t.joystickInterval, 0);
    t.page(7);
    t.panel.Text1.setText("9");
    t.panel.NumberDone();
    EXPECT_EQ(t.calls["ReadTouchPanelCommands"], 1);
    // Opening page 7 with mode 9 reads them again when the box held another text.
    t.page(1);
    t.panel.Text1.setText("4");
    t.panel.SelectPage(7);
    EXPECT_EQ(t.calls["ReadTouchPanelCommands"], 1);
}

TEST(ConfigPanel, FullDuplexListByEdition)
{
    const std::string plain = Configurazione::FullDuplexList(0);
    const std::string branded = Configurazione::FullDuplexList(1);
    for (const char* line : {"\r16 = ", "\r17 = ", "\r18 = "}) {
        EXPECT_EQ(plain.find(line), std::string::npos) << line;
        EXPECT_NE(branded.find(line), std::string::npos) << line;
    }
    EXPECT_NE(plain.find("\r19 = Halden Cuvra-X = Any button = G0 (Crossfade) "), std::string::npos);
    // Every mode is accepted whatever the list shows.
    Panel t(0);
    t.page(7);
    t.panel.Text1.setText("17");
    t.panel.NumberDone();
    EXPECT_EQ(t.m().FullDuplexMode, 17);
    EXPECT_EQ(t.panel.Label1.caption(), plain);
    // The joystick list names the product.
    EXPECT_NE(Configurazione::JoystickList("OrvalumeDMX").find("\r 1 = OrvalumeDMX Fader Panel(4 Fader 4 Buttons)\r"),
              std::string::npos);
}

TEST(ConfigPanel, BuildingTheHardwarePageBringsNothingUp)
{
    struct Case {
        int port;
        const char* what;
    } cases[] = {{0, "nothing chosen"}, {6, "USB units"}, {2, "parallel adapter 278"}, {3352, "card D1000"}, {4, "plug-in card"}};
    for (const Case& c : cases) {
        Panel t;
        t.m().PortChoice = c.port;
        t.m().InterfaceDescription = "USB DMX units (2)";
        t.m().DualInputOutput = 1;
        t.m().CardRevision = 2;
        t.m().InterfaceType = 4;
        t.panel.SelectPage(2);
        EXPECT_EQ(t.m().PortChoice, c.port) << c.what;
        EXPECT_EQ(t.calls["InitInterface"], 0) << c.what;
        EXPECT_EQ(t.calls["StartOutputDrive"], 0) << c.what;
        EXPECT_EQ(t.m().ChannelCount, 1024) << c.what;
        EXPECT_TRUE(t.prompts.log.empty()) << c.what;
    }
}

TEST(ConfigPanel, HardwarePageShowsTheInterfaceChosen)
{
    Panel usb;
    usb.m().PortChoice = 6;
    usb.m().InterfaceDescription = "USB DMX units (2)";
    usb.page(2);
    EXPECT_FALSE(usb.panel.Frame1.visible());
    EXPECT_FALSE(usb.panel.Frame2.visible());
    EXPECT_FALSE(usb.panel.Option2[0].visible());
    EXPECT_TRUE(usb.panel.Option2[2].visible());
    EXPECT_TRUE(usb.panel.Option2[2].value());
    EXPECT_EQ(usb.panel.Option2[2].caption(), "USB DMX units (2)");
    EXPECT_EQ(usb.panel.Check3.caption(), "Dual Input/Output (1024 on 2 USBDmxOne Card)");

    Panel lpt;
    lpt.m().PortChoice = 2;
    lpt.page(2);
    EXPECT_TRUE(lpt.panel.Option2[0].value());
    EXPECT_TRUE(lpt.panel.Option1[1].value());
    EXPECT_FALSE(lpt.panel.Option1[0].value());
    EXPECT_FALSE(lpt.panel.combo1.enabled());
    EXPECT_FALSE(lpt.panel.Option3[0].enabled());
    EXPECT_FALSE(lpt.panel.Frame2.enabled());
    EXPECT_EQ(lpt.panel.Frame1.caption(), "LPT Port Address");
    EXPECT_EQ(lpt.panel.Option1[2].caption(), "3BC");
    EXPECT_EQ(lpt.panel.combo1.items().size(), 32u);
    EXPECT_EQ(lpt.panel.combo1.items()[17], "D1000");
    // The operator's choice of another port brings the interface up there.
    TickOption(lpt.panel.Option1, 0);
    EXPECT_EQ(lpt.m().PortChoice, 1);
    EXPECT_EQ(lpt.calls["InitInterface"], 1);
    TickOption(lpt.panel.Option1, 0);
    EXPECT_EQ(lpt.calls["InitInterface"], 1);
}

TEST(ConfigPanel, CardAddressAndLinkSetThePortAndTheDipSwitches)
{
    EXPECT_EQ(Configurazione::CardAddressValue("C1000"), 3088);
    EXPECT_EQ(Configurazione::CardAddressValue("D1000"), 3344);
    Panel t;
    t.page(2); // nothing chosen: the ISA card page, no entry selected
    EXPECT_EQ(t.panel.combo1.listIndex(), -1);
    t.panel.combo1.setListIndex(17); // "D1000", single link
    EXPECT_EQ(t.m().PortChoice, 3352);
    EXPECT_EQ(t.calls["InitInterface"], 1);
    for (int s = 1; s <= 8; ++s) {
        const bool on = s == 1 || s == 5;
        EXPECT_EQ(t.panel.Label5[std::size_t(s - 1)].visible(), on) << s;
        EXPECT_EQ(t.panel.Label6[std::size_t(s - 1)].visible(), !on) << s;
    }
    EXPECT_FALSE(t.panel.Label5[8].visible());
    EXPECT_FALSE(t.panel.Label5[9].visible());
    EXPECT_EQ(t.panel.Frame3.caption(), "DIP Switch setting");
    // "Dual Link1" answers at the entry's own address, "Dual Link2" 2 KB higher.
    TickOption(t.panel.Option3, 1);
    EXPECT_EQ(t.m().CardLinkChoice, 1);
    EXPECT_EQ(t.m().PortChoice, 3344);
    TickOption(t.panel.Option3, 2);
    EXPECT_EQ(t.m().PortChoice, 3352);
    EXPECT_EQ(t.calls["InitInterface"], 3);
    // Built again, the page shows that card without bringing it up.
    t.page(2);
    EXPECT_EQ(t.panel.combo1.listIndex(), 17);
    EXPECT_TRUE(t.panel.Option3[2].value());
    EXPECT_EQ(t.calls["InitInterface"], 0);
}

TEST(ConfigPanel, LinkWithoutAnAddressBringsUpNoCard)
{
    Panel t;
    t.page(2);
    TickOption(t.panel.Option3, 1);
    EXPECT_EQ(t.m().CardLinkChoice, 1);
    EXPECT_EQ(t.m().PortChoice, 0);
    EXPECT_EQ(t.calls["InitInterface"], 0);
}

// A plug-in card of revision 2 on one universe, its hardware page shown.
void PlugInCard(Panel& t)
{
    t.m().PortChoice = 4;
    t.m().InterfaceType = 4;
    t.m().CardRevision = 2;
    t.m().ChannelCount = 512;
    t.page(2);
}

TEST(ConfigPanel, DualInputOutputWarning)
{
    Panel no;
    PlugInCard(no);
    no.prompts.answers = {MsgResult::No};
    no.panel.Check3.setValue(true);
    ASSERT_EQ(no.prompts.log.size(), 1u);
    EXPECT_EQ(no.prompts.log[0].title, "Warning! DMX Conflict can damage your hardware");
    EXPECT_FALSE(no.panel.Check3.value());
    EXPECT_EQ(no.m().ChannelCount, 512);
    EXPECT_EQ(no.m().DualInputOutput, 0);
    EXPECT_EQ(no.calls["StartOutputDrive"], 0);
    EXPECT_EQ(no.calls["IdentifyInterface"], 0);

    Panel yes;
    PlugInCard(yes);
    yes.prompts.answers = {MsgResult::Yes};
    yes.panel.Check3.setValue(true);
    EXPECT_EQ(yes.m().ChannelCount, 1024);
    EXPECT_EQ(yes.m().DualInputOutput, 1);
    EXPECT_EQ(yes.modeItem, 1);
    EXPECT_FALSE(yes.fullDuplexItem);
    EXPECT_EQ(yes.status.text(5), "MST 1024");
    EXPECT_EQ(yes.calls["StartOutputDrive"], 1);
    EXPECT_EQ(yes.calls["UpdatePageButton"], 1);
    ASSERT_EQ(yes.prompts.log.size(), 2u); // the warning, then the restart notice
    EXPECT_EQ(yes.prompts.log[1].text, "You may have to restart this software to activate changes");
    // Cleared again: one universe, the card asked who it is.
    yes.panel.Check3.setValue(false);
    EXPECT_EQ(yes.m().ChannelCount, 512);
    EXPECT_EQ(yes.m().DualInputOutput, 0);
    EXPECT_EQ(yes.calls["IdentifyInterface"], 1);
    EXPECT_TRUE(yes.fullDuplexItem);
    EXPECT_EQ(yes.status.text(5), "MST 512");
}

TEST(ConfigPanel, CheckBoxesAndOptionsBySharedControlPage)
{
    Panel t;
    t.page(4);
    EXPECT_EQ(t.panel.Check2.caption(), "Start OrvalumeDMX Minimized");
    t.panel.Check1[0].setValue(true);
    EXPECT_EQ(t.m().AutoStartCrossfade, 1);
    t.page(5);
    t.page(4);
    EXPECT_TRUE(t.panel.Check1[0].value());
    t.panel.Check1[0].setValue(false);
    EXPECT_EQ(t.m().AutoStartCrossfade, 0);
    t.panel.Check2.setValue(true);
    EXPECT_EQ(t.m().StartMinimized, 1);

    // The same check box on page 5 is the quit question (ticked = asked).
    t.m().NoQuitConfirmation = 1;
    t.page(5);
    EXPECT_FALSE(t.panel.Check1[0].value());
    t.panel.Check1[0].setValue(true);
    EXPECT_EQ(t.m().NoQuitConfirmation, 0);
    EXPECT_EQ(t.m().AutoStartCrossfade, 0);
    TickOption(t.panel.Option1, 0);
    EXPECT_EQ(t.m().HexDisplay, 1);
    EXPECT_EQ(t.calls["livellogr"], 1);
    EXPECT_EQ(t.calls["livellogrB"], 1);

    // Page 2's check box is the crossfade engine.
    t.page(2);
    t.panel.Check2.setValue(true);
    EXPECT_EQ(t.m().MmTimerEngine, 1);
    EXPECT_EQ(t.calls["StopFormTimers"], 1);
    EXPECT_EQ(t.calls["StartStepTimer"], 1);
    TickOption(t.panel.Option4, 1);
    EXPECT_EQ(t.m().RelaxDmxTiming, 1);

    t.panel.SaveAndExit();
    EXPECT_EQ(t.calls["WriteConfig"], 1);
    EXPECT_EQ(t.calls["Close"], 1);
    t.panel.Exit();
    EXPECT_EQ(t.calls["WriteConfig"], 1);
    EXPECT_EQ(t.calls["Close"], 2);
}

// The step thread reads the engine type on every tick: the panel changes
// it only while no step timer runs, stopping a running one first.
TEST(ConfigPanel, TheEngineTypeChangesOnlyWhileNoStepTimerRuns)
{
    Panel t;
    std::vector<std::string> seen;
    t.panel.hooks.StartStepTimer = [&] {
        seen.push_back("start with engine " + std::to_string(t.m().MmTimerEngine));
        t.m().StepTimerId = 7;
    };
    t.panel.hooks.StopStepTimer = [&] {
        seen.push_back("stop with engine " + std::to_string(t.m().MmTimerEngine));
        t.m().StepTimerId = 0;
    };
    t.page(2);
    t.panel.Check2.setValue(true);
    t.panel.Check2.setValue(false);
    EXPECT_EQ(t.m().MmTimerEngine, 0);
    // A step timer left running under engine 0 is stopped before the type turns 1.
    t.m().StepTimerId = 3;
    t.panel.Check2.setValue(true);
    EXPECT_EQ(t.m().MmTimerEngine, 1);
    EXPECT_EQ(seen, (std::vector<std::string>{"start with engine 1", "stop with engine 1", "stop with engine 0",
                                              "start with engine 1"}));
}

// A fade that starts while the hardware page is open: the engine's timers may
// be neither started nor stopped until it ends. Both ways the click is turned
// away before anything changes, and the box shows the engine in force again.
TEST(ConfigPanel, AnEngineSwitchDuringACrossfadeChangesNothing)
{
    for (const int engine : {0, 1}) {
        SCOPED_TRACE(engine);
        Panel t;
        t.m().MmTimerEngine = engine;
        t.m().StepTimerId = engine == 1 ? 5 : 0;
        t.page(2);
        ASSERT_TRUE(t.panel.Check2.enabled());
        t.m().CrossfadeState = 1;
        t.panel.Check2.setValue(engine == 0);
        EXPECT_EQ(t.m().MmTimerEngine, engine);
        EXPECT_EQ(t.m().StepTimerId, engine == 1 ? 5 : 0);
        EXPECT_TRUE(t.calls.empty());
        EXPECT_EQ(t.panel.Check2.value(), engine == 1);
        ASSERT_EQ(t.prompts.log.size(), 1u);
        EXPECT_EQ(t.prompts.log[0].text, "Invalid operation during crossfade, Stop crossfade and try again");
        // The page built again during the fade shows the engine and asks nothing.
        t.page(4);
        t.panel.Check2.setValue(engine == 0);
        t.page(2);
        EXPECT_EQ(t.panel.Check2.value(), engine == 1);
        EXPECT_EQ(t.prompts.log.size(), 1u);
        // Once the fade has ended the same click switches.
        t.m().CrossfadeState = -1;
        t.panel.Check2.setValue(engine == 0);
        EXPECT_EQ(t.m().MmTimerEngine, 1 - engine);
        EXPECT_EQ(t.calls[engine == 0 ? "StartStepTimer" : "StartFormTimers"], 1);
    }
}

TEST(ConfigPanel, AutoDetectSearchesAndSaysWhatItFound)
{
    Panel t;
    t.m().PortChoice = 3352;
    t.panel.hooks.InitInterface = [&t] {
        ++t.calls["InitInterface"];
        t.m().PortChoice = 1;
        t.m().InterfaceDescription = "Parallel adapter at 378";
    };
    t.page(2);
    t.panel.AutoDetectHardware();
    EXPECT_EQ(t.calls["InitInterface"], 1);
    ASSERT_EQ(t.prompts.log.size(), 1u);
    EXPECT_EQ(t.prompts.log[0].title, "Hardware AutoDetect ");
    EXPECT_EQ(t.prompts.log[0].text, "Parallel adapter at 378");
    EXPECT_TRUE(t.panel.Option1[0].value());
    EXPECT_TRUE(t.panel.Option2[0].value());
}

} // namespace
} // namespace stagora
