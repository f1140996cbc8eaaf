// Every hook of the console's models is set in the running console: each
// std::function a model calls out through, and each empty default of a
// port the console's adapters implement. The lists below are checked
// against the headers, so a hook added without being wired fails here.

#include "StartedConsole.h"
#include "WindowRig.h"

#include "dmx/cues/CueActionBuilder.h"
#include "dmx/engine/SendRoutine.h"
#include "dmx/media/OutsidePlayerCommands.h"
#include "dmx/shell/CommandInboxEndpoint.h"
#include "dmx/shell/ConsoleParts.h"
#include "dmx/shell/ui/MainWindow.h"
#include "dmx/common/ui/QtPorts.h"
#include "dmx/desk/GroupPanelModel.h"
#include "dmx/engine/SystemClock.h"
#include "dmx/shell/CommandInterpreter.h"
#include "dmx/shell/RemoteLinePrompts.h"
#include "dmx/showfile/HandOffInboxCheck.h"
#include "support/TempFolder.h"
#include "dmx/shell/ui/ToolWindows.h"
#include "dmx/desk/ui/FaderScreen.h"
#include "dmx/mltools/ui/SelectionWindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

using namespace stagora;

namespace {

// One entry of the hand-kept list of hooks. The header and the name joined by a space, as in
// "cues/CueEdit.h onView", form the key that is compared with what DeclaredHooks reads from the
// headers, and set asks a running console whether that member holds something to call.
struct Hook {
    std::string header; // below dmx/
    std::string name;
    // The console comes in as an argument and is not captured, so Hooks() can build the whole list
    // without any console. The test that compares the lists with the headers relies on this, as it
    // reads header and name and never calls set.
    std::function<bool(Console&)> set;
};

// The name is made from the member itself, so the text in the list and the member that is tested
// cannot drift apart. The header is typed by hand and is checked by the comparison with the
// headers. The object is an expression in terms of c, evaluated afresh at each call of set, and
// bool() on a std::function is false while it is empty.
#define HOOK(header, object, member)                                                                                   \
    Hook { header, #member, [](Console& c) { return bool((object).member); } }

// The class that declares Impl::member: Impl itself when it overrides the port's method.
template <typename T>
struct DeclaringClass;
// A pointer to an inherited member carries the class that declares it, not the class it was named
// through. If Impl leaves a method to its port, &Impl::method has the type of a pointer into the
// port, so C comes out as the port. The general template is declared without a body, so that
// anything other than a member pointer fails to compile.
template <typename C, typename F>
struct DeclaringClass<F C::*> {
    using type = C;
};

// One entry of the list of port defaults. The key is built from header and name as for Hook, but
// the verdict is already stored in overridden when the entry is made: worked out by the compiler
// for PORT, read from the header's text for PORT_OF_PARTS. No console is needed to judge it.
struct PortMethod {
    std::string header;
    std::string name;
    bool overridden;
};

// Taking &Impl::method needs a method that is reachable from here and has a single overload in
// Impl, otherwise the entry does not compile. An implementation that loses its override still
// compiles, because the name then finds the port's own method, and the comparison turns false.
#define PORT(header, Impl, method)                                                                                     \
    PortMethod { header, #method, std::is_same_v<DeclaringClass<decltype(&Impl::method)>::type, Impl> }

// Declared ahead of its body because PartsOverride, just below, needs the folder before the place
// where it is defined.
const std::filesystem::path& DmxFolder();

// The console's own parts (a type private to it) implement some ports: their
// overrides are read from the header that declares them.
bool PartsOverride(const std::string& method)
{
    // If the header cannot be opened the text stays empty, the search finds nothing and the answer
    // is false. A moved or renamed ConsoleParts.h therefore makes the tests fail and does not let
    // them pass unnoticed.
    std::ifstream in(DmxFolder() / "shell/ConsoleParts.h");
    std::stringstream text;
    text << in.rdbuf();
    // The name must start at a word boundary and be followed at once by its parameter list, then
    // at most a const, then override. The parameters may not contain ';' or '{', which keeps the
    // match within one declaration: "void CloseMidiOut() override" is found, while
    // "CloseMidiOut();" cannot borrow the override of a later method.
    return std::regex_search(text.str(), std::regex("\\b" + method + R"(\([^;{]*\)\s*(const\s*)?override\b)"));
}

// The same word serves as the entry's name and as the text searched for, so the two agree by
// construction. The header given is the one that declares the port, not ConsoleParts.h, because
// the key has to match the one DefaultPortMethods builds.
#define PORT_OF_PARTS(header, method) PortMethod{header, #method, PartsOverride(#method)}

// The console's models and the members that are not hooks for it to set.
const std::set<std::string> kNotHooks = {
    "engine/TimedSteps.h run",        // a queued step's own work
    "shell/CommandInterpreter.h rest", // what a held line runs once free
};

bool Skipped(const std::filesystem::path& rel)
{
    // The generic form has forward slashes on every platform, so the folder names below match on
    // Windows too. The slash put in front during the search lets "/ui/" also match a ui folder
    // directly below dmx: "ui/X.h" is searched as "/ui/X.h", just as "shell/ui/X.h" is found
    // further down.
    const std::string s = rel.generic_string();
    // Windows set their own members; the companion programs are not the
    // console; the controls' change handlers belong to each control's owner.
    for (const char* part : {"/ui/", "touch/", "QDR2000/", "Durareza/", "media/helpers/"})
        if (("/" + s).find(part) != std::string::npos)
            return true;
    // Compared by file name alone, so a Controls.h is passed over in whichever folder it lies.
    return rel.filename() == "Controls.h";
}

// A header's text without its comments.
std::string WithoutComments(const std::string& text)
{
    // Copies the text character by character and leaves out both kinds of comment. Without this
    // step a hook that is commented out would be read as declared, and a bracket or semicolon in a
    // remark would mislead the scans that follow.
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 2, "//") == 0) {
            // Jumps to the newline that ends the comment; the loop's own step then moves past it.
            i = text.find('\n', i);
            // A line comment that ends the file without a newline has nothing after it to keep, so
            // the copy is finished.
            if (i == std::string::npos)
                break;
            // The newline is put back because DeclaredHooks accepts a type at the start of a line
            // as the start of a statement. Without it, the declaration after a remark would be
            // glued to the line before and could be missed.
            out += '\n';
        } else if (text.compare(i, 2, "/*") == 0) {
            i = text.find("*/", i + 2);
            if (i == std::string::npos)
                break;
            // find gives the position of the star. This step moves to the slash and the loop's
            // step moves beyond it, so neither character reaches the output.
            ++i;
            out += ' ';
        } else {
            out += text[i];
        }
    }
    return out;
}

// "folder/Header.h" and its text without comments, for every header of the
// console's models below dmx.
std::vector<std::pair<std::string, std::string>> ModelHeaders(const std::filesystem::path& dmx)
{
    // The pairs come in whatever order the folder is walked. That is harmless for the callers,
    // which gather their results in sets. A folder that does not exist makes the directory
    // iterator throw, so a wrong path ends the test and cannot pass as an empty scan.
    std::vector<std::pair<std::string, std::string>> headers;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dmx)) {
        // Taken relative to dmx because this path becomes the first half of the keys. A file found
        // as ".../dmx/cues/CueEdit.h" must come out as "cues/CueEdit.h" to equal the header
        // written in the lists.
        const auto rel = std::filesystem::relative(entry.path(), dmx);
        if (entry.path().extension() != ".h" || Skipped(rel))
            continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        // The comments are removed once, here, so both scans work on the same text and need no
        // comment handling of their own.
        headers.emplace_back(rel.generic_string(), WithoutComments(text.str()));
    }
    return headers;
}

// Just past the bracket that closes the one at open ('<', '(', '{' or '[');
// npos when none does. Only brackets of its own kind count.
std::size_t PastClosing(const std::string& t, std::size_t open)
{
    // The caller must pass the position of an opening bracket inside the text. The kind of bracket
    // found there decides which closing one is looked for, and any character other than '<', '('
    // or '{' is treated as '['.
    const char opening = t[open];
    const char closing = opening == '<' ? '>' : opening == '(' ? ')' : opening == '{' ? '}' : ']';
    // Counts nesting from the first bracket, which brings the depth to 1. In "<void(int)> Plain"
    // the '>' at position 10 brings it back to 0 and the answer is 11, the blank before the name.
    // In "<void(std::vector<int>)>" the inner '>' only lowers the depth from 2 to 1, and the walk
    // goes on.
    int depth = 0;
    for (std::size_t i = open; i < t.size(); ++i) {
        if (t[i] == opening)
            ++depth;
        else if (t[i] == closing && --depth == 0)
            return i + 1;
    }
    // The text ended with a bracket still open. The callers either test for npos or compare the
    // position with the text's size, which npos can never be below.
    return std::string::npos;
}

// The brackets that are jumped over as a whole inside an initialiser. '<' is left out because
// there it may be a plain less-than sign, with no closing partner to jump to.
bool OpensBracket(char c) { return c == '(' || c == '{' || c == '['; }

// The cast is needed because isalnum is undefined for negative values, and a plain char holding a
// character beyond ASCII can be negative.
bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Newlines count as blanks, so a declaration may run over several lines. The result can be the end
// of the text, and a position already beyond the end comes back unchanged, so callers compare it
// with the size before reading a character.
std::size_t SkipBlanks(const std::string& t, std::size_t p)
{
    while (p < t.size() && std::isspace(static_cast<unsigned char>(t[p])))
        ++p;
    return p;
}

// The members a statement at p declares after its type ("a, b = nullptr,
// c{}"); empty when it declares a function or something else.
std::vector<std::string> DeclaredNames(const std::string& t, std::size_t p)
{
    // Reads one declarator after another and answers all or nothing: the names collected so far
    // are handed back only when the statement ends in ';'. For "First, Second = nullptr;" the
    // first round takes First and stops at the comma, the second takes Second, walks over its
    // initialiser and returns both.
    std::vector<std::string> names;
    // Each round either consumes at least one character of a name or returns, so the loop ends on
    // any text.
    while (true) {
        p = SkipBlanks(t, p);
        std::size_t end = p;
        while (end < t.size() && IsNameChar(t[end]))
            ++end;
        if (end == p)
            return {}; // "&", "*", "::": a parameter, a reference, a nested name
        names.push_back(t.substr(p, end - p));
        p = SkipBlanks(t, end);
        // A name followed by '(' is a function that returns the type, such as "Accessor() const",
        // and not a member. Reaching the end of the text here means the statement is incomplete,
        // which also gives no names.
        if (p >= t.size() || t[p] == '(')
            return {};
        if (t[p] == '{') {
            // A braced initialiser is jumped over as a whole, so a comma or semicolon inside it
            // cannot be taken for the end of the declarator.
            p = PastClosing(t, p);
        } else if (t[p] == '=') {
            // Walks to the comma or semicolon that ends this initialiser, jumping over whole
            // brackets on the way. For "= [](int a) { return a > 0 ? 1 : 0; };" it jumps the
            // square, round and curly pairs in turn, so the semicolon within the body is passed
            // over and the one after it stops the walk.
            for (++p; p != std::string::npos && p < t.size() && t[p] != ',' && t[p] != ';';)
                p = OpensBracket(t[p]) ? PastClosing(t, p) : p + 1;
        }
        // An initialiser with a bracket that never closes leaves no known place to continue from,
        // so nothing is reported for the statement.
        if (p == std::string::npos)
            return {};
        p = SkipBlanks(t, p);
        // The one exit that returns names.
        if (p < t.size() && t[p] == ';')
            return names;
        // Anything but a comma here means that this was no list of members. A parameter, for
        // instance, ends in ')' as in "std::function<void()> argument)", and the name gathered for
        // it is dropped.
        if (p >= t.size() || t[p] != ',')
            return {};
        ++p;
    }
}

