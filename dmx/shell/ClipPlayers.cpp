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
    // Reads the next frame into `frame`; false at the end of the clip.
    virtual bool readFrame(ShowMemory& mem) = 0;
    // The frame goes into the output layer when it is due, not before: a
    // send of anything else meanwhile (a chaser's step) sends the stage as
    // the clip left it, and a clip ended early leaves what was sent.
    virtual void showFrame(ShowMemory& mem)
    {
        // Whole under the send lock: the step thread sends the same layer.
        const std::lock_guard lock(mem.OutputLock);
        for (std::size_t i = 0; i < frame.size(); ++i)
            if (frame[i] >= 0)
                mem.OutputLayer[long(i) + 1] = frame[i];
    }
    virtual bool atEnd() = 0;
    virtual std::string statusText(double elapsed) const = 0;
    // What the clip takes of the console while it plays, and gives back when it is over.
    virtual void begin(ShowMemory&) {}
    virtual void finish(ShowMemory&) {}
    // A text clip also stops on "ESC" in the command inbox.
    virtual bool watchesInbox() const { return false; }

    long id = 0;
    double start = 0;     // monotonic seconds when the first frame was read
    double due = 0;       // the current frame's time stamp
    bool haveFrame = false;
    // The frame read: channel c's level at c - 1, -1 where the channel keeps its level.
    std::vector<std::int32_t> frame;
};

namespace {

class CompressedPlayer final : public ClipPlayers::Player {
public:
    CompressedPlayer(std::string path, long channelsBefore) : path_(std::move(path)), channelsBefore_(channelsBefore) {}

    bool open()
    {
        if (!reader_.open(path_))
            return false;
        total_ = FormatSeconds(reader_.duration());
        return true;
    }

    void begin(ShowMemory& mem) override { SetUnderSendLock(mem, mem.ChannelCount, reader_.channels()); }

    bool readFrame(ShowMemory&) override
    {
        // Channels whose bit is clear keep the level the output has when the
        // frame is shown.
        frame.assign(std::size_t(reader_.channels()), -1);
        const auto time = reader_.next(frame);
        if (!time)
            return false;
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
        frame.assign(std::size_t(std::max(0L, mem.ChannelCount)), -1);
        for (std::size_t i = 0; i < frame.size(); ++i) {
            if (const auto item = items_.next()) {
                // A damaged level leaves the channel as it was.
                if (const auto level = ReadWholeNumber(*item, 0, 255))
                    frame[i] = std::int32_t(*level);
            }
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

    // The input table keeps the frame; every channel of the output takes it.
    void showFrame(ShowMemory& mem) override
    {
        for (std::size_t i = 0; i < frame.size(); ++i)
            if (frame[i] >= 0)
                mem.DmxInputLevels[long(i) + 1] = Integer(frame[i]);
        // The step thread sends the same layer.
        const std::lock_guard lock(mem.OutputLock);
        for (long c = 1; c <= long(frame.size()); ++c)
            mem.OutputLayer[c] = mem.DmxInputLevels[c];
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

long ClipPlayers::PlayCompressedClip()
{
    const std::string path = pathFromCommand();
    ClipStop = 0;
    if (!clipFileFound(path))
        return 0;
    auto player = std::make_unique<CompressedPlayer>(path, mem_.ChannelCount);
    if (!player->open())
        return 0;
    return start(std::move(player));
}

long ClipPlayers::PlayTextClip()
{
    const std::string path = pathFromCommand();
    ClipStop = 0;
    if (!clipFileFound(path))
        return 0;
    status_.setText(1, "PlayBack " + path);
    std::string text;
    if (!ReadWholeFile(path, text))
        return 0;
    return start(std::make_unique<TextPlayer>(std::move(text)));
}

long ClipPlayers::start(std::unique_ptr<Player> player)
{
    player->id = nextId_++;
    player->start = clock_.monotonicSeconds();
    // A fade under way and the clip would write the output layer by turns:
    // the fade ends where it stands first. A GO still waiting for the
    // command that plays this clip has no fade under way yet; ending one
    // then would move the cue lists on under it.
    if (mem_.CrossfadeState >= 0) {
        if (EndCrossfade)
            EndCrossfade();
        mem_.CrossfadeBreak = -1;
    }
    player->begin(mem_);
    const long id = player->id;
    players_.push_back(std::move(player));
    Tick();
    return StillPlaying(id) ? id : 0;
}

bool ClipPlayers::StillPlaying(long id) const
{
    return std::any_of(players_.begin(), players_.end(), [id](const auto& p) { return p->id == id; });
}

void ClipPlayers::finishTop()
{
    players_.back()->finish(mem_);
    players_.pop_back();
    ClearStatusLines(status_);
    if (KeepStage)
        KeepStage();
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
        p.showFrame(mem_);
        output_.SendOutput();
        p.haveFrame = false;
        if (p.watchesInbox() && InboxText && ToUpperAscii(TrimBlanks(InboxText())).rfind("ESC", 0) == 0)
            ClipStop = 1;
        if (ClipStop == 1 || p.atEnd())
            finishTop();
    }
}

} // namespace stagora
