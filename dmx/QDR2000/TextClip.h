#pragma once
// Text clips (.qdr), the older uncompressed form: one item a line, a frame
// being 512 levels, a quoted string of ten blanks and the frame time in
// seconds. The converter turns one into a compressed clip.

#include <cstdint>
#include <deque>
#include <optional>
#include <string_view>
#include <functional>
#include <string>

namespace stagora {

// The items of a file written one list-output item after another, read in
// order whatever the lines hold: bare items a line, or fields split at
// commas with quoted texts. The text must outlive the reader.
class TextClipItems {
public:
    explicit TextClipItems(std::string_view data) : data_(data) {}

    // The next item, or nothing at the end of the text.
    std::optional<std::string> next();
    bool atEnd() const { return pending_.empty() && pos_ >= data_.size(); }

private:
    std::string_view data_;
    std::size_t pos_ = 0;
    std::deque<std::string> pending_;
};

struct ConvertProgress {
    std::function<void(const std::string&)> status; // status bar text
    std::function<void(bool)> busy;                 // hourglass on / off
    std::function<void(long long)> size;            // bytes of changes and masks written so far
};

// Whether the file is a text clip: its first frame is whole, 512 levels of
// 0 to 255, the separator and a time.
bool IsTextClip(const std::string& path);

// Rewrites the text clip as the compressed clip at clipPath. The new clip is
// written beside it and renamed over it, so the old one stays whole when the
// text clip cannot be read (false). A level that is damaged or missing keeps
// the level of the frame before; a frame cut short at the end is dropped.
bool ConvertTextClip(const std::string& textClipPath, const std::string& clipPath,
                     const ConvertProgress& progress = {});

} // namespace stagora