// "folder/Header.h name" of every std::function member declared in the
// models' headers: plain, with an initialiser, or through an alias.
std::set<std::string> DeclaredHooks(const std::filesystem::path& dmx)
{
    // Works in two passes over the same headers: the first collects the names that stand for
    // std::function, the second looks for statements that begin with one of them. The first must
    // be complete before the second starts, because an alias may be declared in one header and
    // used in another that was read earlier.
    const auto headers = ModelHeaders(dmx);
    // The plain spelling is searched for in the same way as the aliases, so it is simply the first
    // entry of the set.
    std::set<std::string> types = {"std::function"};
    // Catches an alias made directly from std::function; its name is the first group. Both this
    // pattern and the next allow blanks and line breaks between the words.
    const std::regex alias(R"(using\s+(\w+)\s*=\s*std::function\s*<)");
    // The new name of a typedef stands after the whole type, beyond brackets that may be nested,
    // which the pattern cannot follow. It therefore stops at the '<' and leaves the rest to
    // PastClosing.
    const std::regex typedefd(R"(typedef\s+std::function\s*<)");
    for (const auto& [rel, text] : headers) {
        for (auto it = std::sregex_iterator(text.begin(), text.end(), alias); it != std::sregex_iterator(); ++it)
            types.insert((*it)[1].str());
        for (auto it = std::sregex_iterator(text.begin(), text.end(), typedefd); it != std::sregex_iterator(); ++it) {
            // The last character of the match is the '<', so start plus length minus one is the
            // position PastClosing needs. What follows the closing '>' has the same shape as a
            // list of members, and DeclaredNames can read the new type names from it: "typedef
            // std::function<bool()> Question;" adds Question.
            const std::size_t past = PastClosing(text, std::size_t(it->position(0) + it->length(0) - 1));
            const std::vector<std::string> named = past == std::string::npos ? std::vector<std::string>{}
                                                                             : DeclaredNames(text, past);
            types.insert(named.begin(), named.end());
        }
    }
    // The key holds the header and the member, not the class. Two classes in one header with a
    // hook of the same name therefore share a single key, and naming both in Hooks() would be
    // reported as listed twice.
    std::set<std::string> found;
    for (const auto& [rel, text] : headers) {
        for (const std::string& type : types) {
            // Goes on from the next character after each hit, so each place where the word occurs
            // is looked at, whether or not the one before it was a declaration.
            for (std::size_t at = text.find(type); at != std::string::npos; at = text.find(type, at + 1)) {
                // The type begins a statement ...
                std::size_t before = at;
                // Steps back over the indentation, but not over a newline, since the newline
                // itself is one of the characters that mark the start of a statement.
                while (before > 0 && (text[before - 1] == ' ' || text[before - 1] == '\t'))
                    --before;
                // Accepts the type at the start of the text, after a newline, or after ';', '{',
                // '}' or ':'. That drops a parameter written after '(', the right side of a using
                // after '=' and the type within a typedef. The second half asks for a whole word,
                // so that an alias Notify does not match inside NotifyAll.
                if ((before > 0 && std::string_view("\n;{}:").find(text[before - 1]) == std::string_view::npos) ||
                    (at + type.size() < text.size() && IsNameChar(text[at + type.size()])))
                    continue;
                // An alias has no argument list, so the '<' that follows is optional: "Notify
                // ThroughAlias;" goes straight to its name, while std::function first has its
                // brackets passed over. Among the names found, a trailing underscore is what tells
                // a private member, so own_ is left out.
                std::size_t p = SkipBlanks(text, at + type.size());
                if (p < text.size() && text[p] == '<')
                    p = PastClosing(text, p);
                // The argument list never closes, so there is no point from which names could be
                // read.
                if (p == std::string::npos)
                    continue;
                // ... and declares members, each a hook unless private.
                for (const std::string& name : DeclaredNames(text, p))
                    if (name.back() != '_')
                        found.insert(rel + " " + name);
            }
        }
    }
    return found;
}

// "folder/Header.h method" of every virtual method with a body of its own
// (a default a port's implementation may forget to replace), in every
// header of the models.
std::set<std::string> DefaultPortMethods(const std::filesystem::path& dmx)
{
    // Looks for virtual methods and decides from the first telling character after the parameters
    // what kind each is. It shares ModelHeaders with the scan for hooks, so the same folders are
    // left out of both.
    std::set<std::string> found;
    // Matches virtual, a return type, the method's name as the first group, and the opening
    // bracket. The return type may hold templates, references and line breaks. A '~' is not among
    // the characters allowed, so a virtual destructor is never matched.
    const std::regex method(R"(virtual\s+[\w:<>,&*\s]+?[\s&*](\w+)\s*\()");
    for (const auto& [rel, text] : ModelHeaders(dmx)) {
        for (auto it = std::sregex_iterator(text.begin(), text.end(), method); it != std::sregex_iterator(); ++it) {
            // The match ends on the '(' of the parameter list, so its last position is where
            // PastClosing starts. Going by the bracket allows parameters spread over several
            // lines.
            std::size_t p = PastClosing(text, std::size_t(it->position(0) + it->length(0) - 1));
            // Passes over words such as const until the character that settles the matter: '{'
            // opens a body, ';' ends a mere declaration, '=' introduces "= 0" or "= default". For
            // "Answer() const { return false; }" it skips const and stops at the brace. When the
            // brackets did not close, p is npos and neither this loop nor the test below it runs.
            while (p < text.size() && text[p] != '{' && text[p] != ';' && text[p] != '=')
                ++p;
            if (p < text.size() && text[p] == '{')
                found.insert(rel + " " + (*it)[1].str());
        }
    }
    return found;
}

// The root of the scans and of the source files that are read as text.
const std::filesystem::path& DmxFolder()
{
    // STAGORA_DATA comes from the build, and dmx is found as its neighbour, one folder up. The
    // path is made at the first call and kept for the life of the program, so returning a
    // reference to it is sound.
    static const std::filesystem::path dmx = std::filesystem::path(STAGORA_DATA) / ".." / "dmx";
    return dmx;
}

