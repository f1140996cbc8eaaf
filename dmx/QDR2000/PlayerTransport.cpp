// The transport: recording, playback, pause and stop as state machines that
// the window's timer drives through Poll(), and the pass-through while idle.
#include "dmx/QDR2000/Player.h"

#include "dmx/QDR2000/ClipCodec.h"
#include "dmx/engine/FileUtil.h"
#include "dmx/engine/TextUtil.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

namespace stagora::qdr {

namespace {

// Also the delay before a looping clip starts over.
constexpr double kFramePeriod = 0.04;          // 25 frames a second
constexpr double kHighResolutionPeriod = 1.0 / 44;
// While a frame is far off, the elapsed time in the status bar still moves on.
constexpr double kLongestWait = 0.25;
// Record pressed where no DMX arrives: a clip of silence is no recording.
constexpr const char* kNoInterfaceText = "No DMX input to record: no DMX interface";
constexpr const char* kWaitingText = "No DMX input to record: waiting for a DMX signal";
constexpr const char* kNothingRecordedText = "No DMX input to record: nothing was recorded";
// Play pressed where the working clip gives nothing to play.
constexpr const char* kNoClipText = "No clip to play: there is no NIGHTCASE.QDZ";
constexpr const char* kEmptyClipText = "No clip to play: NIGHTCASE.QDZ holds no frame";

} // namespace

// For 33000 s the hours are 9 and the rest is 600 s. Adding 3600 makes FormatSeconds write an hour
// field in front of the rest, and substr(2) cuts that field off so that the real hours can take
// its place.
std::string TimeText(double seconds)
{
    // The console's time text, less its bound at the largest 16-bit count:
    // the player shows every time below 35000 s.
    if (std::isfinite(seconds) && seconds >= 32767.5 && seconds < 35000) {
        const long long n = RoundHalfEven(seconds);
        return std::to_string(n / 3600) + ":" + FormatSeconds(double(n % 3600 + 3600)).substr(2);
    }
    return FormatSeconds(seconds);
}

std::span<Long> Player::Levels(CheckedArray<Long, 1, kMaxFrameChannels>& buffer, Long channels)
{
    // The clamp keeps the span inside the buffer, whatever channel count a clip or the settings
    // gave.
    return {buffer.data(), std::size_t(std::clamp<Long>(channels, 0, kMaxFrameChannels))};
}

// Captures interface i into its own part of the buffer and returns that part, so that the caller
// can send it on. Interface 2 starts at level 513.
Long* Player::CaptureOne(int i, CheckedArray<Long, 1, kMaxFrameChannels>& buffer)
{
    Long* slice = buffer.at(Long(kInterfaceChannels * (i - 1) + 1));
    Long startCode = 0;
    Long count = CaptureCount[i];
    lib().DMXCAPTURE(Port[i], startCode, count, slice);
    CaptureCount[i] = count;
    return slice;
}

// Returns the number of levels received over all interfaces, with negative counts taken as 0. A
// result of 0 is how recording knows that no signal has arrived yet.
Long Player::CaptureInto(CheckedArray<Long, 1, kMaxFrameChannels>& buffer, bool passCardsThrough)
{
    Long received = 0;
    for (int i = 1; i <= FrameChannels / kInterfaceChannels && i <= kInterfaceCount && Port[i] != 0; ++i) {
        Long* slice = CaptureOne(i, buffer);
        received += std::max<Long>(CaptureCount[i], 0);
        if (passCardsThrough && IdentityType[i] == kTypeCard)
            ports_.driver.DMXSEND(Port[i], slice);
    }
    return received;
}

// ---- The buttons ----

void Player::PressButton(int index)
{
    // A button pressed before a looping clip starts over has the last word.
    if (machine_ == Machine::Restart)
        machine_ = Machine::None;
    view.AutoDetectItem.setEnabled(false);
    // With the timer off PlayTimerTick does nothing, so the pass-through cannot write into the
    // level buffers during recording or playback. Stop switches it on again.
    view.Timer1.setEnabled(false);
    view.LoopBox.setVisible(false);
    switch (index) {
    case 0:
        view.LoopBox.setVisible(true);
        view.Play.setEnabled(false);
        view.Record.setEnabled(false);
        CaptureLevels.clear();
        PlayBack();
        break;
    case 1:
        record();
        break;
    case 2:
        Pause();
        break;
    case 3:
        view.Timer1.setEnabled(true);
        // This only sets flags; the Poll() at the end brings the running machine to its end. A
        // recording sees StopFlag, while a playback sees PlayState 1, sends the frame it holds
        // without waiting and finishes.
        ReturnToIdle();
        CaptureInto(FrameLevels, false);
        break;
    default:
        break;
    }
    // A running recording or playback goes on as soon as the button is
    // handled, seeing the flags it set.
    Poll();
}

void Player::ReturnToIdle()
{
    StopFlag = 1;
    // EndPlayback has to read the loop box before it calls this method, because the choice is lost
    // here.
    view.LoopBox.setChecked(false);
    view.Play.setEnabled(true);
    view.Record.setEnabled(true);
    view.AutoDetectItem.setEnabled(true);
    PlayState = 1;
    Recording = false;
    Playing = false;
    view.Panel1.setCaption(" ");
}

void Player::Pause()
{
    if (Recording) {
        if (StopFlag == 0) {
            PauseStart = ports_.clock.secondsSinceMidnight();
            StopFlag = 1;
        } else {
            StopFlag = 0;
            RecordStart += ElapsedSeconds(PauseStart, ports_.clock.secondsSinceMidnight());
        }
    } else if (Playing) {
        // PlayState is 0 while playing, 1 when stopped and 2 when paused.
        if (PlayState == 0) {
            PauseStart = ports_.clock.monotonicSeconds();
            PlayState = 2;
        } else if (PlayState == 2) {
            PlayState = 0;
            // Moving the start by the length of the pause keeps the due times valid: a start at
            // 100 s with a pause of 4 s becomes 104 s, and the elapsed time goes on where it
            // stopped.
            playStart_ += ports_.clock.monotonicSeconds() - PauseStart;
        }
    }
}

void Player::SpeedChanged(int value)
{
    // At 50 percent the factor is 2, so a frame recorded at 3 s is due at 6 s. The Poll() below
    // lets a waiting frame see the change at once.
    PlaySpeedFactor = 100.0 / value;
    view.SpeedFrame.setCaption("Playback Speed " + StrForm(value) + " %");
    Poll();
}

// ---- The machines ----

void Player::Poll()
{
    switch (machine_) {
    case Machine::Recording:
        // The stop is looked at before the tick, so no further frame is recorded once StopFlag is
        // set.
        if (StopFlag == 1)
            EndRecording();
        else if (ports_.clock.monotonicSeconds() >= tickDue_)
            RecordTick();
        break;
    case Machine::Playing:
        PlaybackStep();
        break;
    case Machine::Restart:
        if (ports_.clock.monotonicSeconds() >= tickDue_) {
            // Cleared first, because the button press sets the machine anew and itself ends in a
            // Poll().
            machine_ = Machine::None;
            PressButton(0);
        }
        break;
    case Machine::None:
        break;
    }
}

// Tells the caller how long it may wait before the next Poll(): 0 means at once, and -1 that no
// machine is running.
double Player::SecondsUntilPoll() const
{
    const double now = ports_.clock.monotonicSeconds();
    switch (machine_) {
    case Machine::Recording:
        return StopFlag == 1 ? 0 : std::max(0.0, tickDue_ - now);
    case Machine::Restart:
        return std::max(0.0, tickDue_ - now);
    case Machine::Playing:
        if (PlayState == 2 || !framePending_)
            return PlayState == 2 ? kLongestWait : 0;
        // A frame due in 3 s gives 0.25, and one already overdue gives 0.
        return std::clamp(playStart_ + due_ - now, 0.0, kLongestWait);
    case Machine::None:
        break;
    }
    return -1;
}

// ---- Recording ----

void Player::record()
{
    if (InterfaceRevision < 4) {
        view.Panel1.setCaption(kNoInterfaceText);
        return;
    }
    // Counted anew because an earlier playback may have set FrameChannels to the width of its
    // clip.
    CountInterfaces();
    if (FrameChannels == 0) {
        view.Panel1.setCaption(kNoInterfaceText);
        return;
    }
    MaskBytes = FrameChannels / 8;
    period_ = HighResolution == 1 ? kHighResolutionPeriod : kFramePeriod;
    view.Play.setEnabled(false);
    view.Record.setEnabled(false);
    StopFlag = 0;
    LastInputCount = 0;
    Recording = true;
    // The clip counts as closed until input arrives; RecordTick keeps trying until then, and a
    // stop in that time leaves the old clip alone.
    clipOpen_ = false;
    machine_ = Machine::Recording;
    tickDue_ = ports_.clock.monotonicSeconds();
    // Until a frame arrives the working clip stays as it is.
    if (CaptureInto(CaptureLevels, false) > 0)
        BeginClip();
    else
        view.Panel1.setCaption(kWaitingText);
}

// Expects the first frame in CaptureLevels. It replaces the working clip and writes the header and
// that frame, against which RecordTick compares the next one.
void Player::BeginClip()
{
    const std::string path = WorkingClipPath();
    std::error_code ec;
    // The error code form does not throw when there is no old clip to remove.
    std::filesystem::remove(path, ec);
    clipOut_.open(path, std::ios::binary | std::ios::trunc);
    clipOpen_ = true;
    RecordStart = ports_.clock.secondsSinceMidnight();
    ClipKB = 0;
    view.SizeLabel.setCaption(path + " 0 Kb");

    std::string bytes;
    WriteClipHeader(bytes, FrameChannels);
    lastFrameTime_ = ElapsedSeconds(RecordStart, ports_.clock.secondsSinceMidnight());
    WriteFirstFrameRecord(bytes, Levels(CaptureLevels, FrameChannels), lastFrameTime_);
    clipOut_.write(bytes.data(), std::streamsize(bytes.size()));
    latestIsCapture_ = true;
}

void Player::RecordTick()
{
    const double tickStart = ports_.clock.monotonicSeconds();
    if (!clipOpen_) {
        if (CaptureInto(CaptureLevels, false) > 0)
            BeginClip();
        else
            view.Panel1.setCaption(kWaitingText);
        // Counted from the start of the tick, so the time spent capturing does not lengthen the
        // period.
        tickDue_ = tickStart + period_;
        return;
    }
    // The two buffers take turns as the last frame and the new one, which saves copying a frame on
    // each tick.
    auto& latest = latestIsCapture_ ? CaptureLevels : FrameLevels;
    auto& fresh = latestIsCapture_ ? FrameLevels : CaptureLevels;
    CaptureInto(fresh, true);

    Long received = 0;
    for (int i = 1; i <= kInterfaceCount; ++i)
        received += CaptureCount[i];
    if (received != LastInputCount) {
        view.Panel5.setCaption("SLV" + StrForm(received));
        LastInputCount = received;
    }

    const double time = ElapsedSeconds(RecordStart, ports_.clock.secondsSinceMidnight());
    std::string bytes;
    const FrameRecordCounts counts =
        WriteFrameRecord(bytes, Levels(fresh, FrameChannels), Levels(latest, FrameChannels), time);
    // A frame without changes writes nothing; the time stored with the next record covers the gap.
    if (counts.changes > 0) {
        clipOut_.write(bytes.data(), std::streamsize(bytes.size()));
        if (IdentityType[1] == kTypeCard)
            SendFrame();
        // During recording this is a sum of changes and mask bytes, not of kilobytes: 10 changes
        // with 64 mask bytes add 74. It is divided by 1024 only for the label.
        ClipKB += counts.changes + counts.maskBytes;
        view.SizeLabel.setCaption(WorkingClipPath() + " " + std::to_string(RoundHalfEven(ClipKB / 1024.0)) + " KB");
        lastFrameTime_ = time;
    }
    // Swapped even if nothing was written, so that the next tick compares with the frame just
    // captured.
    latestIsCapture_ = !latestIsCapture_;
    view.Panel1.setCaption("Recording DMX Line:  " + TimeText(lastFrameTime_));
    tickDue_ = tickStart + period_;
}

void Player::EndRecording()
{
    machine_ = Machine::None;
    if (!clipOpen_) {
        view.Panel1.setCaption(kNothingRecordedText);
        return;
    }
    clipOpen_ = false;
    // Closing writes out what is still buffered, so it has to come before the file size is read.
    clipOut_.close();
    std::error_code ec;
    const auto length = std::filesystem::file_size(WorkingClipPath(), ec);
    // From here on ClipKB holds units of 1000 bytes: 12600 bytes give 13, and a size that cannot
    // be read gives 0.
    ClipKB = Long(RoundHalfEven(ec ? 0.0 : double(length) / 1000));
    view.SizeLabel.setCaption(ClipSizeText(WorkingClipPath()));
}

// ---- Playback ----

void Player::PlayBack()
{
    // Reset before anything can fail, since EndPlayback starts a loop only when this is above 0;
    // an old count could restart a missing clip.
    framesSent_ = 0;
    const std::string path = WorkingClipPath();
    if (!FileExists(path)) {
        // EndPlayback blanks the caption, so the message has to be set after it.
        EndPlayback();
        view.Panel1.setCaption(kNoClipText);
        return;
    }
    SetDriveMode();
    StopFlag = 1;
    Playing = true;
    PlayState = 0;
    if (FirstPlayDone == 0) {
        FrameLevels.clear();
        SendFrame();
        FirstPlayDone = 1;
    }
    view.Panel1.setCaption("PlayBack NIGHTCASE.QDZ ");
    if (!reader_.open(path)) {
        EndPlayback();
        view.Panel1.setCaption(kEmptyClipText);
        return;
    }
    playDuration_ = reader_.duration();
    const int n = reader_.channels();
    // SendFrame divides by the channels of one interface, so a clip of 100 channels would reach
    // none without this lower bound.
    FrameChannels = std::max(n, kInterfaceChannels);
    MaskBytes = n / 8;
    view.Panel5.setCaption(IdentityType[1] < 2 ? std::string("MST OFF") : "MST" + StrForm(n));
    playStart_ = ports_.clock.monotonicSeconds();
    RecordStart = ports_.clock.secondsSinceMidnight();
    if (LoopAtEnd == 1)
        view.LoopBox.setChecked(true);
    framePending_ = false;
    machine_ = Machine::Playing;
    PlaybackStep();
}

// Sends the frames that are due and returns at the first one that is not. After a late call the
// loop catches up by sending several frames in one pass.
void Player::PlaybackStep()
{
    while (machine_ == Machine::Playing) {
        // Paused: the frame read stays until the pause ends.
        if (PlayState == 2)
            return;
        if (!framePending_) {
            const auto t = reader_.next(Levels(FrameLevels, kMaxFrameChannels));
            if (!t) {
                EndPlayback();
                if (framesSent_ == 0)
                    view.Panel1.setCaption(kEmptyClipText);
                return;
            }
            framePending_ = true;
            frameWaited_ = false;
            due_ = *t * PlaySpeedFactor;
            // Kept to notice a change of speed: a waiting frame whose factor no longer matches is
            // sent at once, and the next one gets its due time from the new factor.
            notedFactor_ = PlaySpeedFactor;
        }
        const double elapsed = ports_.clock.monotonicSeconds() - playStart_;
        const std::string text = "PlayBack " + TimeText(elapsed) + " / " + TimeText(playDuration_ * PlaySpeedFactor);
        if (elapsed < due_ && PlayState != 1 && PlaySpeedFactor == notedFactor_) {
            view.Panel1.setCaption(text);
            frameWaited_ = true;
            return;
        }
        // A frame that waited has already had its caption set above.
        if (!frameWaited_)
            view.Panel1.setCaption(text);
        SendFrame();
        framePending_ = false;
        ++framesSent_;
        if (PlayState == 1 || reader_.atEnd()) {
            EndPlayback();
            return;
        }
    }
}

void Player::EndPlayback()
{
    reader_.close();
    framePending_ = false;
    machine_ = Machine::None;
    // Read before ReturnToIdle clears the box, then set again below so that the next round loops
    // as well.
    const bool loop = view.LoopBox.checked();
    ReturnToIdle();
    // The clip starts over from the timer, never from inside this pass; a
    // clip that played nothing does not start over.
    if (loop && framesSent_ > 0) {
        view.LoopBox.setChecked(true);
        machine_ = Machine::Restart;
        tickDue_ = ports_.clock.monotonicSeconds() + kFramePeriod;
    }
}

// ---- Idle ----

void Player::PlayTimerTick()
{
    if (!view.Timer1.enabled())
        return;
    // Idle pass-through for cards only: the input of each is captured into its part of FrameLevels
    // and sent out on the same port.
    for (int i = 1; i <= FrameChannels / kInterfaceChannels && i <= kInterfaceCount; ++i)
        if (IdentityType[i] == kTypeCard && Port[i] != 0)
            ports_.driver.DMXSEND(Port[i], CaptureOne(i, FrameLevels));
}

void Player::Shutdown()
{
    // A recording still running is ended properly, so that its file is closed and its size shown
    // before the driver goes.
    if (machine_ == Machine::Recording)
        EndRecording();
    reader_.close();
    machine_ = Machine::None;
    CloseDriver();
}

} // namespace stagora::qdr
