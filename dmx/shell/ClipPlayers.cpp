#include "dmx/shell/ClipPlayers.h"

#include "dmx/QDR2000/ClipCodec.h"
#include "dmx/QDR2000/TextClip.h"
#include "dmx/engine/FileUtil.h"
#include "dmx/engine/Output.h"
#include "dmx/engine/SettingsFields.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/StatusPanels.h"
#include "dmx/engine/StepHold.h"
#include "dmx/engine/TextUtil.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <optional>

namespace stagora {

// One clip being played: it reads a frame into the output layer, says when
// it is due, and knows whether the clip has more.
class ClipPlayers::Player {
public:
    virtual ~Player() = default;
    // Reads the next frame into the output layer; false at the end of the clip.
    virtual bool readFrame(ShowMemory& mem) = 0;
    virtual bool atEnd() = 0;
    virtual std::string statusText(double elapsed) const = 0;
    // What the console gets back when the clip is over.
    virtual void finish(ShowMemory&) {}
    // A text clip also stops on "ESC" in the command inbox.
    virtual bool watchesInbox() const { return false; }

    double start = 0;     // monotonic seconds when the first frame was read
    double due = 0;       // the current frame's time stamp
    bool haveFrame = false;
};

namespace {

class CompressedPlayer final : public ClipPlayers::Player {
public:
    CompressedPlayer(std::string path, long channelsBefore) : path_(std::move(path)), channelsBefore_(channelsBefore) {}

    bool open(ShowMemory& mem)
    {
        if (!reader_.open(path_))
            return false;
        levels_.assign(std::size_t(reader_.channels()), 0);
        total_ = FormatSeconds(reader_.duration());
        SetUnderSendLock(mem, mem.ChannelCount, reader_.channels());
        return true;
    }

    bool readFrame(ShowMemory& mem) override
    {
        // Channels whose bit is clear keep the level the output has now. The
        // step thread fades the same layer: the frame is read beside it and
        // goes in whole under the send lock.
        {
            const std::lock_guard lock(mem.OutputLock);
            for (std::size_t i = 0; i < levels_.size(); ++i)
                levels_[i] = mem.OutputLayer[long(i) + 1];
        }
        const auto time = reader_.next(levels_);
        if (!time)
            return false;
        {
            const std::lock_guard lock(mem.OutputLock);
            for (std::size_t i = 0; i < levels_.size(); ++i)
                mem.OutputLayer[long(i) + 1] = levels_[i];
        }
        due = *time;
        return true;
    }

    bool atEnd() override { return reader_.atEnd(); }

    std::string statusText(double elapsed) const override
    {
        return "PlayBack " + path_ + "  " + FormatSeconds(elapsed) + " / " + total_;
    }

    // The console keeps its own channel count once the clip is over.
    void finish(ShowMemory& mem) override { SetUnderSendLock(mem, mem.ChannelCount, channelsBefore_); }

private:
    std::string path_;
    long channelsBefore_;
    ClipReader reader_;
    std::vector<std::int32_t> levels_;
    std::string total_;
};

class TextPlayer final : public ClipPlayers::Player {
public:
    explicit TextPlayer(std::string text) : text_(std::move(text)), items_(text_)
    {
        // The total time is the number in the last twelve characters.
        std::string tail = text_.size() > 12 ? text_.substr(text_.size() - 13, 12) : text_;
        std::erase_if(tail, [](char c) { return c == ',' || c == '\'' || c == '"'; });
        // The tail spans the last line ends: they separate like blanks.
        std::replace_if(tail.begin(), tail.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
        total_ = LeadingNumber(tail);
    }

    bool readFrame(ShowMemory& mem) override
    {
        if (items_.atEnd())
            return false;
        for (long c = 1; c <= mem.ChannelCount; ++c) {
            if (const auto item = items_.next()) {
                // A damaged level leaves the channel as it was.
                if (const auto level = ReadWholeNumber(*item, 0, 255))
                    mem.DmxInputLevels[c] = Integer(*level);
            }
        }
        {
            // The step thread fades the same layer.
            const std::lock_guard lock(mem.OutputLock);
            for (long c = 1; c <= mem.ChannelCount; ++c)
                mem.OutputLayer[c] = mem.DmxInputLevels[c];
        }
        items_.next(); // the frame's filler field
        if (const auto stamp = items_.next()) {
            bool found = false;
            const double t = LeadingNumber(*stamp, &found);
            if (found && std::isfinite(t))
                due = double(float(t));
        }
        return true;
    }

    bool atEnd() override { return items_.atEnd(); }

    std::string statusText(double elapsed) const override
    {
        return "QDR PlayBack " + FormatCueTime(std::floor(elapsed)) + " / " + FormatCueTime(std::floor(total_));
    }

    bool watchesInbox() const override { return true; }

private:
    std::string text_;
    TextClipItems items_;
    double total_ = 0;
};

} // namespace

ClipPlayers::ClipPlayers(ShowMemory& mem, Clock& clock, Output& output, StatusPanels& status)
    : mem_(mem), clock_(clock), output_(output), status_(status)
{
}

ClipPlayers::~ClipPlayers() = default;

std::string ClipPlayers::pathFromCommand() const
{
    const std::string line = TrimBlanks(mem_.CommandLine);
    return line.size() > 5 ? line.substr(5) : std::string();
}

bool ClipPlayers::clipFileFound(const std::string& path)
{
    if (path.empty())
        return false;
    if (FileExists(path))
        return true;
    // Nothing else shows that a cue's or panel's clip did not play.
    status_.setText(1, mem_.Messages[4] + " " + path);
    return false;
}

void ClipPlayers::PlayCompressedClip()
{
    const std::string path = pathFromCommand();
    ClipStop = 0;
    if (!clipFileFound(path))
        return;
    auto player = std::make_unique<CompressedPlayer>(path, mem_.ChannelCount);
    if (!player->open(mem_))
        return;
    player->start = clock_.monotonicSeconds();
    players_.push_back(std::move(player));
    Tick();
}

void ClipPlayers::PlayTextClip()
{
    const std::string path = pathFromCommand();
    ClipStop = 0;
    if (!clipFileFound(path))
        return;
    status_.setText(1, "PlayBack " + path);
    std::string text;
    if (!ReadWholeFile(path, text))
        return;
    auto player = std::make_unique<TextPlayer>(std::move(text));
    player->start = clock_.monotonicSeconds();
    if (EndCrossfade)
        EndCrossfade();
    mem_.CrossfadeBreak = -1;
    players_.push_back(std::move(player));
    Tick();
}

void ClipPlayers::finishTop()
{
    players_.back()->finish(mem_);
    players_.pop_back();
    ClearStatusLines(status_);
}

void ClipPlayers::EndAll()
{
    while (!players_.empty())
        finishTop();
}

void ClipPlayers::Tick()
{
    for (int frames = 0; frames < kFramesPerTick && !players_.empty(); ++frames) {
        Player& p = *players_.back();
        if (!p.haveFrame) {
            if (!p.readFrame(mem_)) {
                finishTop();
                continue;
            }
            p.haveFrame = true;
        }
        const double elapsed = clock_.monotonicSeconds() - p.start;
        status_.setText(1, p.statusText(elapsed));
        if (elapsed < p.due && ClipStop != 1)
            return;
        output_.SendOutput();
        p.haveFrame = false;
        if (p.watchesInbox() && InboxText && ToUpperAscii(TrimBlanks(InboxText())).rfind("ESC", 0) == 0)
            ClipStop = 1;
        if (ClipStop == 1 || p.atEnd())
            finishTop();
    }
}

} // namespace stagora