// The list that both hook tests share: one compares its keys with the headers, the other calls
// each set on a running console. An entry added here is thereby covered by both.
std::vector<Hook> Hooks()
{
    // Give the header that declares the member, which need not be that of the object it is reached
    // through: WorkHashOfShow is reached from the session but declared in AutosaveJournal.h. The
    // objects are fetched when set is called. For SendRoutine's hooks the cast is to a reference,
    // so it throws if the console's output is of another type.
    return {
        // CollectiveCueOperations
        HOOK("cues/CollectiveCueOperations.h", c.cueOperations(), ShowBusy),
        // CueActionHooks
        HOOK("cues/CueActionBuilder.h", c.cueActions().hooks, SyncModeList),
        HOOK("cues/CueActionBuilder.h", c.cueActions().hooks, ShowRelayCommandHelp),
        HOOK("cues/CueActionBuilder.h", c.cueActions().hooks, ShowPresentationEditor),
        HOOK("cues/CueActionBuilder.h", c.cueActions().hooks, ShutdownProgramInstalled),
        // CueEditHooks
        HOOK("cues/CueEdit.h", c.cueEdit().hooks, RefreshLink),
        HOOK("cues/CueEdit.h", c.cueEdit().hooks, ShowSelectionWindow),
        HOOK("cues/CueEdit.h", c.cueEdit().hooks, SetTopmost),
        HOOK("cues/CueEdit.h", c.cueEdit().hooks, PrintForm),
        HOOK("cues/CueEdit.h", c.cueEdit().hooks, Close),
        // CueEdit
        HOOK("cues/CueEdit.h", c.cueEdit(), onGridAboutToChange),
        HOOK("cues/CueEdit.h", c.cueEdit(), onGridChanged),
        HOOK("cues/CueEdit.h", c.cueEdit(), onCellChanged),
        HOOK("cues/CueEdit.h", c.cueEdit(), onView),
        // CuesFromCommands
        HOOK("cues/CuesFromCommands.h", c.cueRecorder(), PositionTimerRunning),
        // DeletePanel
        HOOK("cues/DeletePanel.h", c.deletePanel(), onListChanged),
        HOOK("cues/DeletePanel.h", c.deletePanel(), onClose),
        // RecordHooks
        HOOK("cues/Record.h", c.recordPanel().hooks, ShowSelectionWindow),
        HOOK("cues/Record.h", c.recordPanel().hooks, SelectActiveOnPresetA),
        HOOK("cues/Record.h", c.recordPanel().hooks, MovementMacro),
        HOOK("cues/Record.h", c.recordPanel().hooks, RefreshLightPresets),
        HOOK("cues/Record.h", c.recordPanel().hooks, SetClipboardText),
        HOOK("cues/Record.h", c.recordPanel().hooks, ClipboardText),
        HOOK("cues/Record.h", c.recordPanel().hooks, Close),
        HOOK("cues/Record.h", c.recordPanel().hooks, Refresh),
        HOOK("cues/Record.h", c.recordPanel().hooks, OptionRows),
        // chas
        HOOK("desk/ChaserPanel.h", c.chaserPanel(), ShowCueEditor),
        // DeskDrops
        HOOK("desk/DeskDrops.h", c.drops(), ToolbarFixtureEntry),
        HOOK("desk/DeskDrops.h", c.drops(), RebuildFixtureList),
        HOOK("desk/DeskDrops.h", c.drops(), HideMovingLightWindow),
        HOOK("desk/DeskDrops.h", c.drops(), WriteConfig),
        HOOK("desk/DeskDrops.h", c.drops(), ShowDeletePanel),
        HOOK("desk/DeskDrops.h", c.drops(), ReopenPlan),
        HOOK("desk/DeskDrops.h", c.drops(), ShowFixtureSelection),
        HOOK("desk/DeskDrops.h", c.drops(), MinimiseFixtureSelection),
        HOOK("desk/DeskDrops.h", c.drops(), FixtureGroupMouseDown),
        HOOK("desk/DeskDrops.h", c.drops(), FixtureSelectionButtonClick),
        // FaderDesk
        HOOK("desk/FaderDesk.h", c.desk(), onPagingView),
        HOOK("desk/FaderDesk.h", c.desk(), onControlsView),
        HOOK("desk/FaderDesk.h", c.desk(), ShowSelection),
        HOOK("desk/FaderDesk.h", c.desk(), AddRangeToSelection),
        HOOK("desk/FaderDesk.h", c.desk(), RemoveFromSelection),
        HOOK("desk/FaderDesk.h", c.desk(), ShowLevelWheel),
        HOOK("desk/FaderDesk.h", c.desk(), OpenChannelOptions),
        HOOK("desk/FaderDesk.h", c.desk(), GoControlsReset),
        HOOK("desk/FaderDesk.h", c.desk(), ClearLevels),
        HOOK("desk/FaderDesk.h", c.desk(), ShowRecordingPanel),
        HOOK("desk/FaderDesk.h", c.desk(), ProcessEvents),
        HOOK("desk/FaderDesk.h", c.desk(), BuildReversePatch),
        HOOK("desk/FaderDesk.h", c.desk(), ShowOnLightWindow),
        HOOK("desk/FaderDesk.h", c.desk(), onBankChanged),
        HOOK("desk/FaderDesk.h", c.desk(), RecolourPlanLabels),
        // gruppi
        HOOK("desk/GroupPanelModel.h", c.groupPanel(), SetTopmost),
        HOOK("desk/GroupPanelModel.h", c.groupPanel(), EscapeAll),
        HOOK("desk/GroupPanelModel.h", c.groupPanel(), onView),
        // GroupStore
        HOOK("desk/GroupStore.h", c.groupStore(), DrawVerticalLabelsGR),
        HOOK("desk/GroupStore.h", c.groupStore(), GeneratorSettings),
        // CueStore
        HOOK("engine/CueStore.h", c.cues(), KeepWarningOverCueStatus),
        HOOK("engine/CueStore.h", c.cues(), TakeStageOnPresetA),
        // OutputModes
        HOOK("engine/OutputModes.h", c.outputModes(), onMenuView),
        // MonitorHooks
        HOOK("engine/OutputMonitor.h", c.monitor().hooks, manda),
        HOOK("engine/OutputMonitor.h", c.monitor().hooks, livellogr),
        HOOK("engine/OutputMonitor.h", c.monitor().hooks, livellogrB),
        HOOK("engine/OutputMonitor.h", c.monitor().hooks, ShowCueStatus),
        HOOK("engine/OutputMonitor.h", c.monitor().hooks, BreakButtonVisible),
        HOOK("engine/OutputMonitor.h", c.monitor().hooks, PressBreakButton),
        HOOK("engine/OutputMonitor.h", c.monitor().hooks, BankButtonClick),
        HOOK("engine/OutputMonitor.h", c.monitor().hooks, ClearMenuItem),
        HOOK("engine/OutputMonitor.h", c.monitor().hooks, AddRangeToSelection),
        HOOK("engine/OutputMonitor.h", c.monitor().hooks, RemoveFromSelection),
        HOOK("engine/OutputMonitor.h", c.monitor().hooks, SwapRangeEnds),
        HOOK("engine/OutputMonitor.h", c.monitor().hooks, ShowSelection),
        HOOK("engine/OutputMonitor.h", c.monitor().hooks, ShowWheel),
        HOOK("engine/OutputMonitor.h", c.monitor().hooks, ShowChannelOptions),
        HOOK("engine/OutputMonitor.h", c.monitor().hooks, SetTopmost),
        // Dmxtester
        HOOK("engine/OutputMonitor.h", c.monitor(), onCellsChanged),
        HOOK("engine/OutputMonitor.h", c.monitor(), onView),
        // SendHooks
        HOOK("engine/SendRoutine.h", dynamic_cast<SendRoutine&>(c.output()).hooks(), refreshMonitor),
        HOOK("engine/SendRoutine.h", dynamic_cast<SendRoutine&>(c.output()).hooks(), setAudioFromLastChannels),
        // chan
        HOOK("fixtures/ChannelOptions.h", c.channelOptions(), livellogr),
        HOOK("fixtures/ChannelOptions.h", c.channelOptions(), livellogrB),
        HOOK("fixtures/ChannelOptions.h", c.channelOptions(), manda),
        HOOK("fixtures/ChannelOptions.h", c.channelOptions(), SendOutput),
        HOOK("fixtures/ChannelOptions.h", c.channelOptions(), WarnAndRefreshCaption),
        HOOK("fixtures/ChannelOptions.h", c.channelOptions(), AppendShowSection),
        HOOK("fixtures/ChannelOptions.h", c.channelOptions(), aggiornacomboscanners),
        HOOK("fixtures/ChannelOptions.h", c.channelOptions(), VerticalLabelsShown),
        HOOK("fixtures/ChannelOptions.h", c.channelOptions(), DrawVerticalLabelsB),
        HOOK("fixtures/ChannelOptions.h", c.channelOptions(), onView),
        HOOK("fixtures/ChannelOptions.h", c.channelOptions(), onShow),
        HOOK("fixtures/ChannelOptions.h", c.channelOptions(), onClose),
        // LampCommands
        HOOK("fixtures/LampCommands.h", c.lamps(), manda),
        HOOK("fixtures/LampCommands.h", c.lamps(), sendNow),
        // listv
        HOOK("fixtures/ListView.h", c.listView(), ParameterSlider),
        HOOK("fixtures/ListView.h", c.listView(), ParameterSliderChanged),
        HOOK("fixtures/ListView.h", c.listView(), LightWindowVisible),
        HOOK("fixtures/ListView.h", c.listView(), LightWindowLeft),
        HOOK("fixtures/ListView.h", c.listView(), color2),
        HOOK("fixtures/ListView.h", c.listView(), LightWindowAttivazione),
        HOOK("fixtures/ListView.h", c.listView(), LoadPicture),
        HOOK("fixtures/ListView.h", c.listView(), SpotIconCount),
        HOOK("fixtures/ListView.h", c.listView(), ProcessEvents),
        HOOK("fixtures/ListView.h", c.listView(), onView),
        HOOK("fixtures/ListView.h", c.listView(), onShow),
        HOOK("fixtures/ListView.h", c.listView(), onHide),
        HOOK("fixtures/ListView.h", c.listView(), ClearTopmost),
        HOOK("fixtures/ListView.h", c.listView(), BeginLabelEdit),
        // PatchCommands
        HOOK("fixtures/PatchCommands.h", c.patchCommands(), ShowPatchByChannels),
        HOOK("fixtures/PatchCommands.h", c.patchCommands(), BuildReversePatch),
        HOOK("fixtures/PatchCommands.h", c.patchCommands(), SendOutput),
        // infor10
        HOOK("fixtures/PatchGrid.h", c.patchGrid(), ShowChannelInCues),
        HOOK("fixtures/PatchGrid.h", c.patchGrid(), ShowChannelUsage),
        HOOK("fixtures/PatchGrid.h", c.patchGrid(), ShowPatchByChannels),
        HOOK("fixtures/PatchGrid.h", c.patchGrid(), WriteConfig),
        HOOK("fixtures/PatchGrid.h", c.patchGrid(), SendOutput),
        HOOK("fixtures/PatchGrid.h", c.patchGrid(), WarnAndRefreshCaption),
        HOOK("fixtures/PatchGrid.h", c.patchGrid(), onShow),
        HOOK("fixtures/PatchGrid.h", c.patchGrid(), onClose),
        HOOK("fixtures/PatchGrid.h", c.patchGrid(), onChanged),
        // AudioMenuHooks
        HOOK("media/AudioLevels.h", c.audio().hooks, manda),
        HOOK("media/AudioLevels.h", c.audio().hooks, livellogr),
        HOOK("media/AudioLevels.h", c.audio().hooks, LabelsOverPresetB),
        HOOK("media/AudioLevels.h", c.audio().hooks, DrawVerticalLabelsB),
        HOOK("media/AudioLevels.h", c.audio().hooks, HideChannelTextPopup),
        HOOK("media/AudioLevels.h", c.audio().hooks, ShowVolumePanel),
        HOOK("media/AudioLevels.h", c.audio().hooks, WaveOutputNames),
        HOOK("media/AudioLevels.h", c.audio().hooks, MidiOutputs),
        // Cdpl
        HOOK("media/Cdpl.h", c.mediaPlayer(), onLoad),
        // JoystickLightHooks
        HOOK("media/JoystickInput.h", c.joystick().light, Slider),
        HOOK("media/JoystickInput.h", c.joystick().light, ShowWindow),
        HOOK("media/JoystickInput.h", c.joystick().light, ArrowsShown),
        HOOK("media/JoystickInput.h", c.joystick().light, disegnalabel),
        HOOK("media/JoystickInput.h", c.joystick().light, WheelSlider),
        // MciMediaCommands
        HOOK("media/MciMediaCommands.h", c.mciMedia(), StartMediaPositionTimer),
        // MediaPlayer
        HOOK("media/MediaPlayer.h", c.mediaPlayerWindow(), EnableMediaPositionTimer),
        HOOK("media/MediaPlayer.h", c.mediaPlayerWindow(), RunCueCommand),
        HOOK("media/MediaPlayer.h", c.mediaPlayerWindow(), WaitSeconds),
        HOOK("media/MediaPlayer.h", c.mediaPlayerWindow(), PositionTimerApplied),
        HOOK("media/MediaPlayer.h", c.mediaPlayerWindow(), EnableMediaPositionTimerIf),
        HOOK("media/MediaPlayer.h", c.mediaPlayerWindow(), RecordSyncPositionCue),
        HOOK("media/MediaPlayer.h", c.mediaPlayerWindow(), RenumberCue),
        HOOK("media/MediaPlayer.h", c.mediaPlayerWindow(), RefreshCueLists),
        HOOK("media/MediaPlayer.h", c.mediaPlayerWindow(), onView),
        // MidiInboxHooks
        HOOK("media/MidiInbox.h", c.midiInbox().hooks, ToggleGroupFader),
        HOOK("media/MidiInbox.h", c.midiInbox().hooks, StepFromStageOnPresetA),
        HOOK("media/MidiInbox.h", c.midiInbox().hooks, LoadCurrentCueToPresetA),
        HOOK("media/MidiInbox.h", c.midiInbox().hooks, SelectPresetAEntry),
        HOOK("media/MidiInbox.h", c.midiInbox().hooks, SelectNextCueEntry),
        HOOK("media/MidiInbox.h", c.midiInbox().hooks, MatchCueToCode),
        // MidiPrograms
        HOOK("media/MidiPrograms.h", c.midiPrograms(), ProgramsFolder),
        HOOK("media/MidiPrograms.h", c.midiPrograms(), FindWindowTitled),
        HOOK("media/MidiPrograms.h", c.midiPrograms(), WindowsTitled),
        HOOK("media/MidiPrograms.h", c.midiPrograms(), WindowOwner),
        HOOK("media/MidiPrograms.h", c.midiPrograms(), PostClose),
        // OutsidePlayerCommands
        HOOK("media/OutsidePlayerCommands.h", c.outsidePlayers(), SendKeysNow),
        HOOK("media/OutsidePlayerCommands.h", c.outsidePlayers(), ProgramsFolder),
        // ShowClock
        HOOK("media/ShowClock.h", c.showClock(), OpenTodaysDayFile),
        HOOK("media/ShowClock.h", c.showClock(), ShowNumberWithCues),
        // SyncHooks
        HOOK("media/SyncModes.h", c.sync().hooks, CountDownMenuVisible),
        HOOK("media/SyncModes.h", c.sync().hooks, SetCountDownMenuVisible),
        HOOK("media/SyncModes.h", c.sync().hooks, ShowCueStatus),
        HOOK("media/SyncModes.h", c.sync().hooks, EscapeAll),
        HOOK("media/SyncModes.h", c.sync().hooks, StepFromStageOnPresetA),
        HOOK("media/SyncModes.h", c.sync().hooks, SelectNextCueEntry),
        HOOK("media/SyncModes.h", c.sync().hooks, crossfade),
        HOOK("media/SyncModes.h", c.sync().hooks, RecordPositionWhileFollowing),
        HOOK("media/SyncModes.h", c.sync().hooks, ShowAboutWindow),
        // FrmMxr
        HOOK("media/VolumePanel.h", c.volumePanel(), onView),
        // Color20
        HOOK("mltools/ColourPicker.h", c.colourPicker(), color2),
        HOOK("mltools/ColourPicker.h", c.colourPicker(), CurrentColour),
        HOOK("mltools/ColourPicker.h", c.colourPicker(), LoadPicture),
        HOOK("mltools/ColourPicker.h", c.colourPicker(), onView),
        // Howto
        HOOK("mltools/CopyWizard.h", c.copyWizard(), TickBox),
        HOOK("mltools/CopyWizard.h", c.copyWizard(), ShowSelectionWindow),
        HOOK("mltools/CopyWizard.h", c.copyWizard(), UnloadSelectionWindow),
        HOOK("mltools/CopyWizard.h", c.copyWizard(), CloseWindow),
        HOOK("mltools/CopyWizard.h", c.copyWizard(), onView),
        // FixtureSelection
        HOOK("mltools/FixtureSelection.h", c.fixtureSelection(), EscapeAll),
        HOOK("mltools/FixtureSelection.h", c.fixtureSelection(), AddRangeToSelection),
        HOOK("mltools/FixtureSelection.h", c.fixtureSelection(), FocusPlan),
        HOOK("mltools/FixtureSelection.h", c.fixtureSelection(), onFixGrColour),
        HOOK("mltools/FixtureSelection.h", c.fixtureSelection(), onView),
        // Frames
        HOOK("mltools/Frames.h", c.framesWindow(), onView),
        HOOK("mltools/Frames.h", c.framesWindow(), onBlade),
        HOOK("mltools/Frames.h", c.framesWindow(), onBeam),
        // ruota
        HOOK("mltools/LevelWheel.h", c.levelWheel(), MainWindowWidth),
        HOOK("mltools/LevelWheel.h", c.levelWheel(), manda),
        HOOK("mltools/LevelWheel.h", c.levelWheel(), livellogr),
        HOOK("mltools/LevelWheel.h", c.levelWheel(), EscapeAll),
        HOOK("mltools/LevelWheel.h", c.levelWheel(), ShowFirstSelectedFixture),
        HOOK("mltools/LevelWheel.h", c.levelWheel(), ShowWindow),
        HOOK("mltools/LevelWheel.h", c.levelWheel(), HideWindow),
        HOOK("mltools/LevelWheel.h", c.levelWheel(), ClearTopmost),
        HOOK("mltools/LevelWheel.h", c.levelWheel(), FocusSlider),
        HOOK("mltools/LevelWheel.h", c.levelWheel(), onView),
        // Gener
        HOOK("mltools/MovementMacro.h", c.movementMacro(), PrimeLayerWithLtp),
        HOOK("mltools/MovementMacro.h", c.movementMacro(), ShowSelectionWindowOnTop),
        HOOK("mltools/MovementMacro.h", c.movementMacro(), SetTopmost),
        HOOK("mltools/MovementMacro.h", c.movementMacro(), onView),
        HOOK("mltools/MovementMacro.h", c.movementMacro(), onPreview),
        // ToolbarFixtureSelector
        HOOK("movinglight/ToolbarFixtureSelector.h", c.fixtureList(), onView),
        // Vozad
        HOOK("movinglight/Vozad.h", c.lightWindow(), manda),
        HOOK("movinglight/Vozad.h", c.lightWindow(), livellogr),
        HOOK("movinglight/Vozad.h", c.lightWindow(), PresetAListPosition),
        HOOK("movinglight/Vozad.h", c.lightWindow(), JournalCues),
        HOOK("movinglight/Vozad.h", c.lightWindow(), onPadRedraw),
        HOOK("movinglight/Vozad.h", c.lightWindow(), joyrel),
        HOOK("movinglight/Vozad.h", c.lightWindow(), MovePointer),
        HOOK("movinglight/Vozad.h", c.lightWindow(), StartArrowRepeat),
        HOOK("movinglight/Vozad.h", c.lightWindow(), StopArrowRepeat),
        HOOK("movinglight/Vozad.h", c.lightWindow(), onView),
        HOOK("movinglight/Vozad.h", c.lightWindow(), onRowView),
        HOOK("movinglight/Vozad.h", c.lightWindow(), FocusFirstSlider),
        HOOK("movinglight/Vozad.h", c.lightWindow(), ClearTopmost),
        // PlanWindowHooks
        HOOK("plan/LightingPlan.h", c.plan().hooks, Changed),
        HOOK("plan/LightingPlan.h", c.plan().hooks, ShowDialog),
        HOOK("plan/LightingPlan.h", c.plan().hooks, LoadPicture),
        HOOK("plan/LightingPlan.h", c.plan().hooks, RemovePicture),
        HOOK("plan/LightingPlan.h", c.plan().hooks, Print),
        HOOK("plan/LightingPlan.h", c.plan().hooks, SetTopmost),
        HOOK("plan/LightingPlan.h", c.plan().hooks, BusyPointer),
        HOOK("plan/LightingPlan.h", c.plan().hooks, LabelWidth),
        // PresentationHooks
        HOOK("plan/Presentation.h", c.presentationEditor().hooks, RecordCommandText),
        HOOK("plan/Presentation.h", c.presentationEditor().hooks, SetRecordCommandText),
        HOOK("plan/Presentation.h", c.presentationEditor().hooks, RecordCue),
        HOOK("plan/Presentation.h", c.presentationEditor().hooks, CloseLastPlayerWindow),
        HOOK("plan/Presentation.h", c.presentationEditor().hooks, Close),
        // ChannelSelection
        HOOK("shell/ChannelSelection.h", c.selection(), ResetKeypad),
        HOOK("shell/ChannelSelection.h", c.selection(), HideLevelWheel),
        HOOK("shell/ChannelSelection.h", c.selection(), StopClip),
        HOOK("shell/ChannelSelection.h", c.selection(), EndCrossfade),
        HOOK("shell/ChannelSelection.h", c.selection(), LoadPresetAListCue),
        HOOK("shell/ChannelSelection.h", c.selection(), ShowCueStatus),
        HOOK("shell/ChannelSelection.h", c.selection(), RestoreCueStatus),
        HOOK("shell/ChannelSelection.h", c.selection(), onMonitorCells),
        HOOK("shell/ChannelSelection.h", c.selection(), onPlanSelection),
        // ClipPlayers
        HOOK("shell/ClipPlayers.h", c.clips(), EndCrossfade),
        HOOK("shell/ClipPlayers.h", c.clips(), InboxText),
        HOOK("shell/ClipPlayers.h", c.clips(), KeepStage),
        // CommandInbox
        HOOK("shell/CommandInbox.h", c.inbox(), groupCaption),
        HOOK("shell/CommandInbox.h", c.inbox(), onFull),
        HOOK("shell/CommandInbox.h", c.inbox(), boxOpen),
        HOOK("shell/CommandInbox.h", c.inbox(), onWaitingBehindBox),
        HOOK("shell/CommandInbox.h", c.inbox(), onLineEnded),
        // RemoteLinePrompts
        HOOK("shell/RemoteLinePrompts.h", c.prompts(), onOpenChanged),
        // CommandInboxEndpoint
        HOOK("shell/CommandInboxEndpoint.h", *c.inboxEndpoint(), originOf),
        // InterpreterServices
        HOOK("shell/CommandInterpreter.h", c.interpreter().services, EndCrossfadeWhereItStands),
        HOOK("shell/CommandInterpreter.h", c.interpreter().services, StepFromStageOnPresetA),
        HOOK("shell/CommandInterpreter.h", c.interpreter().services, LoadCurrentCueToPresetA),
        HOOK("shell/CommandInterpreter.h", c.interpreter().services, SelectPresetAEntry),
        HOOK("shell/CommandInterpreter.h", c.interpreter().services, SelectNextCueEntry),
        HOOK("shell/CommandInterpreter.h", c.interpreter().services, ComputeSunTimes),
        HOOK("shell/CommandInterpreter.h", c.interpreter().services, RearmClockTriggers),
        HOOK("shell/CommandInterpreter.h", c.interpreter().services, OpenTodaysDayFile),
        HOOK("shell/CommandInterpreter.h", c.interpreter().services, StartMediaPositionTimer),
        // Console
        HOOK("shell/Console.h", c, EndProcess),
        HOOK("shell/Console.h", c, WaveOutputNames),
        HOOK("shell/Console.h", c, onRecentFilesChanged),
        HOOK("shell/Console.h", c, onCaptionChanged),
        // ConsoleViewsBridge
        HOOK("shell/ConsoleAdapters.h", c.views(), onCueLists),
        HOOK("shell/ConsoleAdapters.h", c.views(), onRefreshCueLists),
        HOOK("shell/ConsoleAdapters.h", c.views(), onPutListedCuesOnStage),
        HOOK("shell/ConsoleAdapters.h", c.views(), onHoldStageOnPresetA),
        HOOK("shell/ConsoleAdapters.h", c.views(), onShowCueStatus),
        HOOK("shell/ConsoleAdapters.h", c.views(), onWriteConfig),
        HOOK("shell/ConsoleAdapters.h", c.views(), onCaption),
        HOOK("shell/ConsoleAdapters.h", c.views(), onWarnAndCaption),
        HOOK("shell/ConsoleAdapters.h", c.views(), onStopCrossfade),
        HOOK("shell/ConsoleAdapters.h", c.views(), onRefreshGroupPanel),
        HOOK("shell/ConsoleAdapters.h", c.views(), onRefreshFixtureList),
        HOOK("shell/ConsoleAdapters.h", c.views(), onCloseMidiMonitors),
        HOOK("shell/ConsoleAdapters.h", c.views(), onApplySyncMode),
        HOOK("shell/ConsoleAdapters.h", c.views(), onWriteStatusReport),
        HOOK("shell/ConsoleAdapters.h", c.views(), onRefreshOtherCueLists),
        HOOK("shell/ConsoleAdapters.h", c.views(), onClearPlanPicture),
        HOOK("shell/ConsoleAdapters.h", c.views(), onHideMovingLightWindow),
        HOOK("shell/ConsoleAdapters.h", c.views(), onRefreshMovingLightWindow),
        HOOK("shell/ConsoleAdapters.h", c.views(), onAudioFromLastChannels),
        HOOK("shell/ConsoleAdapters.h", c.views(), onMergeTimer),
        HOOK("shell/ConsoleAdapters.h", c.views(), onChaserRunning),
        HOOK("shell/ConsoleAdapters.h", c.views(), onChaserPanelRunning),
        HOOK("shell/ConsoleAdapters.h", c.views(), onRefreshChaserForm),
        HOOK("shell/ConsoleAdapters.h", c.views(), onRefreshChaserCueList),
        HOOK("shell/ConsoleAdapters.h", c.views(), onUnloadChaserPanel),
        HOOK("shell/ConsoleAdapters.h", c.views(), onWaitCursor),
        HOOK("shell/ConsoleAdapters.h", c.views(), onRepaintFaderScreen),
        HOOK("shell/ConsoleAdapters.h", c.views(), onStartFirstCue),
        HOOK("shell/ConsoleAdapters.h", c.views(), onApplyModeMenuItem),
        HOOK("shell/ConsoleAdapters.h", c.views(), onSendGoControlChange),
        HOOK("shell/ConsoleAdapters.h", c.views(), onCrossfadeEnded),
        HOOK("shell/ConsoleAdapters.h", c.views(), onEndClips),
        HOOK("shell/ConsoleAdapters.h", c.views(), onAppendShowSection),
        HOOK("shell/ConsoleAdapters.h", c.views(), onJournalCueStoreChange),
        HOOK("shell/ConsoleAdapters.h", c.views(), onBeginJournalRun),
        HOOK("shell/ConsoleAdapters.h", c.views(), onEndJournalRun),
        HOOK("shell/ConsoleAdapters.h", c.views(), onShowMovementGenerator),
        HOOK("shell/ConsoleAdapters.h", c.views(), onPresetActivation),
        // DesktopCommands
        HOOK("shell/DesktopCommands.h", c.desktopCommands(), FocusFaderScreen),
        HOOK("shell/DesktopCommands.h", c.desktopCommands(), ExitRequested),
        HOOK("shell/DesktopCommands.h", c.desktopCommands(), OpenDocument),
        HOOK("shell/DesktopCommands.h", c.desktopCommands(), ProgramsFolder),
        // KeyShortcuts
        HOOK("shell/KeyShortcuts.h", c.keys(), Go),
        HOOK("shell/KeyShortcuts.h", c.keys(), ToggleChaser),
        HOOK("shell/KeyShortcuts.h", c.keys(), ToggleMasterSlave),
        HOOK("shell/KeyShortcuts.h", c.keys(), ControlCrossfade),
        HOOK("shell/KeyShortcuts.h", c.keys(), ProcessEvents),
        HOOK("shell/KeyShortcuts.h", c.keys(), BusyDelay),
        HOOK("shell/KeyShortcuts.h", c.keys(), FocusFaderScreen),
        HOOK("shell/KeyShortcuts.h", c.keys(), FocusFirstFader),
        HOOK("shell/KeyShortcuts.h", c.keys(), ClearIntensityLevels),
        HOOK("shell/KeyShortcuts.h", c.keys(), MovingLightWindowVisible),
        HOOK("shell/KeyShortcuts.h", c.keys(), MoveLightPad),
        HOOK("shell/KeyShortcuts.h", c.keys(), RefreshMovingLightWindow),
        HOOK("shell/KeyShortcuts.h", c.keys(), OpenMovingLightWindow),
        HOOK("shell/KeyShortcuts.h", c.keys(), HideListView),
        HOOK("shell/KeyShortcuts.h", c.keys(), OpenRecordPanel),
        HOOK("shell/KeyShortcuts.h", c.keys(), RecordPositionCue),
        // Keypad
        HOOK("shell/Keypad.h", c.keypad(), NextCueSelected),
        HOOK("shell/Keypad.h", c.keypad(), Go),
        HOOK("shell/Keypad.h", c.keypad(), MovingLightWindowVisible),
        HOOK("shell/Keypad.h", c.keypad(), ShowLevelWheel),
        // MacroFiles
        HOOK("shell/MacroFiles.h", c.macros(), busy),
        HOOK("shell/MacroFiles.h", c.macros(), say),
        // MainMenus
        HOOK("shell/MainMenus.h", c.menus(), ProgramFolderOfProcess),
        HOOK("shell/MainMenus.h", c.menus(), ClaimCompanion),
        HOOK("shell/MainMenus.h", c.menus(), ReleaseCompanion),
        HOOK("shell/MainMenus.h", c.menus(), CompanionRuns),
        HOOK("shell/MainMenus.h", c.menus(), ProgramFolderHeld),
        HOOK("shell/MainMenus.h", c.menus(), MonotonicSeconds),
        HOOK("shell/MainMenus.h", c.menus(), Sleep),
        HOOK("shell/MainMenus.h", c.menus(), FilesMenuClick),
        HOOK("shell/MainMenus.h", c.menus(), ClearAllLayers),
        HOOK("shell/MainMenus.h", c.menus(), SendOutput),
        HOOK("shell/MainMenus.h", c.menus(), manda),
        HOOK("shell/MainMenus.h", c.menus(), livellogr),
        HOOK("shell/MainMenus.h", c.menus(), livellogrB),
        HOOK("shell/MainMenus.h", c.menus(), BlackoutGroups),
        HOOK("shell/MainMenus.h", c.menus(), StopAndClearAllChasers),
        HOOK("shell/MainMenus.h", c.menus(), RenumberCues),
        HOOK("shell/MainMenus.h", c.menus(), OffsetCueNumbers),
        HOOK("shell/MainMenus.h", c.menus(), RefreshCueLists),
        HOOK("shell/MainMenus.h", c.menus(), NextCue),
        HOOK("shell/MainMenus.h", c.menus(), PreviousCue),
        HOOK("shell/MainMenus.h", c.menus(), PrintShowListing),
        HOOK("shell/MainMenus.h", c.menus(), PrintCueList),
        HOOK("shell/MainMenus.h", c.menus(), WriteShowFile),
        HOOK("shell/MainMenus.h", c.menus(), StopMediaPlayer),
        HOOK("shell/MainMenus.h", c.menus(), ShowChannelUsageReport),
        HOOK("shell/MainMenus.h", c.menus(), ShowChannelList),
        HOOK("shell/MainMenus.h", c.menus(), AssignChannelsToCues),
        HOOK("shell/MainMenus.h", c.menus(), PatchMenuClick),
        HOOK("shell/MainMenus.h", c.menus(), Patch1MenuClick),
        HOOK("shell/MainMenus.h", c.menus(), Patch2MenuClick),
        HOOK("shell/MainMenus.h", c.menus(), CurveMenuClick),
        HOOK("shell/MainMenus.h", c.menus(), ShowDimmerPatchWindow),
        HOOK("shell/MainMenus.h", c.menus(), AudioMenuClick),
        HOOK("shell/MainMenus.h", c.menus(), AudioMixerItemChecked),
        HOOK("shell/MainMenus.h", c.menus(), ExportAdb),
        HOOK("shell/MainMenus.h", c.menus(), ExportStrand),
        HOOK("shell/MainMenus.h", c.menus(), ImportAdb),
        HOOK("shell/MainMenus.h", c.menus(), ImportStrand),
        HOOK("shell/MainMenus.h", c.menus(), ControllerExportClick),
        HOOK("shell/MainMenus.h", c.menus(), ShowWindow),
        HOOK("shell/MainMenus.h", c.menus(), ShowAllHiddenWindows),
        HOOK("shell/MainMenus.h", c.menus(), CloseAllWindows),
        HOOK("shell/MainMenus.h", c.menus(), SetToolbarVisible),
        HOOK("shell/MainMenus.h", c.menus(), PrinterSetup),
        HOOK("shell/MainMenus.h", c.menus(), ExitConsole),
        HOOK("shell/MainMenus.h", c.menus(), onVisibility),
        // ConfigPanelHooks
        HOOK("showfile/ConfigPanel.h", c.configPanel().hooks, InitInterface),
        HOOK("showfile/ConfigPanel.h", c.configPanel().hooks, StartOutputDrive),
        HOOK("showfile/ConfigPanel.h", c.configPanel().hooks, IdentifyInterface),
        HOOK("showfile/ConfigPanel.h", c.configPanel().hooks, ApplyModeMenuItem),
        HOOK("showfile/ConfigPanel.h", c.configPanel().hooks, ShowFullDuplexItem),
        HOOK("showfile/ConfigPanel.h", c.configPanel().hooks, StartStepTimer),
        HOOK("showfile/ConfigPanel.h", c.configPanel().hooks, StopStepTimer),
        HOOK("showfile/ConfigPanel.h", c.configPanel().hooks, StartFormTimers),
        HOOK("showfile/ConfigPanel.h", c.configPanel().hooks, StopFormTimers),
        HOOK("showfile/ConfigPanel.h", c.configPanel().hooks, UpdatePageButton),
        HOOK("showfile/ConfigPanel.h", c.configPanel().hooks, WriteConfig),
        HOOK("showfile/ConfigPanel.h", c.configPanel().hooks, ReadTouchPanelCommands),
        HOOK("showfile/ConfigPanel.h", c.configPanel().hooks, livellogr),
        HOOK("showfile/ConfigPanel.h", c.configPanel().hooks, livellogrB),
        HOOK("showfile/ConfigPanel.h", c.configPanel().hooks, SyncModeList),
        HOOK("showfile/ConfigPanel.h", c.configPanel().hooks, SyncTypeListed),
        HOOK("showfile/ConfigPanel.h", c.configPanel().hooks, CloseMidiMonitors),
        HOOK("showfile/ConfigPanel.h", c.configPanel().hooks, ApplySyncMode),
        HOOK("showfile/ConfigPanel.h", c.configPanel().hooks, SetJoystickTimer),
        HOOK("showfile/ConfigPanel.h", c.configPanel().hooks, SetWaitCursor),
        HOOK("showfile/ConfigPanel.h", c.configPanel().hooks, Close),
        // Configurazione
        HOOK("showfile/ConfigPanel.h", c.configPanel(), onPageBuilt),
        // Session
        HOOK("showfile/Session.h", c.session(), EndProcess),
        HOOK("showfile/AutosaveJournal.h", c.session().journal(), WorkHashOfShow),
        // ShowExchange
        HOOK("showfile/ShowExchange.h", c.exchange(), RefreshCueLists),
        // ShowFileMenu
        HOOK("showfile/OpenShow.h", c.opener(), AutosaveShow),
        HOOK("showfile/OpenShow.h", c.opener(), AutosaveSavedShow),
        HOOK("showfile/OpenShow.h", c.opener(), ShowReplaced),
        HOOK("showfile/ShowGate.h", c.opener().gate(), WriteAutosave),
        HOOK("showfile/ShowGate.h", c.opener().gate(), SaveShow),
        HOOK("showfile/ShowGate.h", c.opener().gate(), DeriveFromShow),
        HOOK("showfile/ShowGate.h", c.opener().gate(), OperatorsIcons),
        HOOK("showfile/ShowFileMenu.h", c.fileMenu(), ClearAllLayers),
        HOOK("showfile/ShowFileMenu.h", c.fileMenu(), CuesErased),
        HOOK("showfile/ShowFileMenu.h", c.fileMenu(), onCaption),
        HOOK("showfile/ShowFileMenu.h", c.fileMenu(), onRecentEntries),
        // EditorHooks
        HOOK("showfile/TextEditor.h", c.textEditor().hooks, RefreshCueLists),
        HOOK("showfile/TextEditor.h", c.textEditor().hooks, RefreshFixtureList),
        HOOK("showfile/TextEditor.h", c.textEditor().hooks, WriteConfig),
        HOOK("showfile/TextEditor.h", c.textEditor().hooks, Print),
        HOOK("showfile/TextEditor.h", c.textEditor().hooks, Close),
        // frmEditor
        HOOK("showfile/TextEditor.h", c.textEditor(), onView),
        HOOK("showfile/TextEditor.h", c.textEditor(), pullText),
    };
}

