#include "dmx/Durareza/Virarede.h"

#include "dmx/engine/FileUtil.h"
#include "dmx/showfile/HandOffIni.h"
#include "dmx/showfile/HandOffValues.h"
#include "platform/winmsg/Messages.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace stagora {

namespace {

constexpr const char* kApplicationTitle = "Virarede";
constexpr int kMaxGain = 50;

struct BandDefaults {
    int gain, triggerLevel;
};
// By band index: Bass, Medium, Treble, Sub Bass.
constexpr std::array<BandDefaults, kBandCount> kBandDefaults{{{10, 20}, {10, 20}, {11, 20}, {1, 50}}};

std::string Num(int v) { return std::to_string(v); }

} // namespace

Virarede::Virarede(ViraredePorts ports, ViraredeFolders folders)
    : ports_(ports), folders_(std::move(folders)), bandRecord_(ports.prompts, kApplicationTitle)
{
    Log = [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
    for (int band = 0; band < kBandCount; ++band) {
        HScroll2[band] = SliderControl(1, kMaxGain, kBandDefaults[band].gain);
        Hscroll3[band] = SliderControl(0, 100, kBandDefaults[band].triggerLevel);
        Check2[band] = SliderControl(0, 1, 0);
        Check2[band].onChange = [this, band](int v) { AutoGain[band] = std::int16_t(v); };
    }
    for (int k = 1; k <= kBarCount; ++k) {
        Check1[k] = SliderControl(0, 1, 0);
        Command1Colour[k] = Command2Colour[k] = Command3Colour[k] = kButtonFace;
    }
}

std::vector<int> Virarede::BarsOfBand(int band)
{
    if (band == kSubBassBand)
        return {1};
    if (band < 0 || band > 2)
        return {};
    const int first = 2 + 3 * band;
    return {first, first + 1, first + 2};
}

int Virarede::BandOfBar(int k) { return k == 1 ? kSubBassBand : (k - 2) / 3; }

// ---- Start-up, console link, closing ----

void Virarede::StartVirarede()
{
    bandRecord_.CreateSharedMemory(kBandRecordName, kBandRecordSize);
    OpenIni();
    std::vector<std::string> args{"-s"};
    if (!SoundFile.empty())
        args.insert(args.end(), {"--input", SoundFile});
    ports_.capture.Start(JoinPath(folders_.executable, "Bandtrap"), args, folders_.executable);
    LoadViraredeIni();
}

Virarede::Arguments Virarede::ReadArguments(const std::vector<std::string>& args)
{
    Arguments out;
    const auto wrong = [](std::string problem) { return Arguments{{}, std::move(problem)}; };
    bool haveInput = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] != "--input")
            return wrong("unknown argument " + args[i]);
        if (haveInput)
            return wrong("--input is given twice");
        if (i + 1 == args.size())
            return wrong("--input needs a WAV file after it");
        const std::string& file = args[++i];
        if (file.empty())
            return wrong("--input is given an empty file name");
        haveInput = true;
        // The capture program starts in its own folder: a path relative to
        // ours would name another file there.
        std::error_code error;
        const auto absolute = std::filesystem::absolute(file, error);
        out.soundFile = error ? file : absolute.string();
    }
    return out;
}

std::string Virarede::WindowsDirectory() const { return FolderForText(folders_.windows); }

// A handle from the file is a way into another program: it is taken only
// when it names a console's inbox of this user; anything else counts as no
// console, so the once-a-second look goes on.
void Virarede::TakeInbox(long handle)
{
    ConsoleHandle = handle != 0 && ports_.link.IsConsoleInbox(handle) ? handle : 0;
}

void Virarede::OpenIni()
{
    // Only a console on the analyser's own program folder is its console.
    const HandOffValues v = ReadHandOffValues(WindowsDirectory());
    if (v.found && v.hasInbox)
        TakeInbox(InboxOnFolder(v, folders_.program));
}

void Virarede::ReadConsoleHandle()
{
    // A console that has ended (or restarted under a new inbox) is let go,
    // so that the file is read for the one that runs now.
    if (ConsoleHandle != 0 && !ports_.link.IsConsoleInbox(ConsoleHandle))
        LoseConsole();
    if (ConsoleHandle == 0)
        OpenIni();
}

void Virarede::LoseConsole()
{
    ConsoleHandle = 0;
    consoleBehind_ = false;
    if (Log)
        Log("Virarede: the console has ended; the bars trigger the next console that starts");
}

