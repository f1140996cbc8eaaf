#include "ShellFakes.h"

#include "dmx/engine/TextUtil.h"
#include "dmx/shell/MacroFiles.h"
#include "support/Fakes.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <random>

using namespace stagora;
using stagora::test::HandledLine;

namespace {

using Strings = std::vector<std::string>;

struct MacroFixture : stagora::test::ShellFixture {
    stagora::test::TempFolder dir;
    stagora::test::FakeClock clock;
    MacroFiles macros{*mem, interpreter};

    MacroFixture()
    {
        interpreter.registerHead("MAC", [this](const std::string& line, CommandOrigin) { macros.RunMacroFile(line); });
        for (const char* head : {"CUE", "GRO", "CFD", "WRI", "ESC"})
            record(head);
    }
    std::string macro(const std::string& name, const std::string& text)
    {
        dir.write(name, text);
        return dir.file(name);
    }
    void run(const std::string& path) { interpreter.RunCommand("MACRO " + path, CommandOrigin::Cue); }
};

TEST(MacroFiles, RunsEachNonEmptyLineInOrder)
{
    MacroFixture f;
    f.run(f.macro("start.ovl", "CUE 1\r\n\r\nGRO 1 100\r\n"));
    const std::vector<HandledLine> expected{{"CUE", "CUE 1", CommandOrigin::Macro, -1},
                                            {"GRO", "GRO 1 100", CommandOrigin::Macro, -1}};
    EXPECT_EQ(f.handled, expected);
    EXPECT_EQ(f.mem->MacroRunning, 0);
    EXPECT_FALSE(f.macros.Running());
}

TEST(MacroFiles, LineEndsAndBlankLines)
{
    MacroFixture f;
    // CR, LF and CR LF all end a line; a last line without an end counts; a
    // line of blanks reaches the interpreter, which ignores it.
    f.run(f.macro("ends.txt", "CUE 1\rGRO 2 5\n   \r\nCFD"));
    EXPECT_EQ(f.lines(), (Strings{"CUE 1", "GRO 2 5", "CFD"}));
    EXPECT_EQ(f.mem->CommandLine, "MACRO " + f.dir.file("ends.txt"));
}

TEST(MacroFiles, NameAndExtensionRules)
{
    MacroFixture f;
    const std::string upper = f.macro("START.Txt", "CUE 7\r\n");
    f.interpreter.RunCommand("macro " + upper, CommandOrigin::LocalUi);
    EXPECT_EQ(f.lines(), Strings{"CUE 7"});

    f.handled.clear();
    f.run(f.macro("start.mac", "CUE 1\r\n"));
    EXPECT_TRUE(f.handled.empty());
    EXPECT_EQ(f.mem->MacroRunning, 0);

    // A missing file leaves the flag as it was.
    f.mem->MacroRunning = -1;
    f.run(f.dir.file("missing.ovl"));
    EXPECT_EQ(f.mem->MacroRunning, -1);
    f.mem->MacroRunning = 0;

    f.run(f.macro("empty.ovl", ""));
    EXPECT_TRUE(f.handled.empty());
    EXPECT_EQ(f.mem->MacroRunning, 0);

    // A relative path is found in the program folder.
    f.mem->AppFolder = f.dir.folder();
    f.macro("OVLClose.ovl", "GRO 0 0\r\n");
    f.interpreter.RunCommand("MACRO OVLClose.ovl", CommandOrigin::LocalUi);
    EXPECT_EQ(f.lines(), Strings{"GRO 0 0"});
}

// An inner macro and a line that writes a report used to close every open
// file, ending the outer macro early; now the outer one goes on.
TEST(MacroFiles, InnerMacrosAndReportsDoNotEndTheOuterMacro)
{
    MacroFixture f;
    const std::string inner = f.macro("inner.ovl", "GRO 1 10\r\nGRO 1 20\r\n");
    int depthInInner = 0;
    f.interpreter.registerHead("GRO", [&](const std::string& line, CommandOrigin) {
        depthInInner = f.macros.Depth();
        f.handled.push_back({"GRO", line, CommandOrigin::Macro, f.mem->MacroRunning});
    });
    f.run(f.macro("outer.ovl", "CUE 1\r\nMACRO " + inner + "\r\nWRI\r\nCUE 3\r\n"));
    EXPECT_EQ(f.lines(), (Strings{"CUE 1", "GRO 1 10", "GRO 1 20", "WRI", "CUE 3"}));
    EXPECT_EQ(depthInInner, 2);
    for (const auto& h : f.handled)
        EXPECT_EQ(h.macroRunning, -1) << h.line;
    EXPECT_EQ(f.mem->MacroRunning, 0);
}

TEST(MacroFiles, AMacroThatCallsItselfEnds)
{
    MacroFixture f;
    const std::string self = f.dir.file("self.ovl");
    f.macro("self.ovl", "MACRO " + self + "\r\nCUE 1\r\nMACRO " + self + "\r\n");
    f.run(self);
    EXPECT_FALSE(f.macros.Running());
    EXPECT_EQ(f.mem->MacroRunning, 0);
    EXPECT_GE(f.handled.size(), std::size_t(MacroFiles::kMaxDepth));
}

// A line whose work goes on (a crossfade the internal engine steps) holds
// the next line back without holding the caller; the timer goes on.
TEST(MacroFiles, WaitsForBusyLinesOnTheTimer)
{
    MacroFixture f;
    bool fading = false;
    f.macros.busy = [&] { return fading; };
    f.interpreter.registerHead("CUE", [&](const std::string& line, CommandOrigin) {
        f.handled.push_back({"CUE", line, CommandOrigin::Macro, f.mem->MacroRunning});
        fading = true;
    });
    f.run(f.macro("show.ovl", "CUE 1\r\nGRO 1 50\r\nCUE 2\r\nGRO 2 50\r\n"));
    EXPECT_EQ(f.lines(), Strings{"CUE 1"});
    EXPECT_TRUE(f.macros.Running());
    EXPECT_EQ(f.mem->MacroRunning, -1);
    f.macros.Tick();
    EXPECT_EQ(f.lines().size(), 1u);

    fading = false;
    f.macros.Tick();
    EXPECT_EQ(f.lines(), (Strings{"CUE 1", "GRO 1 50", "CUE 2"}));

    // A stop request ends the run before its next line.
    f.mem->MacroBreak = -1;
    fading = false;
    f.macros.Tick();
    EXPECT_EQ(f.lines().size(), 3u);
    EXPECT_FALSE(f.macros.Running());
    EXPECT_EQ(f.mem->MacroRunning, 0);

    // The next run starts afresh.
    f.run(f.macro("two.ovl", "GRO 3 1\r\n"));
    EXPECT_EQ(f.mem->MacroBreak, 0);
    EXPECT_EQ(f.lines().back(), "GRO 3 1");
}

// A stop request seen between lines, as Shift+Esc during a line that lets
// events through would leave it.
TEST(MacroFiles, StopRequestEndsEveryRun)
{
    MacroFixture f;
    const std::string inner = f.macro("inner.ovl", "ESC\r\nGRO 9 9\r\n");
    f.interpreter.registerHead("ESC", [&](const std::string& line, CommandOrigin) {
        f.handled.push_back({"ESC", line, CommandOrigin::Macro, f.mem->MacroRunning});
        f.mem->MacroBreak = -1;
    });
    f.run(f.macro("outer.ovl", "CUE 1\r\nMACRO " + inner + "\r\nCUE 3\r\n"));
    EXPECT_EQ(f.lines(), (Strings{"CUE 1", "ESC"}));
    EXPECT_FALSE(f.macros.Running());
    EXPECT_EQ(f.mem->MacroRunning, 0);
}

// A line that holds on a wait pauses the run on the clock instead of
// holding the window; the interpreter's timer lets it go on.
TEST(MacroFiles, DelayedLines)
{
    MacroFixture f;
    f.interpreter.registerHead("DEL", [&](const std::string& line, CommandOrigin) {
        const double until = f.clock.monotonicSeconds() + LeadingNumber(line.substr(5));
        f.interpreter.HoldUntil([&f, until] { return f.clock.monotonicSeconds() >= until; });
    });
    auto tick = [&] {
        f.interpreter.Tick();
        f.macros.Tick();
    };
    f.run(f.macro("wait.ovl", "CUE 1\r\nDELAY 2.5\r\nCUE 2\r\nDELAY 1\r\n"));
    EXPECT_EQ(f.lines(), Strings{"CUE 1"});
    f.clock.advance(2.0);
    tick();
    EXPECT_EQ(f.lines(), Strings{"CUE 1"});
    f.clock.advance(0.6);
    tick();
    EXPECT_EQ(f.lines(), (Strings{"CUE 1", "CUE 2"}));
    EXPECT_TRUE(f.macros.Running()) << "the last line's wait is part of the run";
    EXPECT_EQ(f.mem->MacroRunning, -1);
    f.clock.advance(1.0);
    tick();
    EXPECT_FALSE(f.macros.Running());
    EXPECT_EQ(f.mem->MacroRunning, 0);
}

// While a run waits, a macro started meanwhile (say from the inbox) runs
// its first line at once, as it would have inside the waiting line; its
// later lines wait for the work like any other, and then it ends before the
// run that waited goes on.
TEST(MacroFiles, AMacroStartedWhileAnotherWaits)
{
    MacroFixture f;
    bool fading = false;
    f.macros.busy = [&] { return fading; };
    f.interpreter.registerHead("CFD", [&](const std::string& line, CommandOrigin) {
        f.handled.push_back({"CFD", line, CommandOrigin::Macro, f.mem->MacroRunning});
        fading = true;
    });
    f.run(f.macro("a.ovl", "CFD\r\nCUE 2\r\n"));
    f.macros.Tick();
    f.interpreter.RunCommand("MACRO " + f.macro("b.ovl", "GRO 1 1\r\nGRO 1 2\r\n"), CommandOrigin::LocalProcess);
    EXPECT_EQ(f.lines(), (Strings{"CFD", "GRO 1 1"}));
    EXPECT_EQ(f.macros.Depth(), 2);
    fading = false;
    f.macros.Tick();
    EXPECT_EQ(f.lines(), (Strings{"CFD", "GRO 1 1", "GRO 1 2", "CUE 2"}));
    EXPECT_FALSE(f.macros.Running());
}

TEST(MacroFiles, RandomFilesNeverFail)
{
    MacroFixture f;
    f.interpreter.registerHead("CUE", [](const std::string&, CommandOrigin) {});
    std::mt19937 rng(103);
    const std::string path = f.dir.file("fuzz.ovl");
    for (int i = 0; i < 300; ++i) {
        std::string bytes = "CUE 1\r\nGRO 1 2\r\nMACRO " + path + "\r\nplay x.wav\r\n";
        for (int e = int(rng() % 20); e > 0; --e)
            bytes[rng() % bytes.size()] = char(rng() % 256);
        f.macro("fuzz.ovl", bytes);
        f.run(path);
        while (f.macros.Running())
            f.macros.Tick();
        EXPECT_EQ(f.mem->MacroRunning, 0);
        f.handled.clear();
    }
}

} // namespace