// The counterpart of Hooks() for the methods of ports that already have a body. Such a method may
// be forgotten without any complaint from the compiler, unlike a pure one, so the list records for
// each whether the console's class replaces it.
std::vector<PortMethod> PortMethods()
{
    // One class may serve two ports. ConsoleViewsBridge appears with HideMovingLightWindow under
    // both CrossfadeViews.h and ShowFilePorts.h, and the differing headers keep the two keys
    // apart. The PORT_OF_PARTS entries read ConsoleParts.h again each time this list is built.
    return {
        // ConsoleViewsBridge
        PORT("engine/CrossfadeViews.h", ConsoleViewsBridge, manda),
        PORT("engine/CrossfadeViews.h", ConsoleViewsBridge, livellogr),
        PORT("engine/CrossfadeViews.h", ConsoleViewsBridge, livellogrB),
        PORT("engine/CrossfadeViews.h", ConsoleViewsBridge, ShowOutputOnPresetAFaders),
        PORT("engine/CrossfadeViews.h", ConsoleViewsBridge, ShowGoButton),
        PORT("engine/CrossfadeViews.h", ConsoleViewsBridge, ShowCrossfadeControls),
        PORT("engine/CrossfadeViews.h", ConsoleViewsBridge, ShowManualCrossfader),
        PORT("engine/CrossfadeViews.h", ConsoleViewsBridge, ManualCrossfaderPosition),
        PORT("engine/CrossfadeViews.h", ConsoleViewsBridge, HomeManualCrossfader),
        PORT("engine/CrossfadeViews.h", ConsoleViewsBridge, ShowGauges),
        PORT("engine/CrossfadeViews.h", ConsoleViewsBridge, CrossfadeEnded),
        PORT("engine/CrossfadeViews.h", ConsoleViewsBridge, CueListsChanged),
        PORT("engine/CrossfadeViews.h", ConsoleViewsBridge, EndClips),
        PORT("engine/CrossfadeViews.h", ConsoleViewsBridge, SetMediaSyncTimer),
        PORT("engine/CrossfadeViews.h", ConsoleViewsBridge, SetAudioFromLastChannels),
        PORT("engine/CrossfadeViews.h", ConsoleViewsBridge, SetMergeTimer),
        PORT("engine/CrossfadeViews.h", ConsoleViewsBridge, SendGoControlChange),
        PORT("engine/CrossfadeViews.h", ConsoleViewsBridge, ShowBlackout),
        PORT("engine/CrossfadeViews.h", ConsoleViewsBridge, ShowMaster),
        PORT("engine/CrossfadeViews.h", ConsoleViewsBridge, ShowChaserRunning),
        PORT("engine/CrossfadeViews.h", ConsoleViewsBridge, RefreshChaserForm),
        PORT("engine/CrossfadeViews.h", ConsoleViewsBridge, HideMovingLightWindow),
        PORT("engine/CrossfadeViews.h", ConsoleViewsBridge, RefreshMovingLightWindow),
        PORT("engine/CrossfadeViews.h", ConsoleViewsBridge, ShowMovementGenerator),
        PORT("engine/CrossfadeViews.h", ConsoleViewsBridge, RefreshGroupPanel),
        PORT("engine/CrossfadeViews.h", ConsoleViewsBridge, PresetActivation),
        PORT("engine/CrossfadeViews.h", ConsoleViewsBridge, RefreshOtherCueLists),
        PORT("engine/CrossfadeViews.h", ConsoleViewsBridge, WriteConfig),
        PORT("engine/CrossfadeViews.h", ConsoleViewsBridge, AppendShowSection),
        PORT("engine/CrossfadeViews.h", ConsoleViewsBridge, JournalCueStoreChange),
        PORT("engine/CrossfadeViews.h", ConsoleViewsBridge, BeginJournalRun),
        PORT("engine/CrossfadeViews.h", ConsoleViewsBridge, EndJournalRun),
        PORT("engine/CrossfadeViews.h", ConsoleViewsBridge, WarnAndRefreshCaption),
        // ConsoleViewsBridge
        PORT("showfile/ShowFilePorts.h", ConsoleViewsBridge, SetWaitCursor),
        PORT("showfile/ShowFilePorts.h", ConsoleViewsBridge, StopCrossfade),
        PORT("showfile/ShowFilePorts.h", ConsoleViewsBridge, HoldStageOnPresetA),
        PORT("showfile/ShowFilePorts.h", ConsoleViewsBridge, HideMovingLightWindow),
        PORT("showfile/ShowFilePorts.h", ConsoleViewsBridge, RefreshMainCaption),
        PORT("showfile/ShowFilePorts.h", ConsoleViewsBridge, RepaintFaderScreen),
        PORT("showfile/ShowFilePorts.h", ConsoleViewsBridge, ClearPlanPicture),
        PORT("showfile/ShowFilePorts.h", ConsoleViewsBridge, RefreshCueLists),
        PORT("showfile/ShowFilePorts.h", ConsoleViewsBridge, PutListedCuesOnStage),
        PORT("showfile/ShowFilePorts.h", ConsoleViewsBridge, CloseMidiMonitors),
        PORT("showfile/ShowFilePorts.h", ConsoleViewsBridge, ApplySyncMode),
        PORT("showfile/ShowFilePorts.h", ConsoleViewsBridge, RefreshFixtureList),
        PORT("showfile/ShowFilePorts.h", ConsoleViewsBridge, RefreshChaserCueList),
        PORT("showfile/ShowFilePorts.h", ConsoleViewsBridge, RefreshGroupPanel),
        PORT("showfile/ShowFilePorts.h", ConsoleViewsBridge, RefreshChaserPanel),
        PORT("showfile/ShowFilePorts.h", ConsoleViewsBridge, ShowCueStatus),
        PORT("showfile/ShowFilePorts.h", ConsoleViewsBridge, RedrawPresetBLabels),
        PORT("showfile/ShowFilePorts.h", ConsoleViewsBridge, HideFaderScreenNote),
        PORT("showfile/ShowFilePorts.h", ConsoleViewsBridge, WriteStatusReport),
        PORT("showfile/ShowFilePorts.h", ConsoleViewsBridge, UnloadChaserPanel),
        PORT("showfile/ShowFilePorts.h", ConsoleViewsBridge, StartFirstCue),
        PORT("showfile/ShowFilePorts.h", ConsoleViewsBridge, ApplyModeMenuItem),
        // ConsoleLightViews
        PORT("movinglight/MovingLightViews.h", ConsoleLightViews, Deattivazione),
        PORT("movinglight/MovingLightViews.h", ConsoleLightViews, Attivazione),
        PORT("movinglight/MovingLightViews.h", ConsoleLightViews, DoColor),
        PORT("movinglight/MovingLightViews.h", ConsoleLightViews, UntickAllSelectedScanners),
        PORT("movinglight/MovingLightViews.h", ConsoleLightViews, ShowMovingLightWindow),
        PORT("movinglight/MovingLightViews.h", ConsoleLightViews, HideMovingLightWindow),
        PORT("movinglight/MovingLightViews.h", ConsoleLightViews, UnloadSelectionWindow),
        PORT("movinglight/MovingLightViews.h", ConsoleLightViews, ShowSelectionWindowOnTop),
        PORT("movinglight/MovingLightViews.h", ConsoleLightViews, HideSelectionWindow),
        PORT("movinglight/MovingLightViews.h", ConsoleLightViews, UnloadFramesWindow),
        PORT("movinglight/MovingLightViews.h", ConsoleLightViews, HideListViewWindow),
        PORT("movinglight/MovingLightViews.h", ConsoleLightViews, FocusFaderScreen),
        PORT("movinglight/MovingLightViews.h", ConsoleLightViews, ShowColourPicker),
        PORT("movinglight/MovingLightViews.h", ConsoleLightViews, HideColourPicker),
        PORT("movinglight/MovingLightViews.h", ConsoleLightViews, ShowFilterLibrary),
        PORT("movinglight/MovingLightViews.h", ConsoleLightViews, ShowImmediateWindow),
        PORT("movinglight/MovingLightViews.h", ConsoleLightViews, AskSavePersonalityFile),
        PORT("movinglight/MovingLightViews.h", ConsoleLightViews, ShowMacroWindow),
        PORT("movinglight/MovingLightViews.h", ConsoleLightViews, ReopenChannelOptions),
        PORT("movinglight/MovingLightViews.h", ConsoleLightViews, ShowCopyWizard),
        PORT("movinglight/MovingLightViews.h", ConsoleLightViews, ShowFramesWindow),
        // ConsolePlanNeighbours
        PORT("plan/PlanNeighbours.h", ConsolePlanNeighbours, AddRangeToSelection),
        PORT("plan/PlanNeighbours.h", ConsolePlanNeighbours, RemoveFromSelection),
        PORT("plan/PlanNeighbours.h", ConsolePlanNeighbours, SwapRangeEnds),
        PORT("plan/PlanNeighbours.h", ConsolePlanNeighbours, ShowSelection),
        PORT("plan/PlanNeighbours.h", ConsolePlanNeighbours, EscapeAll),
        PORT("plan/PlanNeighbours.h", ConsolePlanNeighbours, LookUpChannelIcon),
        PORT("plan/PlanNeighbours.h", ConsolePlanNeighbours, ShowChannelOptions),
        PORT("plan/PlanNeighbours.h", ConsolePlanNeighbours, RefreshSelectionWindow),
        PORT("plan/PlanNeighbours.h", ConsolePlanNeighbours, UnselectAllFixtures),
        PORT("plan/PlanNeighbours.h", ConsolePlanNeighbours, HideLevelWheel),
        PORT("plan/PlanNeighbours.h", ConsolePlanNeighbours, WriteConfig),
        // ConsoleMergeCarrier
        PORT("engine/ExternalMerge.h", ConsoleMergeCarrier, ReportRead),
        // The program's own ports
        PORT("engine/Ports.h", SystemClock, daylightSaving),
        PORT("engine/Ports.h", SystemClock, standardUtcOffsetMinutes),
        PORT("engine/Ports.h", QtPrompts, colorDialog),
        PORT("engine/Ports.h", QtPrompts, fontDialog),
        PORT("engine/Ports.h", QtLauncher, startWithId),
        PORT("engine/Ports.h", QtLauncher, startWatched),
        PORT("engine/Ports.h", QtLauncher, runAndWait),
        PORT("engine/Ports.h", QtLauncher, startChild),
        PORT("engine/Ports.h", QtLauncher, childRuns),
        PORT("engine/Ports.h", QtLauncher, endChild),
        // CommandInterpreter
        PORT("engine/Ports.h", CommandInterpreter, RunCommandThen),
        PORT("engine/Ports.h", CommandInterpreter, HoldUntil),
        PORT("engine/Ports.h", CommandInterpreter, CanRunNow),
        // SendRoutine
        PORT("engine/Output.h", SendRoutine, PublishStage),
        // The hand-off file's check on the message layer
        PORT("showfile/HandOffIni.h", MessageLayerInboxCheck<winmsg::Hub>, OtherConsoles),
        // gruppi
        PORT("engine/GroupCommand.h", gruppi, ClearGroup),
        // Console::Parts
        PORT_OF_PARTS("media/SyncModes.h", CloseMidiMonitors),
        PORT_OF_PARTS("media/SyncModes.h", StartMidiProgram),
        PORT_OF_PARTS("media/SyncModes.h", StartEndedMidiProgram),
        PORT_OF_PARTS("media/SyncModes.h", SelectMidiOutDevice),
        PORT_OF_PARTS("media/SyncModes.h", CloseMidiOut),
        PORT_OF_PARTS("media/SyncModes.h", ComputeSunTimes),
        // ConsolePlanNeighbours
        PORT("plan/PlanNeighbours.h", ConsolePlanNeighbours, ShowLevelWheel),
        // chan
        PORT("fixtures/ListView.h", chan, Visible),
        PORT("fixtures/ListView.h", chan, ShowNormal),
        PORT("fixtures/ListView.h", chan, SpotPicked),
        PORT("fixtures/ListView.h", chan, AppendFilterText),
    };
}

