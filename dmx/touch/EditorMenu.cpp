/*
 * Lays out the panel editor's pop-up menu as one flat list in menu order. BuildTree appends a row
 * per item, and nesting follows from row order and depth alone, so moving a row can give it
 * another parent. The array name and index are what the handlers in PanelEditor switch on, so an
 * index changed here must change there too. EditorMenuTree builds the list on its first call and
 * returns the same one from then on.
 */
#include "dmx/touch/EditorMenu.h"

namespace stagora {

namespace {

std::vector<EditorMenuItem> BuildTree()
{
    std::vector<EditorMenuItem> t;
    // A row stores views, not copies, of its array name and caption. The texts passed in must
    // therefore live as long as the static tree, as string literals do.
    auto add = [&t](std::string_view array, int index, std::string_view caption, int depth, bool hidden = false,
                    bool checkable = false) { t.push_back({array, index, caption, depth, hidden, checkable}); };
    // Same as add, but with the checkable flag set; hidden has to be passed along because it comes
    // before that flag.
    auto check = [&add](std::string_view array, int index, std::string_view caption, int depth, bool hidden = false) {
        add(array, index, caption, depth, hidden, true);
    };
    static const char* const kNumbers[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};

    // How depth works out: "Scrit" 0 at depth 1 belongs to this row, and "scrpic" 10 and 20 at
    // depth 2 belong to "Scrit" 0. "Scrit" 1, back at depth 1, ends that submenu.
    add("Gen", 1, "Screen ", 0);
    add("Scrit", 0, "Background Picture", 1);
    add("scrpic", 10, "Insert a Background Picture in the Screen", 2);
    add("scrpic", 20, "Remove the Background Picture from the Screen", 2);
    add("Scrit", 1, "Rows", 1);
    // The index is the number shown, so the caption is one slot lower in the array: row 4 reads
    // kNumbers[3], "4".
    for (int i = 1; i <= 10; ++i)
        check("NRows", i, kNumbers[i - 1], 2);
    add("Scrit", 2, "Columns", 1);
    for (int i = 1; i <= 10; ++i)
        check("NCol", i, kNumbers[i - 1], 2);
    add("Scrit", 3, "Load Default Screen ", 1);
    add("Scrit", 4, "Load Preset Screen", 1);
    check("Scrit", 5, "Window On Top", 1);
    check("Scrit", 6, "Window Not On Top", 1);
    add("Scrit", 7, "Start with Touch Window on top", 1);
    add("Scrit", 8, "Start WITHOUT Pop-Up Menu on right button", 1);
    add("Scrit", 15, "Change Main Window Title Bar Text / Hide Title bar", 1);
    check("Scrit", 20, "Always Get focus to this windows", 1, true);
    add("Scrit", 22, "Change the &size of the Touch Screen Panel", 1);
    check("Scrit", 24, "Display The &Monitor Toolbar", 1);
    check("Scrit", 26, "Set Button Pressed on Group Level ", 1);

    add("Gen", 2, "Button", 0);
    add("butid", 0, "Edit Command", 1);
    add("butid", 1, "Visible", 1);
    add("VisIt", 1, "True", 2);
    add("VisIt", 2, "False", 2);
    add("VisIt", 3, "Set a specific button visible", 2);
    add("butid", 2, "Color", 1);
    add("butid", 3, "Text", 1);
    add("TextIt", 1, "Text", 2);
    add("TextIt", 2, "Font Size", 2);
    // A separator takes an index of its own array like any other row, so no command may use that
    // number.
    add("TextIt", 3, "-", 2);
    add("TextIt", 4, "Change Font Size for All Buttons", 2);
    add("butid", 4, "Action", 1);
    add("Acid", 1, "None", 2);
    add("Acid", 2, "-", 2);
    add("Acid", 4, "Channel", 2);
    {
        // The indexes are spelled out because 4 is skipped, as it is in the suffix table of
        // PanelEditor::chanid. 1 leads to the level box, and 5, "+ 1%", to the suffix " 102".
        static const std::pair<int, const char*> kChannel[] = {{1, "Level"}, {2, "0%"},    {3, "100%"}, {5, "+ 1%"},
                                                               {6, "+ 5%"},  {7, "- 1%"}, {8, "- 5%"}};
        for (const auto& [index, caption] : kChannel)
            add("chanid", index, caption, 3);
    }
    add("Acid", 5, "Cue ", 2);
    add("Acid", 6, "Group", 2);
    // Hidden, and without an entry in the table of PanelEditor::grit.
    add("grit", 0, "Group Number", 3, true);
    {
        // Position plus one is the index, so the order must match the table in PanelEditor::grit:
        // the fifth caption, "+ 1%", is index 5 and writes " 101"; the sixth, "+ 5%", writes "
        // 103".
        static const char* const kGroup[] = {"Level", "0%",   "100%", "Toggle On/Off",
                                             "+ 1%",  "+ 5%", "- 1%", "- 5%"};
        for (int i = 1; i <= 8; ++i)
            add("grit", i, kGroup[i - 1], 3);
    }
    add("grit", 9, "-", 3);
    add("grit", 10, "Fade Toggle Fast", 3);
    add("grit", 11, "Fade Toggle Medium", 3);
    add("grit", 12, "Fade Toggle Slow", 3);
    add("Acid", 7, "Chaser", 2);
    add("Chit", 0, "Chaser Number", 3, true);
    // Indexes 1 to 4 are positions in the suffix array of PanelEditor::Chit, so a new row needs a
    // new slot and a wider range test there.
    add("Chit", 1, "On", 3);
    add("Chit", 2, "Off", 3);
    add("Chit", 3, "Toggle", 3);
    add("Chit", 4, "Step", 3);
    add("Acid", 8, "-", 2);
    // From here to 13, and for 16 and 31, PanelEditor::Acid writes a fixed command: 9 gives "CFD".
    // 14 and 15 open a file dialog first.
    add("Acid", 9, "Go (crossfade)", 2);
    add("Acid", 10, "Go Back (previous cue)", 2);
    add("Acid", 11, "Clear All Light Output", 2);
    add("Acid", 12, "Clear all MCI Output (Sound and Video) ", 2);
    add("Acid", 13, "Toggle master On/Off", 2);
    add("Acid", 14, "Load another Touch Screen Panel File", 2);
    add("Acid", 15, "Load an OVL Macro File", 2);
    add("Acid", 16, "Break Current crossfade/loop", 2);
    add("Acid", 30, "-", 2);
    add("Acid", 31, "Exit this application", 2);
    add("butid", 5, "Image", 1);
    add("picid", 10, "&Insert an Image in the button ", 2);
    add("picid", 20, "&Remove the Image from the button ", 2);
    add("butid", 8, "-", 1);
    add("butid", 9, "All Visible", 1);
    add("butid", 10, "Add Button Number in Text", 1);
    check("butid", 12, "Mark last pressed button in &Red", 1);
    check("butid", 13, "Ask confirmation before sending command", 1);
    check("butid", 14, "Display the command in ToolTipText", 1);
    add("butid", 15, "Toggle when Pressed/Unpressed", 1);
    add("TogId", 2, "Toggle Color", 2);
    add("TogId", 4, "Toggle Text ", 2);
    add("TogId", 6, "Toggle Command", 2);
    // Itself a submenu: the two rows at depth 3 below belong to it.
    add("TogId", 7, "Toggle Image", 2);
    add("togglepicid", 10, "&Insert an Image in the button when pressed", 3);
    add("togglepicid", 20, "&Remove the Image from the button when pressed", 3);
    add("butid", 18, "-", 1);
    add("butid", 20, "Copy", 1);
    add("butid", 22, "Insert", 1);
    add("butid", 24, "Remove", 1);
    add("butid", 30, "-", 1);
    check("butid", 34, "Radio Button", 1);
    check("butid", 38, "Matrix Destination Button", 1);

    // Depth 0 again, which ends the "Button" submenu.
    add("Gen", 3, "-", 0);
    add("Gen", 4, "Open", 0);
    add("Gen", 5, "Save", 0);
    add("Gen", 6, "Export to Windows CE Touch Screen File", 0);
    add("Gen", 7, "Mode", 0);
    // Indexes 0 to 2 are the transport modes as EditTransportSettings stores them, and 11 and 12
    // below are its cases for the address and the port.
    check("ModeIt", 0, "Local (on the same Computer of Orvalume)", 1);
    check("ModeIt", 1, "Serial (connected by serial cable)", 1);
    check("ModeIt", 2, "TCP-IP (Connected by Network)", 1);
    check("ModeIt", 3, "Modem on the serial port", 1, true);
    add("ModeIt", 10, "-", 1, true);
    add("ModeIt", 11, "TCP-IP Address", 1, true);
    add("ModeIt", 12, "Serial Port", 1, true);
    add("ModeIt", 13, "Phone number of the remote computer", 1, true);
    add("Gen", 8, "Version", 0);
    add("Gen", 9, "-", 0);
    add("Gen", 15, "Exit", 0);
    return t;
}

} // namespace

const std::vector<EditorMenuItem>& EditorMenuTree()
{
    // A function-local static is built once, even when several threads make the first call, and
    // the returned reference stays valid until the program ends.
    static const std::vector<EditorMenuItem> tree = BuildTree();
    return tree;
}

} // namespace stagora
