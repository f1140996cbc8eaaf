#include "dmx/engine/CurveProfiles.h"

#include "dmx/engine/FileUtil.h"
#include "dmx/engine/SettingsFields.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/TextUtil.h"

#include <algorithm>
#include <array>
#include <mutex>

namespace stagora {

namespace {

using Curve = std::array<Long, 256>;

// The step timer may already send when the profiles are read: a curve goes
// into the table whole, under the send lock.
void StoreCurve(ShowMemory& mem, long base, const Curve& curve)
{
    const std::lock_guard lock(mem.OutputLock);
    for (long v = 0; v <= 255; ++v)
        mem.CurveTable[base + v] = curve[std::size_t(v)];
}

bool ReadProfile(ShowMemory& mem, const std::string& path, long base)
{
    std::string data;
    if (!ReadWholeFile(path, data))
        return false;
    // Records are counted in items, not lines.
    const std::vector<std::string> items = SplitFileFields(data);
    std::size_t next = 0;
    long last = 0;
    Curve curve{};
    auto readItem = [&] {
        if (next < items.size())
            last = long(RoundHalfEven(LeadingNumber(items[next++])));
    };
    for (long i = 0; i <= 255; ++i) {
        readItem();
        readItem();
        // A curve entry is sent as a level: keep it a level.
        curve[std::size_t(i)] = Long(std::clamp(last, 0L, 255L));
        readItem();
    }
    StoreCurve(mem, base, curve);
    return true;
}

void IdentityCurve(ShowMemory& mem, long base)
{
    Curve curve{};
    for (long v = 0; v <= 255; ++v)
        curve[std::size_t(v)] = Long(v);
    StoreCurve(mem, base, curve);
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