// Hooks the program itself sets before the console starts (its main.cpp).
const std::set<std::string> kSetByProgram = {"shell/Console.h EndProcess", "shell/Console.h WaveOutputNames",
                                             "shell/DesktopCommands.h ExitRequested",
                                             "shell/MainMenus.h ProgramFolderOfProcess",
                                             "shell/MainMenus.h ClaimCompanion",
                                             "shell/MainMenus.h ReleaseCompanion",
                                             "shell/MainMenus.h CompanionRuns",
                                             "shell/MainMenus.h ProgramFolderHeld",
                                             "shell/MainMenus.h MonotonicSeconds", "shell/MainMenus.h Sleep"};

// Answers whether the program's own main.cpp assigns the hook. Its main does not run in these
// tests, so the source text is searched for an assignment through console, desktopCommands or
// menus.
bool ProgramSets(const std::string& name)
{
    // The search is for the exact spelling "menus.Sleep = ", with one blank on each side of the
    // equals sign, so an assignment laid out differently would not be found. If main.cpp cannot be
    // read the text is empty and the answer is false.
    std::ifstream in(DmxFolder() / "shell/ui/main.cpp");
    std::stringstream text;
    text << in.rdbuf();
    return text.str().find("console." + name + " = ") != std::string::npos ||
           text.str().find("desktopCommands." + name + " = ") != std::string::npos ||
           text.str().find("menus." + name + " = ") != std::string::npos;
}

