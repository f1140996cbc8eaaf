#pragma once
// The model reaches the outside only through these small interfaces. The
// program implements them with Qt and the operating system; tests implement
// them with fakes (tests/support) so the whole console runs without windows.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace stagora {

struct CivilDateTime {
    int year = 0, month = 0, day = 0;   // month 1..12, day 1..31
    int hour = 0, minute = 0, second = 0;
    int weekday = 0;                    // 1 = Sunday .. 7 = Saturday
};

class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since local midnight, 0 .. below 86400, with fractions.
    virtual double secondsSinceMidnight() const = 0;
    // Seconds on a clock that never jumps; all waits and periods use it.
    virtual double monotonicSeconds() const = 0;
    virtual CivilDateTime now() const = 0;
    // Blocks the calling thread; a fake clock just moves on.
    virtual void sleepFor(double seconds) = 0;
    // Whether daylight saving time is in force now.
    virtual bool daylightSaving() const { return false; }
    // The time zone's standard offset from UTC in minutes, east positive,
    // daylight saving left out (UTC+1 gives 60).
    virtual int standardUtcOffsetMinutes() const { return 0; }
};

// Uniform numbers in [0, 1), as the random-time and random-cue rules use them.
class Rng {
public:
    virtual ~Rng() = default;
    virtual double next() = 0;
};

enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class MsgIcon { None, Information, Warning, Critical, Question };
enum class MsgResult { Ok, Cancel, Yes, No, Retry };

struct FileDialogRequest {
    std::string title;
    std::string filter;      // e.g. "Show files (*.asc)|*.asc|All files|*.*"
    std::string folder;      // initial folder
    std::string fileName;    // initial name
    bool save = false;
    int filterIndex = 0;     // the filter chosen at the start (0 = the first)
    // A save dialog asks before an existing file is replaced, unless the
    // caller asks that question itself.
    bool confirmOverwrite = true;
};

// A font as the font dialog reports it; colour 0x00BBGGRR.
struct FontChoice {
    std::string name;
    double size = 0;
    bool bold = false, italic = false;
    std::int32_t colour = 0;
};

class Prompts {
public:
    virtual ~Prompts() = default;
    // A box dismissed by Escape or its close button answers Cancel (an OK box:
    // Ok), on a Yes/No question too: no answer, so everything stays as it was.
    virtual MsgResult messageBox(const std::string& text, const std::string& title,
                                 MsgButtons buttons = MsgButtons::Ok, MsgIcon icon = MsgIcon::None) = 0;
    // Empty optional when the user cancels.
    virtual std::optional<std::string> inputBox(const std::string& prompt, const std::string& title,
                                                const std::string& initial = {}) = 0;
    virtual std::optional<std::string> fileDialog(const FileDialogRequest& request) = 0;
    // The console's colour dialog, opened on a colour (0x00BBGGRR) with its
    // full part shown; empty when the user cancels. Where no dialog can be
    // shown it answers as a cancel.
    virtual std::optional<std::int32_t> colorDialog(std::int32_t initial)
    {
        (void)initial;
        return std::nullopt;
    }
    // The console's font dialog, opened on a font; empty when the user
    // cancels. Where no dialog can be shown it answers as a cancel.
    virtual std::optional<FontChoice> fontDialog(const FontChoice& initial)
    {
        (void)initial;
        return std::nullopt;
    }
};

// A Yes/No question where No is a choice of its own: true for Yes, false for
// No, nothing when the question was dismissed.
inline std::optional<bool> AskYesNo(Prompts& prompts, const std::string& text, const std::string& title,
                                    MsgIcon icon = MsgIcon::Question)
{
    switch (prompts.messageBox(text, title, MsgButtons::YesNo, icon)) {
    case MsgResult::Yes: return true;
    case MsgResult::Cancel: return std::nullopt;
    default: return false;
    }
}

// Starts a program with an argument list, never through a shell.
class Launcher {
public:
    virtual ~Launcher() = default;
    virtual bool start(const std::string& program, const std::vector<std::string>& args,
                       const std::string& workingFolder = {}) = 0;
    // Starts a program as start does: its process id (above 0), 0 when it
    // could not start, -1 when it started but the launcher cannot tell its id.
    virtual long startWithId(const std::string& program, const std::vector<std::string>& args,
                             const std::string& workingFolder)
    {
        return start(program, args, workingFolder) ? -1 : 0;
    }
    // Starts a program as start does, and hands its exit status to ended on
    // the window thread once it ends by itself; nothing waits for it meanwhile.
    // One ended by a signal, or still running when the launcher goes, is not
    // told. A launcher that cannot watch starts it without telling.
    virtual bool startWatched(const std::string& program, const std::vector<std::string>& args,
                              const std::string& workingFolder, std::function<void(int exitStatus)> ended)
    {
        (void)ended;
        return start(program, args, workingFolder);
    }
    // Runs a program and waits for it to end, at most timeoutSeconds (a
    // program still running then is stopped). False when it could not start
    // or did not end in time; a launcher that cannot wait says false.
    virtual bool runAndWait(const std::string& program, const std::vector<std::string>& args,
                            const std::string& workingFolder, double timeoutSeconds)
    {
        (void)program, (void)args, (void)workingFolder, (void)timeoutSeconds;
        return false;
    }
    // Starts a program as a child the caller ends later (endChild), however
    // far its start has got: its id (above 0), 0 when it could not start or
    // the launcher keeps no children.
    virtual long startChild(const std::string& program, const std::vector<std::string>& args,
                            const std::string& workingFolder)
    {
        (void)program, (void)args, (void)workingFolder;
        return 0;
    }
    // Whether a child started here has not ended yet.
    virtual bool childRuns(long id)
    {
        (void)id;
        return false;
    }
    // Ends a child started here without waiting for it: SIGTERM once
    // graceSeconds have passed (at once for 0) unless it has ended by itself,
    // a kill when it still runs a bound later. Never another process.
    virtual void endChild(long id, double graceSeconds)
    {
        (void)id, (void)graceSeconds;
    }
};

// Lets pending window events run during a wait (the program's event loop;
// nothing in tests unless a test wants to interleave work).
class EventPump {
public:
    virtual ~EventPump() = default;
    virtual void processEvents() = 0;
};

} // namespace stagora

namespace stagora {

// Where a command line comes from; remote lines pass an allow-list of
// command words before they run.
enum class CommandOrigin { LocalUi, Cue, Macro, LocalProcess, Remote };

// Runs one line of the cue command language (the interpreter of the shell).
//
// A command may leave work going past its return (a DEL wait, a timed group
// fade). Nothing waits for it in a nested event loop, which would hold every
// other timer of the console: the caller hands over what comes after the
// command, and that runs once the work is over, from the console's timers.
class CommandRunner {
public:
    virtual ~CommandRunner() = default;
    virtual void RunCommand(const std::string& line, CommandOrigin origin) = 0;
    // Runs the line, then rest: at once when the line left no work going,
    // else once it is over.
    virtual void RunCommandThen(const std::string& line, CommandOrigin origin, std::function<void()> rest)
    {
        RunCommand(line, origin);
        if (rest)
            rest();
    }
    // Called by the command that is running: what comes after it waits
    // until done() holds.
    virtual void HoldUntil(std::function<bool()> done) { (void)done; }
    // False while commands already run inside one another as deep as they
    // may: a line that must not be lost waits instead of starting now.
    virtual bool CanRunNow() const { return true; }
};

} // namespace stagora
