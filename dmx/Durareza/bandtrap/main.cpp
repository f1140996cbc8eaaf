// The band-capture program: analyses the default sound input (or a WAV
// file, in real time) into ten bars in the shared band record that the
// analyser reads, and follows the analyser's start, stop and close.
//   Bandtrap [-s] [--input FILE.wav]     -s: no window

#include "dmx/Durareza/BandRecord.h"
#include "dmx/Durareza/bandtrap/BandtrapCore.h"
#include "dmx/Durareza/bandtrap/BandtrapWindow.h"
#include "dmx/Durareza/bandtrap/QtAudioInput.h"
#include "dmx/Durareza/bandtrap/SoundSource.h"
#include "dmx/common/ui/WindowRules.h"
#include "platform/exitsignals/ExitSignals.h"
#include "dmx/engine/FileUtil.h"
#include "dmx/engine/NumberLocale.h"
#include "dmx/engine/SystemClock.h"
#include "platform/cli/HelpOption.h"
#include "platform/winmsg/Hub.h"
#include "platform/winmsg/QtPump.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

using namespace stagora;
using namespace stagora::bandtrap;

namespace {

constexpr const char* kUsage = "usage: Bandtrap [-s] [--input FILE.wav]";

int RunBandtrap(int argc, char** argv)
{
    if (stagora::cli::AnswerHelp(argc, argv, kUsage))
        return 0;
    bool silent = false;
    std::optional<std::string> input;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-s") == 0) {
            silent = true;
        } else if (std::strcmp(argv[i], "--input") == 0 && i + 1 < argc) {
            input = argv[++i];
        } else {
            std::fprintf(stderr, "%s\n", kUsage);
            return 2;
        }
    }
    // Without a window there is no need for a display.
    std::unique_ptr<QCoreApplication> app =
        silent ? std::make_unique<QCoreApplication>(argc, argv) : std::make_unique<QApplication>(argc, argv);
    stagora::InstallWindowRules();
    stagora::KeepNumbersInCLocale();
    // Ended from outside (logout, kill, Ctrl+C), it closes as the analyser's
    // close does: the record cleared and let go, the sound input released.
    ExitSignals exitSignals;
    QObject::connect(&exitSignals, &ExitSignals::received, app.get(), [] { QCoreApplication::quit(); });

    BandtrapCore core;
    if (!core.recordOpen()) {
        std::fprintf(stderr, "Bandtrap: the band record cannot be opened\n");
        return 1;
    }
    SystemClock clock;
    std::unique_ptr<SoundSource> source;
    WavPlayback* playback = nullptr; // the source, when a file plays
    if (input) {
        std::string why;
        auto wav = WavStream::Open(*input, &why);
        if (!wav) {
            std::fprintf(stderr, "Bandtrap: the sound file %s %s\n", input->c_str(), why.c_str());
            return 1;
        }
        auto file = std::make_unique<WavPlayback>(std::move(wav), clock);
        playback = file.get();
        source = std::move(file);
    } else {
        auto sound = std::make_unique<QtAudioInput>();
        if (!sound->ok())
            std::fprintf(stderr, "Bandtrap: no sound input; the bars stay at 0\n");
        source = std::move(sound);
    }
    if (source->sampleRate() > 0)
        core.SetSampleRate(source->sampleRate());

    winmsg::Hub hub;
    winmsg::QtPump pump(hub);
    const winmsg::Handle window = hub.createWindow(kBandtrapClass, "Bandtrap", [&core](const winmsg::Message& m) {
        if (m.msg == BandtrapStart)
            core.Start();
        else if (m.msg == BandtrapStop)
            core.Stop();
        else if (m.msg == winmsg::WM_CLOSE)
            QCoreApplication::quit();
        return 0;
    });
    if (window == 0)
        std::fprintf(stderr, "Bandtrap: no message window (%s); start and stop cannot reach it\n",
                     hub.error().c_str());
    core.SetWindowHandle(window);

    std::unique_ptr<BandtrapWindow> view;
    if (!silent) {
        view = std::make_unique<BandtrapWindow>(core);
        view->show();
    }
    std::vector<float> samples;
    double skippedSaid = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        samples.clear();
        source->Take(samples);
        const int channels = std::max(1, source->channels());
        core.Feed(samples.data(), samples.size() / std::size_t(channels), channels);
        // Sound the bars never showed: say so.
        if (playback && playback->skippedSeconds() > skippedSaid) {
            std::fprintf(stderr, "Bandtrap: held up, %.2f s of the sound file were skipped\n",
                         playback->skippedSeconds() - skippedSaid);
            skippedSaid = playback->skippedSeconds();
        }
        if (view)
            view->update();
    });
    tick.start(20);
    return app->exec();
}

} // namespace

int main(int argc, char** argv)
{
    ExitSignals::HoldFromStart();
    const int code = RunBandtrap(argc, argv);
    // By now the record is cleared and every object of ours is gone. The
    // sound system's client thread may still be dispatching a server event
    // when the multimedia library's static teardown frees its context (an
    // abort at exit, seen after a live input closed): end without that
    // teardown.
    std::fflush(nullptr);
    std::_Exit(code);
}