// The windows a hook may need open: every window the menus and tools show.
const char* const kWindows[] = {"Vozad",   "Frame",  "Gener",    "Dmxtester", "Configurazione", "frmEditor",
                                "CueEdit", "gruppi", "chas",     "delet",     "Sun",            "FrmMxr",
                                "Cdpl",    "infor10", "Record",  "Filler",    "graf"};

// Compares each list with the headers in both directions, first the hooks and then the port
// defaults. No console is started. The checks are expectations and not assertions, so one run
// names all the differences together.
TEST(HookWiring, TheListsNameEveryHookOfTheHeaders)
{
    // insert reports through second whether the key was new, so building the set also finds an
    // entry that was listed twice.
    std::set<std::string> listed;
    for (const Hook& h : Hooks())
        EXPECT_TRUE(listed.insert(h.header + " " + h.name).second) << h.header << " " << h.name << " listed twice";
    // A declared hook must be either listed or named in kNotHooks, the members that the console is
    // not meant to set.
    const std::set<std::string> declared = DeclaredHooks(DmxFolder());
    for (const std::string& d : declared)
        EXPECT_TRUE(listed.count(d) || kNotHooks.count(d)) << d << ": a new hook; wire it in the console and list it here";
    // The reverse direction. A member that was removed already breaks the HOOK entry when it is
    // compiled, but one that moved to another header, or whose type is no longer a std::function,
    // may still compile and is found here.
    for (const std::string& l : listed)
        EXPECT_TRUE(declared.count(l)) << l << ": listed but no longer declared";

    // The same two-way comparison for the ports. There is no list of exceptions on this side, so a
    // default that appears in any scanned header needs an entry in PortMethods().
    std::set<std::string> ports;
    for (const PortMethod& m : PortMethods())
        EXPECT_TRUE(ports.insert(m.header + " " + m.name).second) << m.header << " " << m.name << " listed twice";
    const std::set<std::string> defaults = DefaultPortMethods(DmxFolder());
    for (const std::string& d : defaults)
        EXPECT_TRUE(ports.count(d)) << d << ": a new port method; implement it and list it here";
    // Fails for a method whose body was taken away, for example because it became pure. Its entry
    // then has no purpose, as the compiler itself insists on an implementation.
    for (const std::string& l : ports)
        EXPECT_TRUE(defaults.count(l)) << l << ": listed but no longer a default";
}

// The scan reads every form a hook or a port's default takes, in any header.
TEST(HookWiring, TheScanFindsEveryFormOfHookAndDefault)
{
    // A small tree of made-up headers stands in for the dmx folder, so the scans are tested on
    // forms whose right answer is known. If a scan overlooked a form, the comparison above could
    // pass with a hook missing from the list.
    test::TempFolder dmx;
    std::filesystem::create_directories(dmx.file("lights/ui"));
    // This header declares two names for the type but no member, so nothing from it may appear in
    // the results: in the using the type follows '=', in the typedef it follows a word. Its names
    // matter for Sample.h, which uses both and so proves that aliases carry over between headers.
    dmx.write("lights/Alias.h", "using Notify = std::function<void(int)>;\n"
                                "typedef std::function<bool()> Question;\n");
    // Next to the forms that count stand those that must not: a function returning the type, a
    // member with a trailing underscore, a parameter and a commented line. In the port, Spread has
    // a template as its return type, parameters on two lines and its brace on a line of its own,
    // while the destructor, Pure and Declared have no body.
    dmx.write("lights/Sample.h",
              "struct SampleHooks {\n"
              "    std::function<void()> Plain;\n"
              "    std::function<void()> WithNull = nullptr; // said empty\n"
              "    std::function<bool(int, int)> WithBraces{};\n"
              "    std::function<int(int)> WithLambda = [](int a) { return a > 0 ? 1 : 0; };\n"
              "    std::function<void(const std::string&,\n"
              "                       int)> OverTwoLines;\n"
              "    Notify ThroughAlias;\n"
              "    Question First, Second = nullptr;\n"
              "    std::function<void()> Accessor() const;\n"
              "    std::function<void()> own_;\n"
              "    void take(std::function<void()> argument);\n"
              "    // std::function<void()> Commented;\n"
              "};\n"
              "class SamplePort {\n"
              "public:\n"
              "    virtual ~SamplePort() = default;\n"
              "    virtual void Empty() {}\n"
              "    virtual bool Answer() const { return false; }\n"
              "    virtual std::optional<int> Spread(int a,\n"
              "                                      int b)\n"
              "    {\n"
              "        (void)a, (void)b;\n"
              "        return std::nullopt;\n"
              "    }\n"
              "    virtual void Pure() = 0;\n"
              "    virtual void Declared();\n"
              "};\n");
    // Lies in a ui folder, so Skipped must leave the whole file out. It holds both a hook and a
    // virtual method with a body, either of which would spoil the exact comparisons below if it
    // were read.
    dmx.write("lights/ui/Window.h", "struct Window {\n    std::function<void()> OwnWindowHook;\n"
                                    "    virtual void Paint() {}\n};\n");
    const std::set<std::string> hooks = DeclaredHooks(dmx.path());
    // Compared as a whole set, so a name too many fails just as a missing one does. Question
    // yields two entries, First and Second, from a single statement.
    const std::set<std::string> expectedHooks = {
        "lights/Sample.h Plain",        "lights/Sample.h WithNull",     "lights/Sample.h WithBraces",
        "lights/Sample.h WithLambda",   "lights/Sample.h OverTwoLines", "lights/Sample.h ThroughAlias",
        "lights/Sample.h First",        "lights/Sample.h Second"};
    EXPECT_EQ(hooks, expectedHooks);
    // Pure is settled by its '=', Declared by its ';', and the destructor never matches the
    // pattern, which leaves these three.
    const std::set<std::string> expectedDefaults = {"lights/Sample.h Empty", "lights/Sample.h Answer",
                                                    "lights/Sample.h Spread"};
    EXPECT_EQ(DefaultPortMethods(dmx.path()), expectedDefaults);
}

