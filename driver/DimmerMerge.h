#pragma once
// Merge and shaping of the output slots of one universe from the level
// layers, chosen per slot by its dimmer type code, and the memory of the
// stateful merges.

#include "driver/InterfaceSlot.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace stagora::driver {

// Only the low 8 bits k of a type code count. Below 20 the highest level
// wins; 20 to 59 the layer that changed last; 60 and up the last non-zero.
enum class MergeClass : uint8_t { Highest, LatestChange, LatestNonZero };

constexpr MergeClass mergeClassOf(uint8_t k)
{
    return k < 20 ? MergeClass::Highest : k < 60 ? MergeClass::LatestChange : MergeClass::LatestNonZero;
}

// The shaping code t of k: k less the base of its class (20, 40 or 60).
// Below 10 the grand master applies and t itself is the shape; from 10 the
// master is skipped and the shape is t - 10. Shapes: 1 on/off, 3 constant,
// 5 and 6 the two curves; any other has no step of its own.
constexpr uint8_t shapingCode(uint8_t k)
{
    return static_cast<uint8_t>(k - (k >= 60 ? 60 : k >= 40 ? 40 : k >= 20 ? 20 : 0));
}

constexpr uint8_t shapeOf(uint8_t t)
{
    return static_cast<uint8_t>(t >= 10 ? t - 10 : t);
}

// Proportional levels beyond this already give 255 from any level above 0.
constexpr int32_t kMaxProportional = 25500;
constexpr int32_t kChannelLimit = 2048;

constexpr uint32_t clampPercent(int32_t value, int32_t high)
{
    return static_cast<uint32_t>(std::clamp<int32_t>(value, 0, high));
}

// Grand master, constant, proportional level with its clamp, on/off, in this
// order, on levels that any curve has already given. Works on many slots at
// once in 16-bit lanes: a level times a percent of at most 100 is at most
// 25500, and a product past 16 bits is 255 anyway.
class SlotShaping {
public:
    // Proportional levels as apply() takes them.
    static void prepare(const int32_t* proportional, uint16_t* prepared, int begin, int end);
    // Shaping codes are read from codes[i], prepared proportional levels from proportional[i].
    static void apply(uint8_t* levels, const uint8_t* codes, const uint16_t* proportional, uint32_t master,
                      int begin, int end);
};

// The rows of the merge per channel: the layers' level bytes, the highest
// level and the last non-zero; each has one more channel, kChannelLimit,
// always 0, which a patch outside the layers reads.
constexpr int kHighestRow = kLayerCount;
constexpr int kNonZeroRow = kLayerCount + 1;
constexpr int kChannelRowLength = kChannelLimit + 1;

// What the merge of a universe takes from its patch, proportional levels and
// type codes. They change only when the operator edits them, so the plan is
// kept between sends and made again only when the arrays differ from the
// copies it was made from.
struct SlotPlan {
    // Nothing but the count is written before the first plan, so the memories
    // of interfaces never used take no pages.
    SlotPlan() {}

    bool matches(const int32_t* patch, const int32_t* proportional, const int32_t* type, int count) const;
    void make(const int32_t* patch, const int32_t* proportional, const int32_t* type, int count);

    int count = 0; // slots planned; 0 before the first send or after a clear
    std::array<int32_t, kMaxChannels> patchCopy, proportionalCopy, typeCopy;
    // A slot's layer channel; kChannelLimit for a patch outside the layers.
    std::array<int32_t, kMaxChannels> channel;
    // Where in the channel rows a slot finds its rule's result (the highest
    // level for latest-change slots, which take theirs elsewhere).
    std::array<int32_t, kMaxChannels> source;
    std::array<uint8_t, kMaxChannels> change;  // mask: the layer that changed last wins
    std::array<uint8_t, kMaxChannels> nonZero; // mask: the last non-zero layer wins
    std::array<uint8_t, kMaxChannels> shaping; // t
    std::array<uint16_t, kMaxChannels> proportional16;
    // Channels lowChannel..highChannel-1 hold every patched channel.
    int lowChannel = 0, highChannel = 0;
    // Per block of kPlanBlock slots whose slots read consecutive channels,
    // as a patch one to one does: the first slot's channel; otherwise -1.
    static constexpr int kPlanBlock = 32;
    std::array<int32_t, kMaxChannels / kPlanBlock> blockChannel;
    // The latest-change slots and the curve slots with their curve's start,
    // in slot order.
    int changeCount = 0, curveCount = 0;
    std::array<uint16_t, kMaxChannels> changeSlots, curveSlots, curveStart;
};

// What the latest-change and latest-non-zero merges remember of one universe:
// per layer the level each slot last saw, and each slot's last result; and
// the plan of its slots.
struct MergeMemory {
    // As when the library was just loaded.
    void clear()
    {
        lastSeen = {};
        lastResult = {};
        plan.count = 0;
    }

    std::array<std::array<uint8_t, kMaxChannels>, kLayerCount> lastSeen{};
    std::array<uint8_t, kMaxChannels> lastResult{};
    SlotPlan plan;
};

// The merge of one universe for the full patched send. The layers are merged
// once per send over the patched channels, the highest level and the last
// non-zero side by side, and each slot takes its rule's result through the
// patch; only latest-change slots take every layer's level for themselves.
class UniverseMerge {
public:
    // Plans `count` slots unless the memory's plan already fits.
    UniverseMerge(const int32_t* const* layers, const int32_t* patch, const int32_t* proportional,
                  const int32_t* type, const int32_t* curves, int32_t grandMaster, const uint8_t* overrideFlags,
                  const uint8_t* overrideLevels, MergeMemory& memory, int count);

    // Merges, shapes and overrides slots begin..end-1 (within count); then
    // level(i) is the byte of slot i.
    void run(int begin, int end);
    uint8_t level(int i) const { return levels_[i]; }
    const uint8_t* levels() const { return levels_.data(); }

private:
    void mergeChannels();
    void merge(int begin, int end);
    void mergeLatestChange(int begin, int end);
    void applyCurves(int begin, int end);
    void applyOverrides(int begin, int end);

    std::array<const int32_t*, kLayerCount> layers_{};
    const int32_t* curves_;
    const uint8_t* overrideFlags_;
    const uint8_t* overrideLevels_;
    uint32_t master_;
    MergeMemory& memory_;
    const SlotPlan& plan_;

    bool channelsMerged_ = false;
    uint8_t channelRows_[kLayerCount + 2][kChannelRowLength];
    std::array<uint8_t, kMaxChannels> levels_;
};

// The older send's merge: six layers, highest level, and the type code taken
// as a shaping code without curves (every code from 20 up has no shape).
class OlderMerge {
public:
    static constexpr int kLayers = 6;

    OlderMerge(const int32_t* const* layers, const int32_t* patch, const int32_t* proportional,
               const int32_t* type, int32_t grandMaster)
        : patch_(patch), proportional_(proportional), type_(type), master_(clampPercent(grandMaster, 100))
    {
        std::copy_n(layers, kLayers, layers_.begin());
    }

    void run(int begin, int end);
    uint8_t level(int i) const { return levels_[i]; }
    const uint8_t* levels() const { return levels_.data(); }

private:
    std::array<const int32_t*, kLayers> layers_{};
    const int32_t* patch_;
    const int32_t* proportional_;
    const int32_t* type_;
    uint32_t master_;
    std::array<uint16_t, kMaxChannels> proportional16_;
    std::array<uint8_t, kMaxChannels> codes_;
    std::array<uint8_t, kMaxChannels> levels_;
};

} // namespace stagora::driver