bool Virarede::PostToServer(std::uint32_t msg)
{
    return ServerHandle > 0 && ports_.link.PostToCapture(ServerHandle, msg);
}

// Closes the capture program this analyser started, and no other: by its
// window when the record names that one, else by its process (it has not
// written its handle yet, or another one wrote over it). Left running, it
// would keep the sound input and go on writing bars the next analyser reads.
void Virarede::CloseCaptureProgram()
{
    std::array<std::uint8_t, kBandRecordSize> record{};
    bandRecord_.GetExternalMap(record.data(), record.size(), MapReport::Silent);
    takeServerHandle(record.data());
    const long own = ports_.capture.Id();
    if (own == 0)
        return;
    if (ServerHandle > 0 && ports_.link.CaptureOwner(ServerHandle) == own && PostToServer(winmsg::WM_CLOSE))
        return;
    ports_.capture.End();
}

void Virarede::ToggleTriggering()
{
    if (TriggeringCaption != kStopTriggeringCaption) {
        OpenIni();
        PostToServer(BandtrapStart);
        TriggeringCaption = kStopTriggeringCaption;
        TriggeringColour = kGreen;
        PauseTrigger = 0;
    } else {
        PostToServer(BandtrapStop);
        TriggeringCaption = kStartTriggeringCaption;
        TriggeringColour = kRed;
        PauseTrigger = 1;
    }
}

void Virarede::CloseVirarede()
{
    SaveViraredeIni();
    // No bar drives its group any more.
    for (int k = 1; k <= kBarCount; ++k)
        Rearm(k);
    CloseCaptureProgram();
    bandRecord_.DestroySharedMemory();
    consoleBehind_ = false;
    const auto post = [this](const LineOutbox::Line& line) { return PostLine(line); };
    DeliverWithin(
        ExitDeliveryMs,
        [&] { return outbox_.flush(post) && (ConsoleHandle <= 0 || ports_.link.Unread(ConsoleHandle) == 0); },
        [this](int wait) { ports_.link.Pump(wait); });
    // What the console's socket holds reaches it; a line half written goes with the analyser.
    const std::size_t lost = outbox_.waiting() + (ConsoleHandle > 0 && ports_.link.PartlySent(ConsoleHandle) ? 1 : 0);
    if (lost > 0 && Log)
        Log(NotDeliveredLine("Virarede", lost));
}

// ---- Triggering ----

void Virarede::Send(const std::string& text, const std::string& replaces)
{
    if (ConsoleHandle <= 0)
        return;
    const auto post = [this](const LineOutbox::Line& line) { return PostLine(line); };
    if (replaces.empty())
        outbox_.post({text}, post);
    else
        outbox_.post({text}, post, [&replaces](const LineOutbox::Line& waiting) {
            return waiting.text.compare(0, replaces.size(), replaces) == 0;
        });
}

PostOutcome Virarede::PostLine(const LineOutbox::Line& line)
{
    if (ConsoleHandle <= 0)
        return PostOutcome::Gone;
    if (consoleBehind_)
        return PostOutcome::Busy;
    Delivery sent = ports_.link.SendToConsole(ConsoleHandle, line.text);
    if (sent == Delivery::Refused) {
        // The console has gone: the line goes to the one the file names
        // now (a console already restarted), else it is let go.
        LoseConsole();
        OpenIni();
        if (ConsoleHandle > 0)
            sent = ports_.link.SendToConsole(ConsoleHandle, line.text);
    }
    switch (sent) {
    case Delivery::Sent: return PostOutcome::Taken;
    case Delivery::Busy: return PostOutcome::Busy;
    case Delivery::Refused: break;
    }
    return PostOutcome::Gone;
}

void Virarede::AutoGainStep(int band, int level)
{
    SliderControl& gain = HScroll2[band];
    const int g = gain.value();
    // The Sub Bass gain rises into the scroll bar's refusal at the top and
    // stays there; the other bands step back down from the top.
    const bool rise = band == kSubBassBand ? level < g : level < g && g < kMaxGain;
    if (rise)
        gain.setValue(g + 1);
    else if (g > 1)
        gain.setValue(g - 1);
}

void Virarede::takeServerHandle(const std::uint8_t* record)
{
    if (record[kCaptureHandleHighByte] < 128)
        ServerHandle = std::int16_t(record[kCaptureHandleHighByte] * 256 + record[kCaptureHandleLowByte]);
}