// Reads only the verdicts stored in the entries, so it needs no console. That the list itself is
// complete is proved by the comparison with the headers; the two tests together cover the ports.
TEST(HookWiring, ThePortsEmptyDefaultsAreAllImplemented)
{
    for (const PortMethod& m : PortMethods())
        EXPECT_TRUE(m.overridden) << m.header << " " << m.name << " keeps its empty default";
}

// The program's main window on the demo show, every tool window open.
TEST(HookWiring, TheRunningConsoleSetsEveryHook)
{
    // Some hooks are set by windows and not by the console alone, so the check is made with the
    // real main window and the tool windows open, after the demo show has been loaded.
    test::WindowRig w;
    w.showDemo();
    // Opens the windows that the menus know by name. A name that ShowWindow refuses is reported
    // here, before the hooks that depend on that window show up as empty.
    for (const char* name : kWindows)
        EXPECT_TRUE(w.rig.console.menus().ShowWindow(name)) << name;
    // These windows are not in kWindows and are opened directly through the tools, and the
    // selection window after them through the moving light views.
    w.window.tools()->showColourPicker();
    w.window.tools()->showCopyWizard();
    w.window.tools()->showWheel(false);
    w.rig.console.lightWindowViews()->ShowSelectionWindowOnTop();
    // Lets work that was queued while the windows opened take place before the hooks are examined.
    QApplication::processEvents();
    // Takes every entry of the list, whichever of the two ways it is checked.
    for (const Hook& h : Hooks()) {
        // The whole key is looked up, not the name alone, because a name can occur in two headers.
        // EndProcess of Console.h is set by the program and is searched for in main.cpp, while
        // EndProcess of Session.h must be set in the running console.
        if (kSetByProgram.count(h.header + " " + h.name))
            EXPECT_TRUE(ProgramSets(h.name)) << h.name << " is not set by the program";
        else
            EXPECT_TRUE(h.set(w.rig.console)) << h.header << " " << h.name << " is left empty";
    }
}

} // namespace

namespace {

using test::ConsoleRig;
using test::StartedConsole;

// FIL opens a show and, with "AUTO START IN CROSSFADE", crossfades its first cue.
TEST(HookWiring, FilStartsTheFirstCueOnlyWithAutoStart)
{
    // Both settings are tried, so the test shows that the crossfade depends on the switch and not
    // merely on opening a show. Each round has a console of its own, and nothing carries over from
    // the first to the second.
    for (const int autoStart : {1, 0}) {
        StartedConsole c;
        // Set before the command is run, since the decision to start is made in the course of
        // opening.
        c.mem().AutoStartCrossfade = autoStart;
        c.run("FILEOPEN " + ConsoleRig::CopyDemoShow(c.dir, "other.asc"));
        // Makes certain that the show was really opened. Without this the round with the switch
        // off would pass even if FILEOPEN had done nothing, because it expects no cue and no
        // crossfade.
        ASSERT_EQ(c.mem().ShowFileName, c.dir.file("other.asc"));
        EXPECT_EQ(c.mem().CurrentCue, autoStart == 1 ? 1 : 0) << autoStart;
        // A CrossfadeState of 0 or more counts as a crossfade under way and a negative one as
        // none. With the switch on the comparison must be true, with it off false.
        EXPECT_EQ(c.mem().CrossfadeState >= 0, autoStart == 1) << autoStart;
    }
}

// Another show opened, or the cues erased by File New: the cue editor's
// marked cue and its selection name no cue of the show that went. Cues
// chosen are no longer selected, and the grid says so; before any choice
// every cue of the new show is.
TEST(HookWiring, TheCueEditorLetsGoOfTheCuesOfTheShowThatWent)
{
    // What is done before and after, and what the grid must then show. open chooses between
    // FILEOPEN and File New; choose says whether the selection is narrowed to one cue first.
    struct Case {
        const char* what;
        bool open, choose;
        // The grid has two rows that hold no cue, followed by one row for each cue listed. A count
        // of 2 therefore means that no cue is listed, and 7 means that five are.
        int rows;
        std::string note;
    };
    // The part of the note that asks the operator to choose cues. The case without a prior choice
    // expects an empty note, as there all the cues are listed.
    const std::string none = "No Cue is selected: choose Cues with the selection buttons above.";
    const std::vector<Case> cases = {
        {"FILEOPEN after a choice", true, true, 2, "Another show was opened. " + none},
        {"FILEOPEN before any choice", true, false, 7, ""},
        {"File New after a choice", false, true, 2, "The show holds no Cue."},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.what);
        StartedConsole c;
        CueEdit& edit = c.console().cueEdit();
        // The steps below use grid row 3 and cue index 2, so the demo show must bring enough cues.
        ASSERT_GE(c.mem().CueCount, 3);
        // The grid is brought up to date first, because the cell chosen next must belong to a cue.
        // Row 3 is the second row that holds one, as the cues begin at row 2.
        edit.aggiornagrid();
        edit.SetCurrentCell(3, CueEdit::Sel);
        edit.EditCueCell(MouseButton::Left);
        // A cue must be marked at this point. Otherwise the later check that none is marked would
        // hold from the start and prove nothing.
        ASSERT_NE(edit.MarkedCueLabel(), CueEdit::kNoMarkedCue);
        if (t.choose) {
            // Equal ends make a range of exactly one cue, which turns "all cues" into a choice
            // made by the operator.
            edit.CueSelectionFirst = edit.CueSelectionLast = 2;
            edit.ListCueRange();
        }
        // The copy opened is another file but holds the same demo show, so any cue still marked
        // afterwards would look plausible. That is why the label and the active cue are checked
        // and not merely the rows.
        if (t.open) {
            c.run("FILEOPEN " + ConsoleRig::CopyDemoShow(c.dir, "other.asc"));
        } else {
            // Go on, save nothing, No to the groups, Yes to the cues, No to the rest.
            c.rig->prompts.answers = {MsgResult::Yes, MsgResult::Yes, MsgResult::No, MsgResult::Yes, MsgResult::No,
                                      MsgResult::No, MsgResult::No, MsgResult::No, MsgResult::No, MsgResult::No};
            // The prompts take the answers in the order of the questions, so their positions
            // matter: the fourth, a Yes, is the one that erases the cues. Adding a question to
            // File New means adding an answer to this list.
            c.console().FilesMenuClick(0);
        }
        // The mark must be gone in all three cases, whether or not cues had been chosen.
        EXPECT_EQ(edit.MarkedCueLabel(), CueEdit::kNoMarkedCue);
        EXPECT_EQ(edit.ActiveCue(), 0);
        EXPECT_EQ(edit.RowCount(), t.rows);
        EXPECT_EQ(edit.GridNote(), t.note);
        // Expects every cue selected when no choice was made and none when one was. If File New
        // leaves a count of 0, the loop has no cue to look at and the note and row count carry the
        // case.
        for (int k = 1; k <= c.mem().CueCount; ++k)
            EXPECT_EQ(edit.IsCueSelected(k), !t.choose) << k;
    }
}

// A REC through the console's commands while cues 4 and 5 are chosen: the
// grid keeps listing them, and the next operation changes those two only.
TEST(HookWiring, ACueRecordedBelowTheCuesChosenLeavesThemChosen)
{
    // The selection has to follow the cues themselves and not their positions, because a cue
    // inserted below them moves both up by one.
    StartedConsole c;
    CueEdit& edit = c.console().cueEdit();
    // The range prompt asks for the first and the last number, so these two texts choose cues 4
    // and 5.
    c.rig->prompts.inputs = {std::string("4"), std::string("5")};
    edit.SelectByNumberRange();
    c.run("REC 3.7 2 2");
    ShowMemory& m = c.mem();
    // Cue 3.7 has taken index 4, so the cues numbered 4 and 5 now stand at indexes 5 and 6. A
    // selection kept by index would now hold 3.7 and 4.
    ASSERT_EQ(m.CueNumbers[4], 3.7);
    // Two rows without a cue plus the two cues chosen. This is an assertion because rows 2 and 3
    // are read next.
    ASSERT_EQ(edit.RowCount(), 4);
    // RowCue gives a cue's index, not its number, so the number is looked up through CueNumbers.
    EXPECT_EQ(m.CueNumbers[edit.RowCue(2)], 4);
    EXPECT_EQ(m.CueNumbers[edit.RowCue(3)], 5);
    // Both answers for the collective operation are 9, a time that the check below uses to
    // recognise the cues it changed.
    c.rig->prompts.inputs = {std::string("9"), std::string("9")};
    c.console().cueOperations().RunCollectiveCueOperation(4);
    // Works in both directions: cues numbered 4 or more must have the new time and those below
    // must not. For 3.7 both sides are false, for 4 and 5 both are true.
    for (int k = 1; k <= m.CueCount; ++k)
        EXPECT_EQ(m.CueTimes(1, k) == 9, m.CueNumbers[k] >= 4) << m.CueNumbers[k];
    // Index 4 is cue 3.7, and the 2 is the time its REC line gave it. This catches a change to
    // some value other than 9, which the loop would let through.
    EXPECT_EQ(m.CueTimes(1, 4), 2) << "cue 3.7 keeps its time";
}

