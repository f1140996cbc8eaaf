#pragma once
// The lines of a show file as its bytes arrive: CR LF, LF or a lone CR end a
// line, and a last line without an end is a line too. Of a line longer than
// the reader takes only the first kShowLineLimit + 1 characters are kept,
// enough to tell that it is too long and to show it; the rest, up to the line
// end, is skipped. So a file without line ends never sits whole in memory.
// A byte order mark at the very start is no part of the first line.

#include "dmx/showfile/ShowFileFormat.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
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
        if (size == 0)
            return true;
        if (!started_) {
            // Editors that save as UTF-8 may put a byte order mark in front
            // of the first keyword.
            started_ = true;
            if (std::string_view(data, size).starts_with(kUtf8ByteOrderMark)) {
                data += kUtf8ByteOrderMark.size();
                size -= kUtf8ByteOrderMark.size();
            }
        }
        const char* const end = data + size;
        const char* p = data;
        if (afterCr_ && p < end && *p == '\n') // the LF of a CR LF split between two feeds
            ++p;
        afterCr_ = false;
        // Line ends are found with memchr, many bytes at a time. The next LF
        // is remembered, so a file of lone CRs is not searched to its end
        // for every line.
        const char* lf = nullptr;
        while (p < end) {
            if (!lf || lf < p)
                lf = Find(p, end, '\n');
            const char* cr = Find(p, lf, '\r');
            const char* stop = cr != lf ? cr : lf;
            if (stop == end)
                break;
            bool go;
            if (pending_.empty()) {
                go = onLine(std::string_view(p, std::min(std::size_t(stop - p), kKept)));
            } else {
                keep(p, std::size_t(stop - p));
                go = onLine(std::string_view(pending_));
                pending_.clear();
            }
            p = stop + 1;
            if (*stop == '\r') {
                if (p == end)
                    afterCr_ = true;
                else if (*p == '\n')
                    ++p;
            }
            if (!go)
                return false;
        }
        keep(p, std::size_t(end - p));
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
    // The first c in [from, to), or to.
    static const char* Find(const char* from, const char* to, char c)
    {
        const void* hit = from < to ? std::memchr(from, c, std::size_t(to - from)) : nullptr;
        return hit ? static_cast<const char*>(hit) : to;
    }

    void keep(const char* data, std::size_t size)
    {
        if (pending_.size() < kKept)
            pending_.append(data, std::min(size, kKept - pending_.size()));
    }

    std::string pending_;
    bool afterCr_ = false;
    bool started_ = false;
};

} // namespace stagora
