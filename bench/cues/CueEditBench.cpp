// The cue editor's grid rebuilt whole for a full store of 2999 cues must stay
// well under 100 ms; a single cell edit rewrites that cell alone; deleting
// every cue of a full store by range stays under 50 ms. "Add Offset" +10000
// over every cue of a full store runs with the autosave journal on a real
// file, as the console keeps it; the autosave's once-a-second check of an
// idle console costs a small part of that second.
#include "dmx/cues/CollectiveCueOperations.h"
#include "dmx/cues/CueEdit.h"
#include "dmx/engine/CrossfadeViews.h"
#include "dmx/engine/CueStore.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/StatusPanels.h"
#include "dmx/showfile/AutosaveJournal.h"
#include "support/Fakes.h"
#include "support/TempFolder.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

using namespace stagora;

struct FullStore {
    explicit FullStore(ConsoleViews* journaled = nullptr) : views(journaled ? *journaled : plainViews) { fill(); }
    void fill()
    {
        for (int k = 1; k <= kMaxCueIndex; ++k) {
            mem->CueNumbers[k] = k + 0.5;
            mem->CueTexts[k] = "cue number " + std::to_string(k) + " with a description of some length";
            mem->CueTimes(1, k) = k % 90;
            mem->CueTimes(2, k) = 3725.5;
            mem->CueFollowOn[k] = k % 3 ? -1 : 2.5;
            mem->CueStrings(1, k) = "GRO " + std::to_string(k % 48 + 1) + " 100";
            mem->CueStrings(2, k) = "1L2";
            mem->CueStrings(3, k) = "13/12/2026 21:00:00";
        }
        mem->CueCount = kMaxCueIndex;
    }
    std::unique_ptr<ShowMemory> mem = std::make_unique<ShowMemory>();
    test::FakePrompts prompts;
    StatusTexts status;
    ConsoleViews plainViews;
    ConsoleViews& views;
    CueStore cues{*mem, prompts, status, views};
    CueEdit edit{*mem, cues, prompts, views, "Stagora"};
    test::FakeRng rng;
    CollectiveCueOperations operations{*mem, cues, edit, prompts, rng, status, views};
};

void RebuildGridOf2999Cues(benchmark::State& state)
{
    FullStore s;
    for (auto _ : state) {
        s.edit.aggiornagrid();
        benchmark::DoNotOptimize(s.edit.RowCount());
    }
}
BENCHMARK(RebuildGridOf2999Cues)->Unit(benchmark::kMillisecond);

void EditOneTimeCellOf2999Cues(benchmark::State& state)
{
    FullStore s;
    s.edit.Load();
    int rebuilds = 0;
    s.edit.onGridChanged = [&rebuilds] { ++rebuilds; };
    s.edit.SetCurrentCell(1500, CueEdit::TimeOut);
    for (auto _ : state) {
        s.prompts.inputs = {std::string("12.5")};
        s.edit.EditCueCell(MouseButton::Left);
    }
    if (rebuilds != 0)
        state.SkipWithError("a single edit rebuilt the grid");
}
BENCHMARK(EditOneTimeCellOf2999Cues)->Unit(benchmark::kMicrosecond);

void DeleteEveryCueOf2999ByRange(benchmark::State& state)
{
    FullStore s;
    for (auto _ : state) {
        state.PauseTiming();
        s.fill();
        s.edit.SelectAllCues();
        s.prompts.answers = {MsgResult::Yes, MsgResult::Yes};
        state.ResumeTiming();
        s.operations.RunCollectiveCueOperation(7);
        if (s.mem->CueCount != 0)
            state.SkipWithError("cues left");
    }
}
BENCHMARK(DeleteEveryCueOf2999ByRange)->Unit(benchmark::kMillisecond);

// The journal behind the views, as the console wires it.
struct JournalViews : ConsoleViews {
    void AppendShowSection(int index, const std::string& kind) override { journal->AppendShowSection(index, kind); }
    void JournalCueStoreChange() override { journal->JournalCueStoreChange(); }
    void BeginJournalRun() override { journal->BeginRun(); }
    void EndJournalRun() override { journal->EndRun(); }
    AutosaveJournal* journal = nullptr;
};

struct JournaledStore {
    JournaledStore()
    {
        views.journal = &journal;
        mem.AppFolder = app.folder();
        mem.ChannelCount = 512;
    }
    // Every cue with 46 channels up; the autosave written afresh.
    void fill()
    {
        store.fill();
        for (int k = 1; k <= kMaxCueIndex; ++k) {
            mem.CueNumbers[k] = k;
            for (long c = 1; c <= mem.ChannelCount; ++c)
                mem.CueLevels(c, k) = Integer(c % 11 == 0 ? 1 + (c + k) % 255 : 0);
        }
        journal.WriteAutosave();
    }
    JournalViews views;
    FullStore store{&views};
    ShowMemory& mem = *store.mem;
    test::TempFolder app;
    ShowFileServices services;
    AutosaveJournal journal{mem, services};
};

void MoveEveryCueOf2999ByOffset10000(benchmark::State& state)
{
    JournaledStore s;
    for (auto _ : state) {
        state.PauseTiming();
        s.fill();
        s.store.edit.SelectAllCues();
        s.store.prompts.inputs = {std::string("10000")};
        state.ResumeTiming();
        s.store.operations.RunCollectiveCueOperation(10);
        state.PauseTiming();
        if (s.mem.CueCount != kMaxCueIndex || s.mem.CueNumbers[1] != 10001 ||
            s.mem.CueNumbers[kMaxCueIndex] != 10000 + kMaxCueIndex)
            state.SkipWithError("the offset went wrong");
        state.ResumeTiming();
    }
}
BENCHMARK(MoveEveryCueOf2999ByOffset10000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The once-a-second check of an idle console over a full store of wide cues:
// it looks at every cue's levels too, and writes nothing.
void IdleAutosaveCheckOf2999Cues(benchmark::State& state)
{
    JournaledStore s;
    s.mem.ChannelCount = 2048;
    s.fill();
    for (auto _ : state)
        benchmark::DoNotOptimize(s.journal.JournalShowChanges());
}
BENCHMARK(IdleAutosaveCheckOf2999Cues)->Unit(benchmark::kMillisecond);

} // namespace
