// The largest show the console holds: 2999 cues of 2048 channels, every
// level set. Written, read back, and read with its cues in reverse order
// (every CUE line then inserts at the front of the cue store).

#include "dmx/engine/ShowMemory.h"
#include "dmx/showfile/ShowReader.h"
#include "dmx/showfile/ShowWriter.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace stagora {
namespace {

// Fills one show in memory to its limits, then times writing it to disk and reading it back in two
// cue orders. The files to read are made once, on the first call of TheFiles, and shared by the
// benchmarks. That call comes before each timing loop, so making them is not measured. Both files
// hold the same cue sections and differ only in their order. The check after the read loop rejects
// a result if the show did not arrive whole.
std::unique_ptr<ShowMemory> LargestShow()
{
    auto m = std::make_unique<ShowMemory>();
    m->ChannelCount = kMaxChannels;
    m->CueCount = int(kMaxCueIndex);
    for (long d = 1; d <= kMaxChannels; ++d) {
        m->PatchChannel[d] = d;
        m->PatchLevel[d] = 100;
    }
    for (int k = 1; k <= kMaxCueIndex; ++k) {
        m->CueNumbers[k] = k;
        m->CueTexts[k] = "Cue " + std::to_string(k);
        m->CueTimes(1, k) = 3;
        m->CueTimes(2, k) = 5;
        m->CueFollowOn[k] = -1;
        // The remainder is 0 to 254, so adding 1 keeps each level within 1 to 255. Channel 2048 of
        // cue 2999 gets 1 + 17335 % 255 = 251; ReadInto relies on that level not being zero.
        for (long c = 1; c <= kMaxChannels; ++c)
            m->CueLevels(c, k) = Integer(1 + (c * 7 + k) % 255);
    }
    return m;
}

struct Files {
    Files()
    {
        // The process number keeps two runs at the same time out of each other's folder, which the
        // destructor deletes whole.
        folder = std::filesystem::temp_directory_path() / ("stagora-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        forward = (folder / "largest.asc").string();
        reverse = (folder / "reverse.asc").string();
        auto show = LargestShow();
        WriteShowFile(*show, services, forward);
        // The same cues, last first: each cue section moved in front of the others.
        const std::string text = ShowWriter(*show, services).ShowFileText();
        const auto first = text.find("\r\nCUE");
        const auto end = text.find("\r\n\r\n! CHANNELS");
        std::string head = text.substr(0, first), cues = text.substr(first, end - first), tail = text.substr(end);
        std::string reversed;
        // Each rfind gives the start of the last section not yet copied. The text begins with the
        // marker, so the search reaches 0 and the loop ends. With sections at 0 and 10 in 22
        // bytes, it copies 10 to 22, then 0 to 10.
        for (std::size_t stop = cues.size(); stop > 0;) {
            const auto start = cues.rfind("\r\nCUE", stop - 1);
            reversed += cues.substr(start, stop - start);
            stop = start;
        }
        std::FILE* f = std::fopen(reverse.c_str(), "wb");
        const std::string whole = head + reversed + tail;
        std::fwrite(whole.data(), 1, whole.size(), f);
        std::fclose(f);
    }
    ~Files() { std::filesystem::remove_all(folder); }
    ShowFileServices services;
    std::filesystem::path folder;
    std::string forward, reverse;
};

Files& TheFiles()
{
    static Files files;
    return files;
}

void BM_WriteLargestShow(benchmark::State& state)
{
    auto show = LargestShow();
    Files& files = TheFiles();
    const std::string path = (files.folder / "written.asc").string();
    for (auto _ : state)
        benchmark::DoNotOptimize(WriteShowFile(*show, files.services, path));
    state.counters["MB"] = double(std::filesystem::file_size(path)) / 1e6;
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(std::filesystem::file_size(path)));
}

void ReadInto(benchmark::State& state, const std::string& path)
{
    // One memory serves all rounds, so after the first each read goes over the show left by the
    // one before.
    auto mem = std::make_unique<ShowMemory>();
    mem->ChannelCount = kMaxChannels;
    Files& files = TheFiles();
    for (auto _ : state) {
        ShowReader reader(*mem, files.services);
        benchmark::DoNotOptimize(reader.ReadShowFile(path));
    }
    // Cue 1 comes last in the reverse file, so finding it at index 1 also shows that the cues were
    // put in order.
    if (mem->CueCount != kMaxCueIndex || mem->CueNumbers[1] != 1 || mem->CueLevels(2048, 2999) == 0)
        state.SkipWithError("the show did not read back whole");
    state.counters["MB"] = double(std::filesystem::file_size(path)) / 1e6;
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(std::filesystem::file_size(path)));
}

void BM_ReadLargestShow(benchmark::State& state) { ReadInto(state, TheFiles().forward); }
void BM_ReadLargestShowReverseOrder(benchmark::State& state) { ReadInto(state, TheFiles().reverse); }

// Wall time: a write ends when the file is on the disk.
BENCHMARK(BM_WriteLargestShow)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_ReadLargestShow)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_ReadLargestShowReverseOrder)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

} // namespace
} // namespace stagora
