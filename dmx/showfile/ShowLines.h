#pragma once
// The lines of a show file as its bytes arrive: CR LF, LF or a lone CR end a
// line, and a last line without an end is a line too. Of a line longer than
// the reader takes only the first kShowLineLimit + 1 characters are kept,
// enough to tell that it is too long and to show it; the rest, up to the line
// end, is skipped. So a file without line ends never sits whole in memory.

#include "dmx/showfile/ShowFileFormat.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

namespace stagora {

class ShowLineSplitter {
public:
    static constexpr std::size_t kKept = std::size_t(kShowLineLimit) + 1;

    // Calls onLine(std::string_view) for every line that data ends; false
    // from onLine stops the feed and is returned.
    template <typename OnLine>
    bool feed(const char* data, std::size_t size, OnLine&& onLine)
    {
        std::size_t start = 0;
        for (std::size_t i = 0; i < size; ++i) {
            const char c = data[i];
            if (c != '\n' && c != '\r') {
                afterCr_ = false;
                continue;
            }
            if (c == '\n' && afterCr_) { // the LF of a CR LF
                afterCr_ = false;
                start = i + 1;
                continue;
            }
            afterCr_ = c == '\r';
            bool go;
            if (pending_.empty()) {
                go = onLine(std::string_view(data + start, std::min(i - start, kKept)));
            } else {
                keep(data + start, i - start);
                go = onLine(std::string_view(pending_));
                pending_.clear();
            }
            start = i + 1;
            if (!go)
                return false;
        }
        keep(data + start, size - start);
        return true;
    }

    // The last line, when the data did not end it.
    template <typename OnLine>
    bool finish(OnLine&& onLine)
    {
        if (pending_.empty())
            return true;
        const std::string last = std::move(pending_);
        pending_.clear();
        return onLine(std::string_view(last));
    }

    // Characters of the unfinished line held so far.
    std::size_t buffered() const { return pending_.size(); }

private:
    void keep(const char* data, std::size_t size)
    {
        if (pending_.size() < kKept)
            pending_.append(data, std::min(size, kKept - pending_.size()));
    }

    std::string pending_;
    bool afterCr_ = false;
};

} // namespace stagora
