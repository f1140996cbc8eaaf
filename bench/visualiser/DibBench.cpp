// The splash path: a 1024x768 RLE8 picture loaded, expanded and drawn.

#include "visualiser/formats/Dib.h"
#include "visualiser/formats/DibRecolor.h"

#include <QTemporaryDir>

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <string>

namespace {

// Times three picture paths: loading, expanding and drawing an RLE8 file held in memory, loading a
// packed 24-bit file from disk, and recolouring a 24-bit picture. Each benchmark makes its input
// before its loop, from fixed seeds or plain arithmetic, so runs are comparable. The 24-bit
// pictures are filled in place between Lock and Unlock, with the pixels starting 40 bytes in,
// after the header. The main function creates the Qt application before any benchmark runs.
void Put32(std::string& s, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s += char((v >> (8 * i)) & 0xFF);
}

// A picture like a splash: long runs of a few colours with some detail.
std::string SplashLikeFile()
{
    const int w = 1024, h = 768;
    std::mt19937 rng(3);
    std::string rows;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w;) {
            // A run is 1 to 40 pixels, cut to what is left of the row.
            const int n = std::min(w - x, 1 + int(rng() % 40));
            if (rng() % 4 == 0) {
                // a stretch of detail as absolute runs
                const int m = std::min(n, 200) < 3 ? 3 : std::min(n, 200);
                // RLE8 absolute runs need at least 3 pixels, because counts 0 to 2 after a zero
                // byte are escapes. Raising a short run to 3 can pass the row's end: at x = 1022
                // only 2 pixels remain, so a plain run of 2 fills them instead.
                if (x + m > w) {
                    rows += char(w - x);
                    rows += char(rng());
                    x = w;
                    break;
                }
                rows += '\0';
                rows += char(m);
                for (int i = 0; i < m; ++i)
                    rows += char(rng());
                // Absolute runs are padded to an even length: 5 pixels take 2 + 5 + 1 = 8 bytes.
                if (m % 2)
                    rows += '\0';
                x += m;
            } else {
                rows += char(n);
                rows += char(rng() % 16);
                x += n;
            }
        }
        rows += std::string(2, '\0');
    }
    // The length is given because a plain literal would stop at its first zero byte.
    rows += std::string("\x00\x01", 2);
    std::string dib;
    Put32(dib, 40);
    Put32(dib, w);
    Put32(dib, h);
    dib += std::string("\x01\x00\x08\x00", 4);
    Put32(dib, 1);
    Put32(dib, uint32_t(rows.size()));
    Put32(dib, 2835);
    Put32(dib, 2835);
    // Zero colours used means the full 256 at 8 bits, so 256 table entries must follow.
    Put32(dib, 0);
    Put32(dib, 0);
    for (int i = 0; i < 256; ++i)
        dib += std::string{char(i), char(255 - i), char(i / 2), '\0'};
    dib += rows;
    std::string file = "BM";
    Put32(file, uint32_t(dib.size() + 14));
    Put32(file, 0);
    // The pixels start at 1078, after the file header, the info header and 256 colours of 4 bytes.
    // This must match what was appended above.
    Put32(file, 14 + 40 + 1024);
    return file + dib;
}

void LoadExpandDraw(benchmark::State& state)
{
    const std::string bytes = SplashLikeFile();
    QImage screen(1024, 768, QImage::Format_RGB32);
    stagora::vis::DibErrorReportsScope quiet;
    for (auto _ : state) {
        // The array borrows the bytes without copying, so the string must outlive it.
        QByteArray data = QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size()));
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        stagora::vis::CDib dib;
        dib.LoadStream(buffer);
        dib.Expand();
        QPainter painter(&screen);
        dib.Draw(painter, QRect(0, 0, 1024, 768));
        benchmark::DoNotOptimize(screen.bits());
    }
}
BENCHMARK(LoadExpandDraw)->Unit(benchmark::kMillisecond);

// A preview of a packed 24-bit photo-like picture, as the file dialog shows it.
void LoadPacked24(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("photo.qvi");
    {
        stagora::vis::CDib dib;
        dib.CreateBlank(1024, 768);
        uint8_t* h = nullptr;
        dib.Lock(0);
        h = dib.MutableHeader();
        uint8_t* rows = h + 40;
        std::mt19937 rng(8);
        for (int y = 0; y < 768; ++y)
            for (int x = 0; x < 1024; ++x) {
                // A row is 1024 * 3 = 3072 bytes, already a multiple of 4, so no padding is
                // needed.
                uint8_t* p = rows + size_t(y) * 3072 + size_t(x) * 3;
                p[0] = uint8_t(x / 8);
                p[1] = uint8_t(y / 6);
                p[2] = uint8_t((x + y) / 16 + (rng() % 4 == 0 ? 1 : 0));
            }
        dib.Unlock(false);
        // An error set here also keeps the timing loop below from running.
        if (!dib.SavePacked(path))
            state.SkipWithError("could not write the packed file");
    }
    stagora::vis::DibErrorReportsScope quiet;
    for (auto _ : state) {
        stagora::vis::CDib dib;
        benchmark::DoNotOptimize(dib.LoadAny(path));
    }
}
BENCHMARK(LoadPacked24)->Unit(benchmark::kMillisecond);

// The background picture in the desktop's colours at start.
void Recolour24(benchmark::State& state)
{
    stagora::vis::CDib source;
    source.CreateBlank(1024, 768);
    source.Lock(0);
    uint8_t* rows = source.MutableHeader() + 40;
    for (size_t i = 0; i < size_t(3072) * 768; ++i)
        rows[i] = uint8_t(i * 7 / 5);
    source.Unlock(false);
    stagora::vis::CDibRecolor recolor;
    for (auto _ : state) {
        state.PauseTiming();
        stagora::vis::CDib dib;
        // Recolor gets a pointer to the picture and can change it, so each round starts from a
        // fresh copy, made off the clock.
        dib.CopyFrom(source);
        state.ResumeTiming();
        benchmark::DoNotOptimize(recolor.Recolor(&dib));
    }
}
BENCHMARK(Recolour24)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Set before the application object, which picks its platform when constructed; the final 0
    // keeps a value the user has already set.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
