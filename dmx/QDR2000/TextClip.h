#pragma once
// Text clips (.qdr), the older uncompressed form: one item a line, a frame
// being 512 levels, a quoted string of ten blanks and the frame time in
// seconds. The converter turns one into a compressed clip.

#include <cstdint>
#include <functional>
#include <string>

namespace stagora {

struct ConvertProgress {
    std::function<void(const std::string&)> status; // status bar text
    std::function<void(bool)> busy;                 // hourglass on / off
    std::function<void(long long)> size;            // bytes of changes and masks written so far
};

// Rewrites the text clip as the compressed clip at clipPath. The new clip is
// written beside it and renamed over it, so the old one stays whole when the
// text clip cannot be read (false). A level that is damaged or missing keeps
// the level of the frame before; a frame cut short at the end is dropped.
bool ConvertTextClip(const std::string& textClipPath, const std::string& clipPath,
                     const ConvertProgress& progress = {});

} // namespace stagora
