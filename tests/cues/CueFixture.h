/*
 * Lets a test build a show in memory, run a real CueStore on it and check what became of it. The
 * fill helpers write tagged cues straight into ShowMemory without going through the store. The
 * store then works on that same memory, and the expect helpers read it back by tag. View calls end
 * up as counters and journal entries that a test can compare afterwards.
 */
#pragma once
// A cue store on fake ports: every cue k of a filled store carries data of
// its own in each field, so a moved cue can be told from its neighbours.

#include "dmx/engine/CrossfadeViews.h"
#include "dmx/engine/CueStore.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/StatusPanels.h"
#include "support/Fakes.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace stagora::test {

class RecordingViews : public ConsoleViews {
public:
    void WriteConfig() override { ++configWrites; }
    void AppendShowSection(int index, const std::string& kind) override { journal.emplace_back(index, kind); }
    void CueListsChanged() override { ++listChanges; }
    void JournalCueStoreChange() override { ++storeChanges; }
    void BeginJournalRun() override { ++runDepth; }
    void EndJournalRun() override
    {
        // Runs may nest, so the callback waits for the outermost end: after two begins the first
        // end leaves depth 1 and stays silent, the second reaches 0 and fires.
        if (--runDepth == 0 && onRunEnd)
            onRunEnd();
    }
    void WarnAndRefreshCaption() override { ++cancellations; }
    // The console rebuilds the cue editor's grid here.
    void RefreshOtherCueLists() override
    {
        // Calling an empty std::function throws, so tests that set no hook need this check.
        if (onRefreshOtherCueLists)
            onRefreshOtherCueLists();
    }
    std::function<void()> onRefreshOtherCueLists;
    void manda() override { ++mixes; }
    void livellogr() override { ++presetARedraws; }
    int configWrites = 0, listChanges = 0, cancellations = 0, mixes = 0, presetARedraws = 0, storeChanges = 0;
    int runDepth = 0;
    std::function<void()> onRunEnd;
    std::vector<std::pair<int, std::string>> journal;
};

struct CueFixture {
    CueFixture()
    {
        mem.ChannelCount = 512;
        mem.Messages[23] = "Information";
        mem.Messages[28] = "Warning";
        mem.Messages[76] = "Delete cue";
        mem.Messages[99] = "Delete";
    }

    // Cues numbered 1..n; cue k's data all say k.
    void fill(int n)
    {
        for (int k = 1; k <= n; ++k)
            setCue(k, k);
        mem.CueCount = n;
    }
    // Leaves CueCount alone, so a test can plant a stale cue past the end of the list.
    void setCue(int k, double number)
    {
        // The fraction is dropped: number 2.5 is stored as it is, but its data carry tag 2.
        const int tag = int(number);
        mem.CueNumbers[k] = number;
        mem.CueTexts[k] = "cue " + std::to_string(tag);
        // Halves and quarters are exact in binary floating point, which lets expectCue compare
        // them with plain equality.
        mem.CueTimes(1, k) = tag;
        mem.CueTimes(2, k) = tag + 0.5;
        mem.CueFollowOn[k] = tag + 0.25;
        mem.CueStrings(1, k) = "CUE " + std::to_string(tag);
        mem.CueStrings(2, k) = std::to_string(tag) + "L2";
        mem.CueStrings(3, k) = "on day " + std::to_string(tag);
        // For tags from 0 up the channel stays within 1..500, clear of the fixed level at 512, and
        // the level within 1..255, never zero. Tag 600 gives channel 101 at level 91.
        mem.CueLevels(tag % 500 + 1, k) = Integer(tag % 255 + 1);
        mem.CueLevels(512, k) = 7;
        mem.CueMacroParameters(1, k) = 1;
        mem.CueMacroParameters(219, k) = Integer(tag);
    }
    // Cue index k holds every field of the filled cue tag.
    void expectCue(int k, int tag, const std::string& where)
    {
        SCOPED_TRACE(where);
        // CueNumbers is not compared, so a renumbered cue can still be checked by its old tag.
        EXPECT_EQ(mem.CueTexts[k], "cue " + std::to_string(tag));
        EXPECT_EQ(mem.CueTimes(1, k), tag);
        EXPECT_EQ(mem.CueTimes(2, k), tag + 0.5);
        EXPECT_EQ(mem.CueFollowOn[k], tag + 0.25);
        EXPECT_EQ(mem.CueStrings(1, k), "CUE " + std::to_string(tag));
        EXPECT_EQ(mem.CueStrings(2, k), std::to_string(tag) + "L2");
        EXPECT_EQ(mem.CueStrings(3, k), "on day " + std::to_string(tag));
        EXPECT_EQ(mem.CueLevels(tag % 500 + 1, k), tag % 255 + 1);
        EXPECT_EQ(mem.CueLevels(512, k), 7);
        EXPECT_EQ(mem.CueMacroParameters(1, k), 1);
        EXPECT_EQ(mem.CueMacroParameters(219, k), tag);
    }
    void expectEmptySlot(int k)
    {
        EXPECT_EQ(mem.CueTexts[k], "");
        EXPECT_EQ(mem.CueTimes(1, k), 0);
        // Unlike the times, an empty follow-on is -1, not 0.
        EXPECT_EQ(mem.CueFollowOn[k], -1);
        for (int j = 1; j <= 3; ++j)
            EXPECT_EQ(mem.CueStrings(j, k), "") << j;
        // setCue fills this cell for every tag, so leftovers of an earlier cue show up here.
        EXPECT_EQ(mem.CueLevels(512, k), 0);
        EXPECT_EQ(mem.CueMacroParameters(219, k), 0);
    }
    std::vector<double> numbers() const
    {
        std::vector<double> v;
        for (int k = 1; k <= mem.CueCount; ++k)
            v.push_back(mem.CueNumbers[k]);
        return v;
    }

    std::unique_ptr<ShowMemory> memory = std::make_unique<ShowMemory>();
    // Members initialise in declaration order: memory must precede this reference, and cues comes
    // last because it is built from the others.
    ShowMemory& mem = *memory;
    FakePrompts prompts;
    FakeRng rng;
    StatusTexts status;
    RecordingViews views;
    CueStore cues{mem, prompts, status, views};
};

} // namespace stagora::test