// A group follows its bar only while the bar is up: it goes dark once as
// the bar falls (between beats, when the sound stops or the bar is muted),
// not on every quiet tick.
void Virarede::Rearm(int k)
{
    if (groupLit_[std::size_t(k)])
        SendGroupDark(k);
    Triggered[k] = 0;
}

void Virarede::SendGroupDark(int k)
{
    Send("Group" + Num(k) + " 0", "Group" + Num(k) + " ");
    groupLit_[std::size_t(k)] = false;
}

void Virarede::TriggerFromBands()
{
    // A console still reading the last ticks' lines gets this tick's behind
    // them, not in its socket: there a stall would pile up levels it would
    // replay long after the sound moved on.
    consoleBehind_ = ConsoleHandle > 0 && ports_.link.Unread(ConsoleHandle) > 0;
    outbox_.flush([this](const LineOutbox::Line& line) { return PostLine(line); });
    std::array<std::uint8_t, kBandRecordSize> record{};
    // A failed block was reported when it was created; the tick reads zeros.
    bandRecord_.GetExternalMap(record.data(), record.size(), MapReport::Silent);
    takeServerHandle(record.data());

    for (const int band : kBandOrder) {
        const int trigger = Hscroll3[band].value();
        for (const int k : BarsOfBand(band)) {
            const bool muted = Check1[k].value() == 1;
            const int raw = PauseTrigger == 1 || muted ? 0 : record[std::size_t(RecordByteOfBar(k))];
            const int level = raw * HScroll2[band].value() / 4;
            BarHeight[k] = std::min(level, 100);
            if (AutoGain[band] == 1)
                AutoGainStep(band, level);
            if (level <= trigger) {
                Rearm(k);
                continue;
            }
            if (ConsoleHandle > 0 && !muted) {
                const bool rising = Triggered[k] != 1;
                switch (TriggerTo[k]) {
                case kTargetGroup:
                    // The console reads 101 to 104 as step codes, not levels.
                    Send("Group" + Num(k) + " " + Num(std::min(level, 100)), "Group" + Num(k) + " ");
                    groupLit_[std::size_t(k)] = true;
                    break;
                case kTargetCue:
                    if (rising)
                        Send("Cue " + Num(k));
                    break;
                case kTargetChaser:
                    if (rising && BarTakesChaser(k))
                        Send("Chaser" + Num(k) + " step");
                    break;
                case kTargetCrossfade:
                    if (rising && k == 1)
                        Send("CFD");
                    break;
                default:
                    break;
                }
            }
            Triggered[k] = 1;
        }
    }
}

void Virarede::ColourBar(int k, const Rgb& group, const Rgb& cue, const Rgb& chaser)
{
    Command1Colour[k] = group;
    Command2Colour[k] = cue;
    Command3Colour[k] = chaser;
    if (k == 1)
        Command4Colour = kWhite;
}

void Virarede::SelectGroup(int k)
{
    if (k < 1 || k > kBarCount)
        return;
    if (BarTakesChaser(k))
        Send("Chaser" + Num(k) + " off");
    TriggerTo[k] = kTargetGroup;
    ColourBar(k, kMagenta, kWhite, kWhite);
}

void Virarede::SelectCue(int k)
{
    if (k < 1 || k > kBarCount)
        return;
    TriggerTo[k] = kTargetCue;
    SendGroupDark(k);
    if (BarTakesChaser(k))
        Send("Chaser" + Num(k) + " off");
    ColourBar(k, kWhite, kYellow, kWhite);
}

void Virarede::SelectChaser(int k)
{
    if (!BarTakesChaser(k))
        return;
    TriggerTo[k] = kTargetChaser;
    SendGroupDark(k);
    if (Check1[k].value() != 1)
        Send("Chaser" + Num(k) + " on");
    ColourBar(k, kWhite, kWhite, kBlue);
}

void Virarede::SelectCrossfade()
{
    TriggerTo[1] = kTargetCrossfade;
    Send("CFD");
    Command4Colour = kRed;
    Command1Colour[1] = Command2Colour[1] = Command3Colour[1] = kWhite;
}

void Virarede::ChooseGlobal(int option)
{
    if (option < 0 || option > 2)
        return;
    GlobalChoice = option;
    const int last = option == 2 ? kLastChaserBar : kBarCount;
    for (int k = 1; k <= last; ++k) {
        if (option == 0)
            SelectGroup(k);
        else if (option == 1)
            SelectCue(k);
        else
            SelectChaser(k);
    }
}

} // namespace stagora
