#pragma once
// Merge and shaping of one output slot from the level layers, chosen by the
// slot's dimmer type code, and the per-universe memory of the stateful merges.

#include "driver/InterfaceSlot.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace stagora::driver {

enum class MergeClass : uint8_t { Highest, LatestChange, LatestNonZero };

struct TypeRule {
    MergeClass merge = MergeClass::Highest;
    bool master = true; // grand master applies
    uint8_t shape = 0;  // 1 on/off, 3 constant, 5 and 6 curves, else none
};

// Rule of the low 8 bits of a type code in the full patched send.
constexpr TypeRule typeRule(uint8_t k)
{
    TypeRule rule;
    int t = k;
    if (k >= 60) {
        rule.merge = MergeClass::LatestNonZero;
        t = k - 60;
    } else if (k >= 40) {
        rule.merge = MergeClass::LatestChange;
        t = k - 40;
    } else if (k >= 20) {
        rule.merge = MergeClass::LatestChange;
        t = k - 20;
    }
    rule.master = t < 10;
    rule.shape = static_cast<uint8_t>(t >= 10 ? t - 10 : t);
    return rule;
}

// The older send: every code merges by the highest level, no curves.
constexpr TypeRule olderTypeRule(uint8_t k)
{
    TypeRule rule;
    rule.master = k < 10;
    const int r = k < 10 ? k : k - 10;
    rule.shape = static_cast<uint8_t>(r == 5 || r == 6 ? 0 : r);
    return rule;
}

inline constexpr std::array<TypeRule, 256> kTypeRules = [] {
    std::array<TypeRule, 256> rules{};
    for (int k = 0; k < 256; ++k)
        rules[k] = typeRule(static_cast<uint8_t>(k));
    return rules;
}();

// Proportional levels beyond this already give 255 from any level above 0.
constexpr int32_t kMaxProportional = 25500;

constexpr uint32_t clampPercent(int32_t value, int32_t high)
{
    return static_cast<uint32_t>(std::clamp<int32_t>(value, 0, high));
}

// Master, constant, proportional level with clamp, on/off, in this order,
// on a level 0..255 that any curve has already given.
constexpr uint8_t shapeLevel(uint32_t v, const TypeRule& rule, uint32_t master, uint32_t proportional)
{
    if (rule.master)
        v = v * master / 100;
    if (rule.shape == 3)
        v |= 0xFF;
    v = v * proportional / 100;
    if (v >= 255)
        v = 255;
    if (rule.shape == 1)
        v = v > 25 ? 255 : 0;
    return static_cast<uint8_t>(v);
}

constexpr int32_t kChannelLimit = 2048;

// Layer level of console channel `patch`: a patch outside 1..2048 reads 0.
inline uint8_t layerLevel(const int32_t* layer, int32_t patch)
{
    return patch >= 1 && patch <= kChannelLimit ? static_cast<uint8_t>(layer[patch - 1]) : 0;
}

// What the latest-change and latest-non-zero merges remember of one universe.
struct MergeMemory {
    std::array<std::array<uint8_t, kLayerCount>, kMaxChannels> lastSeen{};
    std::array<uint8_t, kMaxChannels> lastResult{};
};

// Memories per interface record, link and universe. The universe of a call
// is known only by the output array the caller passes for it, so that array
// is the key. The least recently used memory is reused when all are taken.
class MergeMemoryPool {
public:
    MergeMemory& find(int record, int link, const void* output);

private:
    struct Entry {
        bool used = false;
        int record = 0;
        int link = 0;
        const void* output = nullptr;
        uint64_t lastUse = 0;
        MergeMemory memory;
    };
    static constexpr size_t kEntries = 16;
    std::array<Entry, kEntries> entries_{};
    uint64_t clock_ = 0;
};

// The merge of one universe for the full patched send.
class UniverseMerge {
public:
    UniverseMerge(const int32_t* const* layers, const int32_t* patch, const int32_t* proportional,
                  const int32_t* type, const int32_t* curves, int32_t grandMaster, MergeMemory& memory)
        : patch_(patch), proportional_(proportional), type_(type), curves_(curves),
          master_(clampPercent(grandMaster, 100)), memory_(memory)
    {
        std::copy_n(layers, kLayerCount, layers_.begin());
    }

    // Merged and shaped level of output slot i, before any override.
    uint8_t level(int i)
    {
        const TypeRule& rule = kTypeRules[static_cast<uint8_t>(type_[i])];
        const int32_t p = patch_[i];
        std::array<uint8_t, kLayerCount> a{};
        if (p >= 1 && p <= kChannelLimit)
            for (int j = 0; j < kLayerCount; ++j)
                a[j] = static_cast<uint8_t>(layers_[j][p - 1]);

        uint32_t v = 0;
        switch (rule.merge) {
        case MergeClass::Highest:
            v = *std::max_element(a.begin(), a.end());
            break;
        case MergeClass::LatestChange: {
            v = memory_.lastResult[i];
            auto& seen = memory_.lastSeen[i];
            for (int j = 0; j < kLayerCount; ++j) {
                if (a[j] != seen[j]) {
                    v = a[j];
                    seen[j] = a[j];
                }
            }
            memory_.lastResult[i] = static_cast<uint8_t>(v);
            break;
        }
        case MergeClass::LatestNonZero: {
            // Crossfade, group, chasers 1..8, external: the last non-zero wins.
            static constexpr int kOrder[kLayerCount] = {0, 10, 1, 2, 3, 4, 5, 6, 7, 8, 9};
            v = memory_.lastResult[i];
            for (int j : kOrder)
                if (a[j] != 0)
                    v = a[j];
            memory_.lastResult[i] = static_cast<uint8_t>(v);
            break;
        }
        }
        if (rule.shape == 5)
            v = curveEntry(v);
        else if (rule.shape == 6)
            v = curveEntry(256 + v);
        return shapeLevel(v, rule, master_, clampPercent(proportional_[i], kMaxProportional));
    }

private:
    uint32_t curveEntry(uint32_t index) const { return clampPercent(curves_[index], 255); }

    std::array<const int32_t*, kLayerCount> layers_{};
    const int32_t* patch_;
    const int32_t* proportional_;
    const int32_t* type_;
    const int32_t* curves_;
    uint32_t master_;
    MergeMemory& memory_;
};

} // namespace stagora::driver
