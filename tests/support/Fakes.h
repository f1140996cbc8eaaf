#pragma once
// Fakes of the model's ports for tests: a settable clock that moves only when
// told (or when something sleeps on it), scripted prompts, a recording launcher.

#include "dmx/engine/Ports.h"

#include <deque>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace stagora::test {

class FakeClock : public Clock {
public:
    explicit FakeClock(double secondsSinceMidnight = 12 * 3600.0) : tod_(secondsSinceMidnight) {}

    double secondsSinceMidnight() const override { return tod_; }
    double monotonicSeconds() const override { return mono_; }
    CivilDateTime now() const override
    {
        CivilDateTime d = date;
        const long s = long(tod_);
        d.hour = int(s / 3600);
        d.minute = int((s % 3600) / 60);
        d.second = int(s % 60);
        return d;
    }
    void sleepFor(double seconds) override { advance(seconds > 0 ? seconds : 0); }

    // Moves both clocks on; the time of day wraps at midnight.
    void advance(double seconds)
    {
        mono_ += seconds;
        tod_ += seconds;
        while (tod_ >= 86400)
            tod_ -= 86400;
    }
    void setTimeOfDay(double s) { tod_ = s; }
    bool daylightSaving() const override { return dst; }
    int standardUtcOffsetMinutes() const override { return utcOffsetMinutes; }

    CivilDateTime date{2026, 12, 13, 0, 0, 0, 1};
    bool dst = false;
    int utcOffsetMinutes = 0;

private:
    double tod_;
    double mono_ = 1000.0;
};

class FakeRng : public Rng {
public:
    double next() override
    {
        if (values.empty())
            return 0.0;
        const double v = values.front();
        values.pop_front();
        if (cycle)
            values.push_back(v);
        return v;
    }
    std::deque<double> values;
    bool cycle = true;
};

struct PromptRecord {
    std::string kind, text, title;
};

class FakePrompts : public Prompts {
public:
    MsgResult messageBox(const std::string& text, const std::string& title, MsgButtons, MsgIcon) override
    {
        log.push_back({"message", text, title});
        if (whileOpen)
            whileOpen();
        if (answers.empty())
            return MsgResult::Ok;
        const MsgResult r = answers.front();
        answers.pop_front();
        return r;
    }
    std::optional<std::string> inputBox(const std::string& prompt, const std::string& title,
                                        const std::string& initial) override
    {
        log.push_back({"input", prompt, title});
        defaults.push_back(initial);
        if (inputs.empty())
            return std::nullopt;
        auto r = inputs.front();
        inputs.pop_front();
        return r;
    }
    std::optional<std::string> fileDialog(const FileDialogRequest& request) override
    {
        log.push_back({"file", request.title, request.filter});
        requests.push_back(request);
        if (whileDialogOpen)
            whileDialogOpen();
        if (files.empty())
            return std::nullopt;
        auto r = files.front();
        files.pop_front();
        return r;
    }

    std::optional<std::int32_t> colorDialog(std::int32_t initial) override
    {
        log.push_back({"color", std::to_string(initial), ""});
        if (colors.empty())
            return std::nullopt;
        auto r = colors.front();
        colors.pop_front();
        return r;
    }

    std::optional<FontChoice> fontDialog(const FontChoice& initial) override
    {
        log.push_back({"font", initial.name, ""});
        if (fonts.empty())
            return std::nullopt;
        auto r = fonts.front();
        fonts.pop_front();
        return r;
    }

    // What happens while a message box is open (its event loop running).
    std::function<void()> whileOpen;
    // The same while a file dialog is open.
    std::function<void()> whileDialogOpen;
    std::deque<MsgResult> answers;
    std::deque<std::optional<FontChoice>> fonts;
    std::deque<std::optional<std::string>> inputs;
    std::deque<std::optional<std::int32_t>> colors;
    std::deque<std::optional<std::string>> files;
    std::vector<PromptRecord> log;
    std::vector<std::string> defaults;       // the initial text of every input box
    std::vector<FileDialogRequest> requests; // every file dialog, whole
};

class FakeLauncher : public Launcher {
public:
    bool start(const std::string& program, const std::vector<std::string>& args, const std::string& folder) override
    {
        started.push_back({program, args, folder});
        return succeed;
    }
    // With firstId set, each program started gets the next id (else -1, not told).
    long startWithId(const std::string& program, const std::vector<std::string>& args,
                     const std::string& folder) override
    {
        if (!start(program, args, folder))
            return 0;
        return firstId > 0 ? firstId + long(started.size()) - 1 : -1;
    }
    long firstId = 0;
    // A watched program runs until the test tells its end (watches).
    bool startWatched(const std::string& program, const std::vector<std::string>& args, const std::string& folder,
                      std::function<void(int)> ended) override
    {
        if (!start(program, args, folder))
            return false;
        watches.push_back(std::move(ended));
        return true;
    }
    bool runAndWait(const std::string& program, const std::vector<std::string>& args, const std::string& folder,
                    double) override
    {
        ran.push_back({program, args, folder});
        return run ? run(ran.back()) : false;
    }
    // A child runs until the test ends it (running.erase); ending it is only asked for.
    long startChild(const std::string& program, const std::vector<std::string>& args,
                    const std::string& folder) override
    {
        if (!start(program, args, folder))
            return 0;
        const long id = 1000 + long(started.size());
        running.insert(id);
        return id;
    }
    bool childRuns(long id) override { return running.count(id) != 0; }
    void endChild(long id, double graceSeconds) override { endings.push_back({id, graceSeconds}); }
    struct Start {
        std::string program;
        std::vector<std::string> args;
        std::string folder; // the working folder
    };
    std::vector<Start> started, ran;
    std::vector<std::function<void(int exitStatus)>> watches; // of the programs started watched
    bool succeed = true;
    std::set<long> running; // the children started that have not ended
    struct Ending {
        long id;
        double graceSeconds;
        bool operator==(const Ending&) const = default;
    };
    std::vector<Ending> endings;
    // Stands in for a program run to its end (a converter): true when it ended in time.
    std::function<bool(const Start&)> run;
};

class CountingPump : public EventPump {
public:
    void processEvents() override { ++calls; }
    int calls = 0;
};

} // namespace stagora::test
