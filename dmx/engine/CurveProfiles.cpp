#include "dmx/engine/CurveProfiles.h"

#include "dmx/engine/FileUtil.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/TextUtil.h"

#include <algorithm>

namespace stagora {

namespace {

// Items of a comma-separated text: an item ends at a comma or a line end, a
// quoted item is taken without its quotes, records are counted in items.
class ItemReader {
public:
    explicit ItemReader(const std::string& data) : data_(data) {}

    bool atEnd()
    {
        skipBlanks();
        return pos_ >= data_.size();
    }

    std::string next()
    {
        skipBlanks();
        std::string item;
        if (pos_ < data_.size() && data_[pos_] == '"') {
            ++pos_;
            while (pos_ < data_.size() && data_[pos_] != '"')
                item += data_[pos_++];
            if (pos_ < data_.size())
                ++pos_;
            // Anything after the closing quote up to the separator is dropped.
            while (pos_ < data_.size() && !isSeparator(data_[pos_]))
                ++pos_;
        } else {
            while (pos_ < data_.size() && !isSeparator(data_[pos_]))
                item += data_[pos_++];
        }
        consumeSeparator();
        return item;
    }

private:
    static bool isSeparator(char c) { return c == ',' || c == '\r' || c == '\n'; }
    void skipBlanks()
    {
        // Blank lines between records hold no item.
        while (pos_ < data_.size() && (data_[pos_] == ' ' || data_[pos_] == '\t' || data_[pos_] == '\r' ||
                                       data_[pos_] == '\n'))
            ++pos_;
    }
    void consumeSeparator()
    {
        if (pos_ >= data_.size())
            return;
        if (data_[pos_] == ',') {
            ++pos_;
            return;
        }
        if (data_[pos_] == '\r')
            ++pos_;
        if (pos_ < data_.size() && data_[pos_] == '\n')
            ++pos_;
    }

    const std::string& data_;
    std::size_t pos_ = 0;
};

bool ReadProfile(ShowMemory& mem, const std::string& path, long base)
{
    std::string data;
    if (!ReadWholeFile(path, data))
        return false;
    ItemReader items(data);
    long last = 0;
    auto readItem = [&] {
        if (items.atEnd())
            return;
        last = long(RoundHalfEven(LeadingNumber(items.next())));
    };
    for (long i = 0; i <= 255; ++i) {
        readItem();
        readItem();
        // A curve entry is sent as a level: keep it a level.
        mem.CurveTable[base + i] = std::clamp(last, 0L, 255L);
        readItem();
    }
    return true;
}

void IdentityCurve(ShowMemory& mem, long base)
{
    for (long v = 0; v <= 255; ++v)
        mem.CurveTable[base + v] = v;
}

} // namespace

bool ReadProfile5(ShowMemory& mem, const std::string& path) { return ReadProfile(mem, path, 0); }
bool ReadProfile6(ShowMemory& mem, const std::string& path) { return ReadProfile(mem, path, 256); }

void LoadCurveProfiles(ShowMemory& mem)
{
    const std::string p5 = FindInFolder(mem.AppFolder, "profile5.prf");
    if (!FileExists(p5) || !ReadProfile5(mem, p5))
        IdentityCurve(mem, 0);
    const std::string p6 = FindInFolder(mem.AppFolder, "profile6.prf");
    if (!FileExists(p6) || !ReadProfile6(mem, p6))
        IdentityCurve(mem, 256);
}

} // namespace stagora
