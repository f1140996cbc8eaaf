/*
 * Recognises text clips and turns them into compressed ones. The item reader cuts the text into
 * single values, the frame reader takes 514 of them at a time (512 levels, a separator, a time),
 * and both public functions build on that pair. The check reads one frame strictly. The conversion
 * reads leniently, holds only two frames at once and gathers the new clip in memory until the
 * final write.
 */
#include "dmx/QDR2000/TextClip.h"

#include "dmx/QDR2000/ClipCodec.h"
#include "dmx/engine/FileUtil.h"
#include "dmx/engine/SettingsFields.h"

#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>

namespace stagora {

namespace {

constexpr int kTextClipChannels = 512;

// The whole field must be a number: "0.05" passes, "0.05s" stops before the end and is refused.
// std::from_chars takes no leading plus, hence the strip; it does read "inf" and "nan", which the
// finite test turns away.
std::optional<double> ReadSeconds(const std::string& field)
{
    std::string_view text = field;
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

using Frame = std::array<std::int32_t, kTextClipChannels>;

// One whole frame into `into`; a damaged level takes the level of `before`,
// a damaged time the time before. False when the text ends inside the frame,
// and, when `whole` is asked, when any of its levels or its time is damaged.
bool ReadFrame(TextClipItems& items, Frame& into, const Frame& before, double& time, bool whole = false)
{
    for (int ch = 0; ch < kTextClipChannels; ++ch) {
        const auto item = items.next();
        if (!item)
            return false;
        const auto level = ReadWholeNumber(*item, 0, 255);
        if (!level && whole)
            return false;
        into[std::size_t(ch)] = level ? std::int32_t(*level) : before[std::size_t(ch)];
    }
    // The separator is taken only to keep the count of items right; its text is not compared.
    const auto separator = items.next();
    const auto seconds = items.next();
    if (!separator || !seconds)
        return false;
    const auto t = ReadSeconds(*seconds);
    if (t)
        time = *t;
    return t || !whole;
}

} // namespace

std::optional<std::string> TextClipItems::next()
{
    // A line with commas may queue several items, which later calls hand out before another line
    // is read. An empty line still counts as one item, an empty one.
    while (pending_.empty()) {
        if (pos_ >= data_.size())
            return std::nullopt;
        std::size_t end = data_.find('\n', pos_);
        if (end == std::string_view::npos)
            end = data_.size();
        std::string_view line = data_.substr(pos_, end - pos_);
        // After a last line with no line feed this is one beyond the size, which the test above
        // takes as the end.
        pos_ = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.find_first_of(",\"") == std::string_view::npos) {
            // One bare item: the common line, kept cheap.
            const std::size_t first = line.find_first_not_of(" \t");
            const std::size_t last = line.find_last_not_of(" \t");
            pending_.emplace_back(first == std::string_view::npos ? std::string_view()
                                                                 : line.substr(first, last - first + 1));
        } else {
            for (std::string& field : SplitSettingsFields(line))
                pending_.push_back(std::move(field));
        }
    }
    std::string item = std::move(pending_.front());
    pending_.pop_front();
    return item;
}

bool IsTextClip(const std::string& path)
{
    std::string text;
    if (!ReadWholeFile(path, text))
        return false;
    TextClipItems items(text);
    Frame first{};
    double time = 0;
    return ReadFrame(items, first, Frame{}, time, true);
}

bool ConvertTextClip(const std::string& textClipPath, const std::string& clipPath, const ConvertProgress& progress)
{
    if (progress.status)
        progress.status("Operating conversion please wait...");
    if (progress.busy)
        progress.busy(true);
    const auto done = [&](bool ok) {
        if (progress.status)
            progress.status("");
        if (progress.busy)
            progress.busy(false);
        return ok;
    };

    std::string text;
    if (!ReadWholeFile(textClipPath, text))
        return done(false);
    TextClipItems items(text);
    std::array<Frame, 2> frames{};
    double time = 0;
    // With no earlier frame, the zeroed second one stands in: a damaged first level becomes 0, a
    // damaged time 0 seconds.
    if (!ReadFrame(items, frames[0], frames[1], time))
        return done(false);

    std::string clip;
    WriteClipHeader(clip, kTextClipChannels);
    WriteFirstFrameRecord(clip, frames[0], time);
    std::size_t latest = 0;
    long long running = 0;
    while (true) {
        // The two frames swap roles: with latest 0 the new frame is read into 1, then latest
        // becomes 1 and 0 is overwritten. A frame cut short may leave its slot half filled, but
        // the loop ends there and nothing of it is written.
        const std::size_t other = 1 - latest;
        if (!ReadFrame(items, frames[other], frames[latest], time))
            break;
        const FrameRecordCounts counts = WriteFrameRecord(clip, frames[other], frames[latest], time);
        running += counts.changes + counts.maskBytes;
        if (progress.size)
            progress.size(running);
        latest = other;
    }
    return done(WriteFileAtomically(clipPath, clip));
}

} // namespace stagora
