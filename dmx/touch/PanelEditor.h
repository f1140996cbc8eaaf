#pragma once
// The panel editor behind the right button's pop-up menu: one handler per
// item array, called with the item's index (see EditorMenu.h). Every item
// acts at once on the panel model; most rebuild the grid afterwards. The
// dialogs go through the Prompts port, the colour dialog through the window.

#include "dmx/engine/Ports.h"
#include "dmx/touch/PanelPorts.h"

#include <string>
#include <string_view>
#include <utility>

namespace stagora {

class TouchPanel;
struct PanelButton;

// Whether a name ends in an extension such as ".TSF", in any case.
bool EndsWithExtension(const std::string& name, const std::string& upperExtension);

class PanelEditor {
public:
    static constexpr int kPanelVersion = 957;
    // The colour Insert gives a new button: the theme's inactive border
    // colour, which is also the window's own background.
    static constexpr std::int32_t kInsertedButtonColor = std::int32_t(0x8000000B);

    PanelEditor(TouchPanel& touch, Prompts& prompts, PanelWindow& window, PanelTransport& transport);

    // A click on an item; unknown items and submenus do nothing.
    void Click(std::string_view array, int index);
    // The check mark an item shows when the menu opens.
    bool Checked(std::string_view array, int index) const;

    void Gen(int index);
    void Scrit(int index);
    void scrpic(int index);
    void NRows(int index);
    void NCol(int index);
    void butid(int index);
    void VisIt(int index);
    void TextIt(int index);
    void picid(int index);
    void TogId(int index);
    void togglepicid(int index);
    void Acid(int index);
    void chanid(int index);
    void grit(int index);
    void Chit(int index);
    void EditTransportSettings(int index);

private:
    PanelButton& Edited();
    void Rebuild();
    void ClearFormTopmost();
    bool Ask(const std::string& text, const std::string& title, MsgIcon icon = MsgIcon::Question);
    // A setting's question: nothing when dismissed, and the setting stays.
    std::optional<bool> AskSetting(const std::string& text, const std::string& title);
    void Say(const std::string& text, MsgIcon icon = MsgIcon::None, const std::string& title = "Touch");
    // The image dialog; nothing on Cancel.
    bool ChooseImage(std::string& path, bool withIcons);
    void ImageItem(int index, std::string& path, bool withIcons);
    void ButtonColorItem();
    void ToggleColorItem();
    void FontSizeForAll();
    void SetSpecificVisible();
    void CopyItem();
    void InsertItem();
    void RemoveItem();
    // Action commands: a number of its kind, then the command; false when
    // the number was refused or not given.
    enum class NumberKind { Channel, Group, Chaser };
    bool AskNumber(NumberKind kind, double& number);
    void NumberCommand(NumberKind kind, const std::string& suffix);
    // Item 1 asks for a level; the others write their suffix from the table.
    template <std::size_t N>
    void StepItem(NumberKind kind, const std::pair<int, const char*> (&suffixes)[N], int index);
    void LevelCommand(NumberKind kind);
    void CueCommand();
    void LoadPanelCommand();
    void MacroCommand();
    // File items.
    void OpenItem();
    void SaveItem(bool exportWinCE);
    void VersionItem();
    void ExitItem();
    // Each says whether its box was answered (false: turned down, nothing changed).
    bool AskServerAddress();
    bool AskSerialPort(bool restartMessage);

    TouchPanel& touch_;
    Prompts& prompts_;
    PanelWindow& window_;
    PanelTransport& transport_;
};

} // namespace stagora
