// A MIDI helper program: MIDI in from its own virtual port and from a port
// named by "--port NAME" (or STAGORA_MIDI_IN), each message put into the
// console's MIDI inbox, the last one shown in its monitor window.
// Built twice: OVLMidi (the data stream) and OVLMtc (time code).

#include "platform/exitsignals/ExitSignals.h"
#include "dmx/common/ui/WindowRules.h"
#include "dmx/engine/FileUtil.h"
#include "dmx/media/helpers/MidiHelper.h"
#include "platform/cli/HelpOption.h"
#include "platform/midi/MidiIn.h"
#include "platform/midi/MidiOut.h"
#include "platform/winmsg/Hub.h"
#include "platform/winmsg/QtPump.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

using namespace stagora;

namespace {

#if STAGORA_TIME_CODE_HELPER
constexpr MidiHelper::Kind kKind = MidiHelper::Kind::TimeCode;
constexpr const char* kName = "OVLMtc";
#else
constexpr MidiHelper::Kind kKind = MidiHelper::Kind::Midi;
constexpr const char* kName = "OVLMidi";
#endif

constexpr int kLostCheckMs = 500;

std::string SourceOption(int argc, char** argv)
{
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--port") == 0)
            return argv[i + 1];
    const char* env = std::getenv("STAGORA_MIDI_IN");
    return env ? env : "";
}

} // namespace

int main(int argc, char** argv)
{
    ExitSignals::HoldFromStart();
    if (stagora::cli::AnswerHelp(argc, argv, std::string("usage: ") + kName + " [--port NAME]"))
        return 0;
    // Started by a console without a display, the helper has none either.
    if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    stagora::InstallWindowRules();
    // Ended from outside (logout, kill, Ctrl+C), it closes as on the
    // console's close message; heard before its window can be found.
    ExitSignals exitSignals;
    const std::string source = SourceOption(argc, argv);

    winmsg::Hub hub;
    winmsg::QtPump pump(hub);
    // The monitor window is made once the input listens (below).
    std::optional<MidiHelper> helper;

    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* last = new QLabel(QStringLiteral("Waiting for MIDI"), &window);
    last->setMinimumWidth(260);
    layout->addWidget(last);
    QObject::connect(&exitSignals, &ExitSignals::received, &window, [&window](int) { window.close(); });

    std::string error;
    const bool jackBefore = midi::JackServerRuns();
    auto input = midi::Input::Open(
        kName, source, kKind == MidiHelper::Kind::TimeCode,
        [&](const std::vector<std::uint8_t>& bytes) {
            // The message layer is used from the window thread only.
            QMetaObject::invokeMethod(
                last,
                [&helper, last, bytes] {
                    if (!helper)
                        return;
                    bool delivered = false;
                    const std::string text = helper->Receive(bytes, &delivered);
                    if (!text.empty())
                        last->setText(QString::fromStdString(text) +
                                      (delivered ? QString() : QStringLiteral("  (no console)")));
                },
                Qt::QueuedConnection);
        },
        error);
    // Under JACK a helper without its input only stands in the way: the
    // console starts a new one at its next apply once this one has ended.
    if (!input && (jackBefore || midi::JackServerRuns())) {
        std::fprintf(stderr, "%s: no MIDI input under JACK, ending: %s\n", kName, error.c_str());
        return 1;
    }
    if (!input) {
        last->setText(QStringLiteral("No MIDI input: ") + QString::fromStdString(error));
        std::fprintf(stderr, "%s: no MIDI input: %s\n", kName, error.c_str());
    }
    // Only now is the helper found by its monitor window: whoever waits for
    // the window (the console, a test) may send at once and nothing is
    // lost to an input still opening, which takes long on a busy machine.
    helper.emplace(kKind, hub, WindowsFolderFromEnvironment());
    if (helper->window() == 0)
        std::fprintf(stderr, "%s: the message layer did not start: %s\n", kName, hub.error().c_str());
    window.setWindowTitle(helper->title());
    helper->onClose = [&window] { window.close(); };
    // The sound server went away under the input (JACK stopped or
    // restarted): end, so that the console's next apply starts a helper
    // that reaches the server again. Said, and a failure: no more MIDI
    // comes in, and whoever started it learns why.
    bool lost = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &window, [&input, &window, &lost, &watch] {
        if (!input || !input->lost())
            return;
        watch.stop();
        lost = true;
        std::fprintf(stderr, "%s: the JACK server went away: no more MIDI input, ending\n", kName);
        window.close();
    });
    watch.start(kLostCheckMs);
    window.show();
    const int status = app.exec();
    return lost ? 1 : status;
}
