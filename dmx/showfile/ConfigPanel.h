#pragma once
// The configuration panel `Configurazione` as a model: seven tab pages over
// one set of shared controls. A page build hides everything, then captions,
// shows and fills what the page needs; the handlers of the shared controls
// read ConfigPage to know which setting they change. Every change takes
// effect in the show memory at once. Controls set from code run their
// handlers (Controls.h), as the page builds rely on.

#include "dmx/engine/Controls.h"
#include "dmx/engine/Ports.h"
#include "dmx/engine/StatusPanels.h"

#include <array>
#include <functional>
#include <optional>
#include <string>

namespace stagora {

struct ShowMemory;

// What the panel asks of the rest of the console; an unset hook is skipped.
struct ConfigPanelHooks {
    // Interface bring-up, and DMXIDENT on CardPort1 again.
    std::function<void()> InitInterface, StartOutputDrive, IdentifyInterface;
    // Mode menu: item click, and item 3 "&Full Duplex" shown or hidden.
    std::function<void(int)> ApplyModeMenuItem;
    std::function<void(bool)> ShowFullDuplexItem;
    // Crossfade engine timers.
    std::function<void()> StartStepTimer, StopStepTimer, StartFormTimers, StopFormTimers;
    std::function<void()> UpdatePageButton, ReadTouchPanelCommands, livellogr, livellogrB;
    // STAGORA.CFG and the autosave written; false when either could not be.
    std::function<bool()> WriteConfig;
    // Synchronisation and joystick (the media subsystem).
    std::function<std::string()> SyncModeList;
    std::function<bool(int)> SyncTypeListed; // a type the list names
    std::function<void()> CloseMidiMonitors, ApplySyncMode;
    std::function<void(int intervalMs)> SetJoystickTimer; // 0 stops the fader screen's Timer2
    std::function<void(bool)> SetWaitCursor;
    // The panel closes.
    std::function<void()> Close;
};

struct ConfigEdition {
    int BrandType = 0;
    std::string BrandFullName, BrandProductName, BrandTitle;
};

class Configurazione {
public:
    static constexpr int kPages = 7;
    static const char* PageCaption(int page); // 1..7

    Configurazione(ShowMemory& mem, Prompts& prompts, StatusPanels& status, ConfigEdition edition);
    Configurazione(const Configurazione&) = delete;
    Configurazione& operator=(const Configurazione&) = delete;

    ConfigPanelHooks hooks;

    // The panel's load: caption, then page 3.
    void Load();
    std::string Caption() const { return edition_.BrandTitle + " Configuration Panel"; }
    // Click of PAGINA: builds the page.
    void SelectPage(int page);
    int ConfigPage = 0;

    // Fills the hardware page from the settings (also after an auto-detect).
    void hardwarechoice();
    void AutoDetectHardware();
    // No fade runs any more: the engine box, greyed by a hardware page built
    // during the fade, is usable again.
    void CrossfadeEnded();
    // The number box's edit is done (Enter, Save and Exit, Exit, another
    // page): a number in the page's range is put in force; any other text
    // is refused with a box and the box shows the number in force again.
    // False when the text was refused.
    bool NumberDone();
    void SaveAndExit();
    void Exit();

    // The card address list entry's value: its first three characters in hexadecimal.
    static long CardAddressValue(const std::string& entry);
    static std::string JoystickList(const std::string& productName);
    static std::string FullDuplexList(int brandType);

    // ---- The shared controls ----
    ControlLook Frame1, Frame2, Frame3, Frame4, Label1, Label3, Label7, Command2;
    std::array<ToggleControl, 5> Option1{ToggleControl(true), ToggleControl(true), ToggleControl(true),
                                         ToggleControl(true), ToggleControl(true)};
    std::array<ToggleControl, 2> Check1;
    TextControl Text1;
    std::array<ToggleControl, 3> Option2{ToggleControl(true), ToggleControl(true), ToggleControl(true)};
    std::array<ToggleControl, 3> Option3{ToggleControl(true), ToggleControl(true), ToggleControl(true)};
    ListControl combo1;
    std::array<ControlLook, 10> Label5, Label6; // ON and OFF marks of the ten DIP switches
    std::array<ToggleControl, 3> Option4{ToggleControl(true), ToggleControl(true), ToggleControl(true)};
    ToggleControl Check2, Check3;
    std::array<ControlLook, 2> Command1;
    // The window mirrors the page (a page build changes many controls at
    // once; so does the end of a fade, on the hardware page).
    std::function<void()> onPageBuilt;

private:
    void wire();
    void resetPage();
    void buildPage(int page);
    bool syncTypeListed(int type) const;
    // The synchronisation type taken, put into effect.
    void takeSyncType(int type);
    // The page's number: put in force, shown without being taken again, and the one in force.
    void takeNumber(int n);
    void fillNumber(long value);
    long numberInForce() const;
    void option1Click(int i);
    void option4Click(int i);
    void check1Click(int i);
    void check2Click();
    void check3Click();
    void interfaceKind(int i);
    void cardLink(int i);
    void cardAddress();
    void showDipSwitches(int index);
    void selectCardEntry();
    void thirdKindChosen();
    void hideOptions(int from);
    template <typename F>
    void call(const F& f)
    {
        if (f)
            f();
    }

    ShowMemory& mem_;
    Prompts& prompts_;
    StatusPanels& status_;
    ConfigEdition edition_;
    // A page build shows the hardware settings; only an operator's click
    // changes them or brings the interface up.
    bool building_ = false;
    bool quietCheck3_ = false;
    bool quietCheck2_ = false;
    // The last synchronisation type of the list in force, which a type not
    // in the list gives way to at Save and Exit.
    int listedSyncType_ = 0;
    bool numberEdited_ = false, fillingNumber_ = false;
};

} // namespace stagora