// The cue marked in the Cue Editor stays the cue its recall buttons read and
// its label names, by number, on every road that changes the cue list; once
// deleted it names none and the buttons take nothing (never a neighbour).
TEST(HookWiring, TheMarkedCueFollowsItsCueThroughEveryRoad)
{
    using Road = std::function<void(StartedConsole&)>;
    // Builds a step that runs one collective operation with the given answers. The entry number
    // and the answers are copied into the function returned, because it is called long after this
    // one has ended.
    auto collective = [](int entry, std::vector<std::string> inputs) {
        return [entry, inputs](StartedConsole& c) {
            c.rig->prompts.inputs.assign(inputs.begin(), inputs.end());
            c.console().cueOperations().RunCollectiveCueOperation(entry);
        };
    };
    // Chooses a range of cues by number. The numbers are passed as text because they are typed
    // into the two prompts.
    auto select = [](StartedConsole& c, const char* first, const char* last) {
        c.rig->prompts.inputs = {std::string(first), std::string(last)};
        c.console().cueEdit().SelectByNumberRange();
    };
    // Takes the cue's number and looks up its index only when the step runs, since the index
    // depends on the console that is given then. The single Yes answers the question before the
    // deletion.
    auto deleteCue = [](double number) {
        return [number](StartedConsole& c) {
            c.rig->prompts.answers = {MsgResult::Yes};
            c.console().cues().AskDeleteCue(CueIndexOfNumber(c.mem(), number));
        };
    };
    // One way of changing the cue list, and the number the marked cue must have afterwards. Cue 4
    // is the one marked in each case.
    struct Case {
        const char* what;
        Road change;
        double markedAfter; // 0: the marked cue is gone
    };
    // The cases differ in what happens to the position of cue 4: REC 3.7 and the copies move it
    // up, a deletion below moves it down, REC 4.5 leaves it in place, the renumbering gives it a
    // new number, and the last two remove it.
    const std::vector<Case> cases = {
        {"REC 3.7 through the inbox", [](StartedConsole& c) { c.run("REC 3.7 2 2"); }, 4},
        {"REC 4.5 above it", [](StartedConsole& c) { c.run("REC 4.5 2 2"); }, 4},
        {"a cue below deleted in the delete panel", deleteCue(2), 4},
        {"copies with offset -0.5 of cues 3 to 5",
         [&](StartedConsole& c) {
             // The offset turns cues 3, 4 and 5 into copies numbered 2.5, 3.5 and 4.5. Two of them
             // land below cue 4 and push it up by two places, while the copy made from it, 4.5,
             // must not take over the mark.
             select(c, "3", "5");
             collective(11, {"-0.5"})(c);
         },
         4},
        {"cue 4 renumbered with offset +10",
         [&](StartedConsole& c) {
             // The marked cue itself gets a new number, 4 + 10 = 14, which places it behind cue 5.
             // The mark must go with it, and the label must show 14.
             select(c, "4", "4");
             collective(10, {"10"})(c);
         },
         14},
        {"cues 2 to 3 deleted together",
         [&](StartedConsole& c) {
             // Two cues below the marked one go in a single operation, so its index falls by two
             // and not by one. This operation asks twice, hence the two answers.
             select(c, "2", "3");
             c.rig->prompts.answers = {MsgResult::Yes, MsgResult::Yes};
             c.console().cueOperations().RunCollectiveCueOperation(7);
         },
         4},
        {"the marked cue deleted in the delete panel", deleteCue(4), 0},
        {"the marked cue deleted with its neighbours",
         [&](StartedConsole& c) {
             // Cue 4 goes together with the cues on both sides of it. The mark must then be empty
             // and must not settle on whatever cue now has the old index.
             select(c, "3", "5");
             c.rig->prompts.answers = {MsgResult::Yes, MsgResult::Yes};
             c.console().cueOperations().RunCollectiveCueOperation(7);
         },
         0},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.what);
        // Each case begins with a fresh console and the unchanged demo show, since the steps alter
        // the cue list for good.
        StartedConsole c;
        ShowMemory& m = c.mem();
        CueEdit& edit = c.console().cueEdit();
        // Each cue's channel 1 says its number; channel 1 is the one channel
        // of the one selected moving light.
        ASSERT_GE(m.CueCount, 5);
        // Gives each cue a level that tells its number, so cue 4 holds 40 and cue 3 holds 30. The
        // value recalled later then shows which cue was read. This happens before the change,
        // while the original cues are still in place.
        for (int k = 1; k <= m.CueCount; ++k)
            m.CueLevels(1, k) = Integer(10 * m.CueNumbers[k]);
        // Clears the marks of all channels first, so that the one set just below is the only
        // channel the recall can act on.
        for (long ch = 1; ch <= m.ChannelCount; ++ch)
            m.ChannelMarks[ch] = 0;
        m.ChannelBeams[1] = "SCAN1/1";
        m.ChannelMarks[1] = 2;
        // A level that differs from 40 and from the tens given to whole cue numbers, so an
        // untouched Preset A can be told from one that was recalled.
        m.PresetA[1] = 3;
        const int four = CueIndexOfNumber(m, 4);
        ASSERT_GT(four, 0);
        // A copy taken before the change, because the text will stand at another index afterwards
        // or be gone.
        const std::string text = m.CueTexts[four];
        // The row is searched for by the cue's index and not assumed, starting at row 2, the first
        // that holds a cue.
        edit.aggiornagrid();
        for (int r = 2; r < edit.RowCount(); ++r)
            if (edit.RowCue(r) == four)
                edit.SetCurrentCell(r, CueEdit::Sel);
        edit.EditCueCell(MouseButton::Left);
        // The label is a blank, the number, two blanks and the cue's text. Asserting it here makes
        // sure that cue 4 is the one marked before anything is changed.
        ASSERT_EQ(edit.MarkedCueLabel(), " 4  " + text);

        t.change(c);
        // Looks for the cue under its expected number, or under 4 when it should be gone, and
        // compares the finding with the expectation. For the renumbering 14 must exist; for the
        // two deletions of the marked cue 4 must not.
        ASSERT_EQ(CueIndexOfNumber(m, t.markedAfter != 0 ? t.markedAfter : 4) > 0, t.markedAfter != 0)
            << "the road did not run";
        // Set again because the step just run may have changed Preset A. Whatever is found after
        // the recall is then due to the recall alone.
        m.PresetA[1] = 3;
        edit.RecallCueParameters(1);
        if (t.markedAfter != 0) {
            // The same text with the number the cue has now, so both a wrong neighbour and an old
            // number would show.
            EXPECT_EQ(edit.MarkedCueLabel(), " " + PlainForm(t.markedAfter) + "  " + text);
            EXPECT_EQ(m.PresetA[1], 40) << "the recall reads the marked cue";
        } else {
            // The label keeps the number of the cue that was deleted, so the operator can see
            // which one the mark lost.
            EXPECT_EQ(edit.MarkedCueLabel(), "Cue 4 deleted: no Cue selected");
            // The 3 put in before the recall is still there. A recall that fell on a neighbour
            // would have replaced it with that cue's level.
            EXPECT_EQ(m.PresetA[1], 3) << "nothing is recalled";
            EXPECT_EQ(edit.ActiveCue(), 0);
        }
    }
}

// A show's "$$FULLDUPLEX" line, on an interface that reads DMX input, sets the Mode menu.
TEST(HookWiring, AShowsFullDuplexLineSetsTheModeMenu)
{
    // The value written on the show's line and the menu item that must be ticked after opening.
    struct Case {
        int active;
        int checked;
    } cases[] = {{1, kModeFullDuplex}, {0, kModeMaster}};
    for (const Case& k : cases) {
        StartedConsole c;
        std::string show;
        // The demo show is copied, read back and written again under the same name with one line
        // added at its end, so the line is tested as part of a complete show.
        ReadWholeFile(ConsoleRig::CopyDemoShow(c.dir, "duplex.asc"), show);
        c.dir.write("duplex.asc", show + "$$FULLDUPLEX " + std::to_string(k.active) + " ! Full Duplex Active\r\n");
        // Must be set before the show is opened, as the line is meant to take effect on an
        // interface that reads DMX input.
        c.mem().InterfaceType = 4;
        // Starts from the opposite of what is expected: Master before a line with 1, Full Duplex
        // before a line with 0. The opening therefore has to change the menu in both rounds, and a
        // line that was ignored would fail.
        c.console().outputModes().ApplyModeMenuItem(k.active == 1 ? kModeMaster : kModeFullDuplex);
        c.run("FILEOPEN " + c.dir.file("duplex.asc"));
        EXPECT_EQ(c.mem().FullDuplexActive, k.active);
        // The right item must be ticked and, in the check after it, the other one must not be, so
        // two ticks at once would also be noticed.
        EXPECT_TRUE(c.console().outputModes().ItemChecked(k.checked)) << k.active;
        EXPECT_FALSE(c.console().outputModes().ItemChecked(k.active == 1 ? kModeMaster : kModeFullDuplex)) << k.active;
    }
}

// The recording panel's "Select Active on A" selects exactly the fixtures
// whose dimmer is up on Preset A; a recorded preset cue resets the Moving
// Light Window's preset list.
TEST(HookWiring, TheRecordingPanelReachesTheSelectionAndTheLightWindow)
{
    StartedConsole c;
    ShowMemory& m = c.mem();
    // The dimmer address is used as an index into Preset A below, so a fixture without one would
    // make the test write to the wrong place.
    ASSERT_GT(m.Fixtures[1].DimAdr, 0);
    ASSERT_GT(m.Fixtures[2].DimAdr, 0);
    // Fixture 2 begins selected although its dimmer is not raised here, and fixture 1 unselected
    // with its dimmer raised to 10. The hook must turn both around, which a version that only adds
    // to the selection would not do.
    m.Fixtures[2].Selected = 1;
    m.PresetA[m.Fixtures[1].DimAdr] = 10;
    // Called through the hook itself, so the test covers what the console connected and not just
    // that something is connected.
    c.console().recordPanel().hooks.SelectActiveOnPresetA();
    EXPECT_NE(m.Fixtures[1].Selected, 0);
    EXPECT_EQ(m.Fixtures[2].Selected, 0);

    // A text other than the prompt is put in first, otherwise the reset could not be seen.
    c.console().lightWindow().comboText = "PP1 Stage";
    c.console().recordPanel().hooks.RefreshLightPresets();
    EXPECT_EQ(c.console().lightWindow().comboText, Vozad::kComboPrompt);
}

// Reads the colour from the widget's palette and not from the screen, so the check does not depend
// on the window having been painted.
QColor Background(QWidget* w) { return w->palette().color(QPalette::Window); }

// A fixture group recalled from the fader screen's button shows its colour
// there (green: selected, cyan: unselected) and minimises the selection window.
TEST(HookWiring, FixtureGroupButtonsShowTheirRecall)
{
    // Two clicks on the same button are followed: the first selects the group's fixture, the
    // second releases it, and the button's colour must agree each time.
    test::WindowRig w;
    w.showDemo();
    Console& c = w.rig.console;
    c.mem().FixtureGroupMembers(0, 3) = 1; // the first fixture is group 3
    // The selection window is opened beforehand, so that there is a window for the recall to
    // minimise.
    c.lightWindowViews()->ShowSelectionWindowOnTop();
    QLabel* button = w.window.faderScreen()->fixtureGroupButton(3);
    EXPECT_EQ(Background(button), QColor(0, 255, 255));
    c.drops().FixtureGroupClick(3);
    QApplication::processEvents();
    EXPECT_EQ(Background(button), QColor(0, 255, 0));
    EXPECT_NE(c.mem().Fixtures[1].Selected, 0);
    // Asserted because the next line calls a method through this pointer.
    ASSERT_NE(w.window.selectionWindow(), nullptr);
    EXPECT_TRUE(w.window.selectionWindow()->isMinimized());
    c.drops().FixtureGroupClick(3);
    // Checked without letting events run after the click, so the colour has to be back by the time
    // the call returns.
    EXPECT_EQ(Background(button), QColor(0, 255, 255));
    EXPECT_EQ(c.mem().Fixtures[1].Selected, 0);
}

// File New answered Yes to erasing the chasers closes the chaser panel.
TEST(HookWiring, FileNewErasingTheChasersClosesTheChaserPanel)
{
    test::WindowRig w;
    w.showDemo();
    Console& c = w.rig.console;
    // The panel must be open before File New runs, and the pointer must say so. If it were absent
    // from the start, the final check for null would mean nothing.
    ASSERT_TRUE(c.menus().ShowWindow("chas"));
    ASSERT_NE(w.window.tools()->chaserPanel(), nullptr);
    // Go on, save nothing, then No to every part but the chasers (the seventh question).
    w.rig.prompts.answers = {MsgResult::Yes, MsgResult::Yes, MsgResult::No, MsgResult::No, MsgResult::No,
                             MsgResult::No, MsgResult::Yes, MsgResult::No, MsgResult::No, MsgResult::No};
    // Takes the ten answers in order. The seventh is the Yes for the chasers and the cues keep
    // their No, so the panel closes because of the chasers and not because the cues went.
    c.FilesMenuClick(0);
    // Gives a close that was queued the chance to finish before the pointer is looked at.
    QApplication::processEvents();
    EXPECT_EQ(w.window.tools()->chaserPanel(), nullptr);
    // The chaser's data must be gone as well, not just the window that showed it.
    EXPECT_TRUE(c.mem().ChaserFromCue[1].empty());
}

// Joystick mode 21: every key brings the fader screen forward; Up also
// gives the first Preset A fader the focus.
TEST(HookWiring, JoystickMode21KeysFocusTheFaderScreen)
{
    // Focus is what is measured here, so the test has to arrange the window, the starting focus
    // and the turns of the event loop with care.
    test::WindowRig w;
    w.showDemo();
    Console& c = w.rig.console;
    // Qt reports a focus widget only for the active window. Without these two lines focusWidget()
    // could be null, and the checks below would fail for a reason that has nothing to do with the
    // keys.
    w.window.activateWindow();
    QApplication::setActiveWindow(&w.window);
    c.mem().JoystickMode = 21;
    // Takes the focus first, so that its later arrival on the fader screen must be the work of the
    // key. It is a child of the window but lives on the stack; being declared after the rig it is
    // destroyed first and removes itself from its parent.
    QLineEdit elsewhere(&w.window);
    elsewhere.setFocus();
    QApplication::processEvents();
    int key = vk::Down;
    c.keys().HandleKeyDown(key, 0);
    QApplication::processEvents();
    // After Down the fader screen itself has the focus and none of its faders does.
    EXPECT_EQ(QApplication::focusWidget(), w.window.faderScreen());
    // The variable is filled anew for the second key. The focus is still on the fader screen, so
    // this step shows that Up moves it on to fader 1.
    key = vk::Up;
    c.keys().HandleKeyDown(key, 0);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), w.window.faderScreen()->fader(1));
}

// "Start on the second monitor" as the last exit wrote it is read back by the layout.
TEST(HookWiring, TheLayoutReadsStartOnSecondMonitor)
{
    // Both values are tried, so a layout that always gave the same answer would fail one of the
    // rounds.
    for (const int second : {1, 0}) {
        test::WindowRig w;
        w.showDemo();
        // Changed after the demo show is up, so the layouts made until then used the earlier
        // value. The resize that follows is what makes the window lay itself out again.
        w.rig.console.mem().StartOnSecondMonitor = second;
        w.window.resize(1200, 700);
        // The events run twice, so that work posted during the first turn is also done before the
        // layout is read.
        QApplication::processEvents();
        QApplication::processEvents();
        // The setting is a number and the layout's answer a flag, so the expectation is written as
        // a comparison with 1.
        EXPECT_EQ(w.window.faderScreen()->lastLayout().moveMainWindowToScreenWidth, second == 1) << second;
    }
}

} // namespace
