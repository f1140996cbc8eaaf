#include "driver/DimmerMerge.h"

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

// Copies the low bytes of N layers at each slot's channel into their rows; few
// enough layers at once that every pointer stays in a register.
template <int N>
void gatherLayers(const int32_t* const* layers, std::array<uint8_t, kMaxChannels>* rows, const int32_t* channel,
                  int begin, int end)
{
    const int32_t* src[N];
    uint8_t* dst[N];
    for (int j = 0; j < N; ++j) {
        src[j] = layers[j];
        dst[j] = rows[j].data();
    }
    for (int i = begin; i < end; ++i) {
        const int32_t c = channel[i];
#pragma GCC unroll 8
        for (int j = 0; j < N; ++j)
            dst[j][i] = static_cast<uint8_t>(src[j][c]);
    }
}

// A patch outside the layers reads level 0.
inline bool validPatch(int32_t patch)
{
    return static_cast<uint32_t>(patch) - 1u < static_cast<uint32_t>(kChannelLimit);
}
} // namespace

void SlotShaping::prepare(const int32_t* proportional, int begin, int end)
{
    for (int i = begin; i < end; ++i)
        proportional_[i] = static_cast<uint16_t>(clampPercent(proportional[i], kMaxProportional));
}

void SlotShaping::apply(uint8_t* levels, const uint8_t* codes, uint32_t master, int begin, int end) const
{
    constexpr uint32_t kFull = 25500; // level 255 at 100 %
    for (int i = begin; i < end; ++i) {
        const uint8_t t = codes[i];
        const uint8_t shape = shapeOf(t);
        const uint16_t factor = static_cast<uint16_t>(t < 10 ? master : 100);
        uint16_t v = static_cast<uint16_t>(static_cast<uint16_t>(levels[i] * factor) / 100);
        v = static_cast<uint16_t>(v | (shape == 3 ? 0xFF : 0));
        const uint32_t wide = static_cast<uint32_t>(v) * proportional_[i];
        const uint16_t low = static_cast<uint16_t>(wide);
        const uint16_t high = static_cast<uint16_t>(wide >> 16);
        const uint8_t scaled = high != 0 || low >= kFull ? 255 : static_cast<uint8_t>(low / 100);
        levels[i] = pick(maskOf(shape == 1), scaled > 25 ? 255 : 0, scaled);
    }
}

void UniverseMerge::run(int begin, int end)
{
    prepare(begin, end);
    gatherLayers<6>(layers_.data(), gathered_.data(), channel_.data(), begin, end);
    gatherLayers<kLayerCount - 6>(layers_.data() + 6, gathered_.data() + 6, channel_.data(), begin, end);
    merge(begin, end);
    applyCurves(begin, end);
    shaper_.apply(levels_.data(), shaping_.data(), master_, begin, end);
    applyOverrides(begin, end);
}

void UniverseMerge::prepare(int begin, int end)
{
    // A slot with a bad patch reads channel 1 here and is masked to 0 in merge().
    for (int i = begin; i < end; ++i) {
        const bool valid = validPatch(patch_[i]);
        channel_[i] = valid ? patch_[i] - 1 : 0;
        keep_[i] = maskOf(valid);
        typeCode_[i] = static_cast<uint8_t>(type_[i]);
    }
    for (int i = begin; i < end; ++i)
        shaping_[i] = shapingCode(typeCode_[i]);
    shaper_.prepare(proportional_, begin, end);
}

void UniverseMerge::merge(int begin, int end)
{
    std::array<uint8_t, kMaxChannels> highestRow;
    std::array<uint8_t, kMaxChannels> changeRow;
    std::array<uint8_t, kMaxChannels> chaserRow;
    std::array<uint8_t, kMaxChannels> isChangeRow;
    uint8_t* __restrict highest = highestRow.data();
    uint8_t* __restrict latestChange = changeRow.data();
    uint8_t* __restrict lastChaser = chaserRow.data();
    uint8_t* __restrict isChange = isChangeRow.data();
    uint8_t* __restrict result = memory_.lastResult.data();
    const uint8_t* __restrict code = typeCode_.data();
    const uint8_t* __restrict keep = keep_.data();
    for (int i = begin; i < end; ++i) {
        highest[i] = 0;
        latestChange[i] = result[i];
        lastChaser[i] = 0;
        isChange[i] = maskOf(mergeClassOf(code[i]) == MergeClass::LatestChange);
    }
    for (int j = 0; j < kLayerCount; ++j) {
        const uint8_t* __restrict x = gathered_[j].data();
        uint8_t* __restrict seen = memory_.lastSeen[j].data();
        const uint8_t chaserOrExternal = maskOf(j >= 1 && j <= 9);
        for (int i = begin; i < end; ++i) {
            const uint8_t level = x[i] & keep[i];
            const uint8_t before = seen[i];
            highest[i] = std::max(highest[i], level);
            // Latest change: every changed layer is remembered; the last
            // one in layer order wins.
            latestChange[i] = pick(maskOf(level != before), level, latestChange[i]);
            seen[i] = pick(isChange[i], level, before);
            lastChaser[i] = pick(maskOf(level != 0) & chaserOrExternal, level, lastChaser[i]);
        }
    }
    // Latest non-zero, in the order crossfade, group, chasers 1..8, external:
    // the last non-zero wins, so a chaser or the external layer beats the
    // group, which beats the crossfade.
    const uint8_t* __restrict crossfade = gathered_[0].data();
    const uint8_t* __restrict group = gathered_[10].data();
    uint8_t* __restrict levels = levels_.data();
    for (int i = begin; i < end; ++i) {
        const uint8_t g = group[i] & keep[i];
        const uint8_t c = crossfade[i] & keep[i];
        const uint8_t nonZero = pick(maskOf(lastChaser[i] != 0), lastChaser[i],
                                     pick(maskOf(g != 0), g, pick(maskOf(c != 0), c, result[i])));
        const uint8_t highestClass = maskOf(mergeClassOf(code[i]) == MergeClass::Highest);
        const uint8_t v = pick(highestClass, highest[i], pick(isChange[i], latestChange[i], nonZero));
        result[i] = pick(highestClass, result[i], v);
        levels[i] = v;
    }
}

void UniverseMerge::applyCurves(int begin, int end)
{
    // Every slot looks its level up in one of the curves (a load costs less
    // than deciding whether to make it); curve slots then take the result.
    std::array<uint8_t, kMaxChannels> curved;
    for (int i = begin; i < end; ++i) {
        const int offset = shapeOf(shaping_[i]) == 6 ? 256 : 0;
        curved[i] = static_cast<uint8_t>(clampPercent(curves_[levels_[i] + offset], 255));
    }
    for (int i = begin; i < end; ++i) {
        const uint8_t shape = shapeOf(shaping_[i]);
        levels_[i] = pick(maskOf(shape == 5 || shape == 6), curved[i], levels_[i]);
    }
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
    shaper_.prepare(proportional_, begin, end);
    shaper_.apply(levels_.data(), codes_.data(), master_, begin, end);
}

} // namespace stagora::driver
