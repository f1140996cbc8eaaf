#include "driver/DimmerMerge.h"

#include "driver/VectorClones.h"

namespace stagora::driver {

namespace {
// a where mask is all ones, b where it is zero: a select the compiler keeps
// free of branches across many slots at once.
inline uint8_t pick(uint8_t mask, uint8_t a, uint8_t b)
{
    return static_cast<uint8_t>((a & mask) | (b & ~mask));
}

inline uint8_t maskOf(bool condition)
{
    return static_cast<uint8_t>(-static_cast<int>(condition));
}

// A patch outside the layers reads level 0.
inline bool validPatch(int32_t patch)
{
    return static_cast<uint32_t>(patch) - 1u < static_cast<uint32_t>(kChannelLimit);
}
} // namespace

void SlotShaping::prepare(const int32_t* proportional, uint16_t* prepared, int begin, int end)
{
    for (int i = begin; i < end; ++i)
        prepared[i] = static_cast<uint16_t>(clampPercent(proportional[i], kMaxProportional));
}

// The loops that every send runs over all slots or channels are also built
// for AVX2, which is chosen when the library loads on a processor that has
// it; the results are the same integers. They stay local to this file: the
// resolver of an exported clone would leave the library's calling interface.
namespace {
STAGORA_VECTOR_CLONES
void shapeSlots(uint8_t* levels, const uint8_t* codes, const uint16_t* proportional, uint32_t master, int begin,
                int end)
{
    constexpr uint32_t kFull = 25500; // level 255 at 100 %
    for (int i = begin; i < end; ++i) {
        const uint8_t t = codes[i];
        const uint8_t shape = shapeOf(t);
        const uint16_t factor = static_cast<uint16_t>(t < 10 ? master : 100);
        uint16_t v = static_cast<uint16_t>(static_cast<uint16_t>(levels[i] * factor) / 100);
        v = static_cast<uint16_t>(v | (shape == 3 ? 0xFF : 0));
        const uint32_t wide = static_cast<uint32_t>(v) * proportional[i];
        const uint16_t low = static_cast<uint16_t>(wide);
        const uint16_t high = static_cast<uint16_t>(wide >> 16);
        const uint8_t scaled = high != 0 || low >= kFull ? 255 : static_cast<uint8_t>(low / 100);
        levels[i] = pick(maskOf(shape == 1), scaled > 25 ? 255 : 0, scaled);
    }
}
} // namespace

void SlotShaping::apply(uint8_t* levels, const uint8_t* codes, const uint16_t* proportional, uint32_t master,
                        int begin, int end)
{
    shapeSlots(levels, codes, proportional, master, begin, end);
}

bool SlotPlan::matches(const int32_t* patch, const int32_t* proportional, const int32_t* type, int slots) const
{
    return slots == count && count > 0 && std::equal(patch, patch + slots, patchCopy.begin()) &&
           std::equal(type, type + slots, typeCopy.begin()) &&
           std::equal(proportional, proportional + slots, proportionalCopy.begin());
}

void SlotPlan::make(const int32_t* patch, const int32_t* proportional, const int32_t* type, int slots)
{
    count = slots;
    std::copy_n(patch, slots, patchCopy.begin());
    std::copy_n(proportional, slots, proportionalCopy.begin());
    std::copy_n(type, slots, typeCopy.begin());
    lowChannel = kChannelLimit;
    highChannel = 0;
    changeCount = 0;
    curveCount = 0;
    for (int i = 0; i < slots; ++i) {
        const bool valid = validPatch(patch[i]);
        channel[i] = valid ? patch[i] - 1 : kChannelLimit;
        if (valid) {
            lowChannel = std::min(lowChannel, channel[i]);
            highChannel = std::max(highChannel, channel[i] + 1);
        }
        const uint8_t k = static_cast<uint8_t>(type[i]);
        const MergeClass rule = mergeClassOf(k);
        source[i] = (rule == MergeClass::LatestNonZero ? kNonZeroRow : kHighestRow) * kChannelRowLength + channel[i];
        change[i] = maskOf(rule == MergeClass::LatestChange);
        nonZero[i] = maskOf(rule == MergeClass::LatestNonZero);
        if (rule == MergeClass::LatestChange)
            changeSlots[changeCount++] = static_cast<uint16_t>(i);
        shaping[i] = shapingCode(k);
        const uint8_t shape = shapeOf(shaping[i]);
        if (shape == 5 || shape == 6) {
            curveSlots[curveCount] = static_cast<uint16_t>(i);
            curveStart[curveCount++] = shape == 6 ? 256 : 0;
        }
    }
    lowChannel = std::min(lowChannel, highChannel);
    for (int block = 0; block * kPlanBlock < slots; ++block) {
        const int first = block * kPlanBlock;
        bool consecutive = first + kPlanBlock <= slots;
        for (int i = first; consecutive && i < first + kPlanBlock; ++i)
            consecutive = channel[i] == channel[first] + (i - first) && channel[i] < kChannelLimit;
        blockChannel[block] = consecutive ? channel[first] : -1;
    }
    SlotShaping::prepare(proportional, proportional16.data(), 0, slots);
}

UniverseMerge::UniverseMerge(const int32_t* const* layers, const int32_t* patch, const int32_t* proportional,
                             const int32_t* type, const int32_t* curves, int32_t grandMaster,
                             const uint8_t* overrideFlags, const uint8_t* overrideLevels, MergeMemory& memory,
                             int count)
    : curves_(curves), overrideFlags_(overrideFlags), overrideLevels_(overrideLevels),
      master_(clampPercent(grandMaster, 100)), memory_(memory), plan_(memory.plan)
{
    std::copy_n(layers, kLayerCount, layers_.begin());
    if (!memory.plan.matches(patch, proportional, type, count))
        memory.plan.make(patch, proportional, type, count);
}

void UniverseMerge::run(int begin, int end)
{
    if (!channelsMerged_) {
        mergeChannels();
        channelsMerged_ = true;
    }
    merge(begin, end);
    mergeLatestChange(begin, end);
    applyCurves(begin, end);
    SlotShaping::apply(levels_.data(), plan_.shaping.data(), plan_.proportional16.data(), master_, begin, end);
    applyOverrides(begin, end);
}

namespace {
// Per channel begin..end-1: each layer's level byte in its own row, the
// highest in row kHighestRow and the last non-zero in row kNonZeroRow.
STAGORA_VECTOR_CLONES
void mergeLayersPerChannel(const int32_t* const* layers, uint8_t* __restrict rows, int begin, int end)
{
    const int32_t* in[kLayerCount];
    std::copy_n(layers, kLayerCount, in);
    for (int c = begin; c < end; ++c) {
        uint8_t highest = 0;
        uint8_t nonZero = 0;
        // The latest non-zero takes the layers in the order crossfade, group,
        // chasers 1..8, external: the last non-zero wins, so a chaser or the
        // external layer beats the group, which beats the crossfade.
#pragma GCC unroll 11
        for (int n = 0; n < kLayerCount; ++n) {
            const int j = n == 0 ? 0 : n == 1 ? 10 : n - 1;
            const uint8_t v = static_cast<uint8_t>(in[j][c]);
            rows[j * kChannelRowLength + c] = v;
            highest = std::max(highest, v);
            nonZero = static_cast<uint8_t>((nonZero & maskOf(v == 0)) | v);
        }
        rows[kHighestRow * kChannelRowLength + c] = highest;
        rows[kNonZeroRow * kChannelRowLength + c] = nonZero;
    }
}
} // namespace

void UniverseMerge::mergeChannels()
{
    mergeLayersPerChannel(layers_.data(), channelRows_[0], plan_.lowChannel, plan_.highChannel);
    for (int r = 0; r < kLayerCount + 2; ++r)
        channelRows_[r][kChannelLimit] = 0;
}

namespace {
// Each slot's rule result from `atSlot`, the highest or the last non-zero of
// its channel; with every layer at 0 the latest non-zero keeps its last result.
STAGORA_VECTOR_CLONES
void selectRuleResults(const uint8_t* __restrict atSlot, const uint8_t* __restrict nonZeroRule,
                       uint8_t* __restrict result, uint8_t* __restrict levels, int begin, int end)
{
    for (int i = begin; i < end; ++i) {
        const uint8_t v = pick(nonZeroRule[i] & maskOf(atSlot[i] == 0), result[i], atSlot[i]);
        result[i] = pick(nonZeroRule[i], v, result[i]);
        levels[i] = v;
    }
}
} // namespace

void UniverseMerge::merge(int begin, int end)
{
    constexpr int kBlock = SlotPlan::kPlanBlock;
    std::array<uint8_t, kMaxChannels> atSlot;
    const uint8_t* rows = channelRows_[0];
    for (int block = begin / kBlock * kBlock; block < end; block += kBlock) {
        const int low = std::max(begin, block);
        const int high = std::min(end, block + kBlock);
        const int32_t first = plan_.blockChannel[block / kBlock];
        if (first < 0) {
            for (int i = low; i < high; ++i)
                atSlot[i] = rows[plan_.source[i]];
            continue;
        }
        // Consecutive channels: the rule rows are read as they stand.
        const uint8_t* highest = channelRows_[kHighestRow] + first - block;
        const uint8_t* nonZero = channelRows_[kNonZeroRow] + first - block;
        for (int i = low; i < high; ++i)
            atSlot[i] = pick(plan_.nonZero[i], nonZero[i], highest[i]);
    }
    selectRuleResults(atSlot.data(), plan_.nonZero.data(), memory_.lastResult.data(), levels_.data(), begin, end);
}

namespace {
using Row = uint8_t[kMaxChannels];

// The latest change of slots begin..end-1 from their layer levels in rows;
// only slots whose mask `change` is set take part, each slot at once.
STAGORA_VECTOR_CLONES
void mergeChangedRows(const Row* __restrict rows, Row* __restrict seen, const uint8_t* __restrict change,
                      uint8_t* __restrict result, uint8_t* __restrict levels, int begin, int end)
{
    for (int i = begin; i < end; ++i) {
        // Every changed layer is remembered; the last one in layer order wins.
        uint8_t latest = result[i];
#pragma GCC unroll 11
        for (int j = 0; j < kLayerCount; ++j) {
            const uint8_t level = rows[j][i];
            const uint8_t before = seen[j][i];
            latest = pick(maskOf(level != before), level, latest);
            seen[j][i] = pick(change[i], level, before);
        }
        result[i] = pick(change[i], latest, result[i]);
        levels[i] = pick(change[i], latest, levels[i]);
    }
}
} // namespace

void UniverseMerge::mergeLatestChange(int begin, int end)
{
    // Latest-change slots are often few: only the blocks of slots that hold
    // one take their layer levels from the channel rows and are merged.
    constexpr int kBlock = SlotPlan::kPlanBlock;
    const uint16_t* last = plan_.changeSlots.data() + plan_.changeCount;
    const uint16_t* p = std::lower_bound(plan_.changeSlots.data(), last, begin);
    const uint8_t* in = channelRows_[0];
    Row rows[kLayerCount];
    static_assert(sizeof(memory_.lastSeen) == sizeof(rows));
    static_assert(kMaxChannels % kBlock == 0);
    while (p != last && *p < end) {
        const int block = *p / kBlock * kBlock;
        const int low = std::max(begin, block);
        const int high = std::min(end, block + kBlock);
        const int32_t first = plan_.blockChannel[block / kBlock];
        if (first >= 0) {
            // Consecutive channels: the block's rows are the channel rows.
            for (int j = 0; j < kLayerCount; ++j)
                std::copy_n(channelRows_[j] + first, kBlock, rows[j] + block);
            while (p != last && *p < high)
                ++p;
        } else {
            for (Row& row : rows)
                std::fill_n(row + block, kBlock, 0);
            for (; p != last && *p < high; ++p) {
                const uint8_t* at = in + plan_.channel[*p];
#pragma GCC unroll 11
                for (int j = 0; j < kLayerCount; ++j)
                    rows[j][*p] = at[j * kChannelRowLength];
            }
        }
        mergeChangedRows(rows, reinterpret_cast<Row*>(memory_.lastSeen.data()), plan_.change.data(),
                         memory_.lastResult.data(), levels_.data(), low, high);
    }
}

void UniverseMerge::applyCurves(int begin, int end)
{
    const uint16_t* first = plan_.curveSlots.data();
    const uint16_t* last = first + plan_.curveCount;
    const uint16_t* p = std::lower_bound(first, last, begin);
    if (p == last || *p >= end)
        return;
    // Both curves as bytes first, in a loop taken many entries at a time.
    std::array<uint8_t, 512> curve;
    for (int k = 0; k < 512; ++k)
        curve[k] = static_cast<uint8_t>(clampPercent(curves_[k], 255));
    const uint16_t* start = plan_.curveStart.data();
    uint8_t* const levels = levels_.data();
    for (; p != last && *p < end; ++p)
        levels[*p] = curve[levels[*p] + start[p - first]];
}

void UniverseMerge::applyOverrides(int begin, int end)
{
    for (int i = begin; i < end; ++i)
        levels_[i] = pick(maskOf(overrideFlags_[i] == 1), overrideLevels_[i], levels_[i]);
}

void OlderMerge::run(int begin, int end)
{
    for (int i = begin; i < end; ++i) {
        const bool valid = validPatch(patch_[i]);
        uint8_t v = 0;
        for (const int32_t* layer : layers_)
            v = std::max(v, valid ? static_cast<uint8_t>(layer[patch_[i] - 1]) : uint8_t{0});
        levels_[i] = v;
        // No curves here: their codes keep only what master and level do.
        const uint8_t k = static_cast<uint8_t>(type_[i]);
        const uint8_t shape = shapeOf(k);
        codes_[i] = shape == 5 || shape == 6 ? static_cast<uint8_t>(k - shape) : k;
    }
    SlotShaping::prepare(proportional_, proportional16_.data(), begin, end);
    SlotShaping::apply(levels_.data(), codes_.data(), proportional16_.data(), master_, begin, end);
}

} // namespace stagora::driver
