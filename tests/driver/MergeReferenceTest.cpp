// The patched merge against a plain slot-by-slot model of its rules, over
// random layers, patches, type codes and out-of-range arguments, call after
// call, on every kind of delivery.
#include "MergeFixture.h"

#include <random>

namespace stagora::driver::testing {
namespace {

// One universe's merge, written step by step as the rules read.
class ReferenceMerge {
public:
    uint8_t slot(int i, const std::array<std::vector<int32_t>, 11>& layers, int32_t patch, int32_t proportional,
                 int32_t type, const int32_t* curves, int32_t master, uint8_t flag, uint8_t overrideLevel)
    {
        const uint32_t k = static_cast<uint32_t>(type) & 0xFF;
        uint32_t a[11];
        for (int j = 0; j < 11; ++j)
            a[j] = patch >= 1 && patch <= 2048 ? static_cast<uint32_t>(layers[j][patch - 1]) & 0xFF : 0;
        uint32_t v = 0;
        uint32_t t = k;
        if (k < 20) {
            for (uint32_t x : a)
                v = std::max(v, x);
        } else if (k < 60) {
            t = k < 40 ? k - 20 : k - 40;
            v = lastResult[i];
            for (int j = 0; j < 11; ++j) {
                if (a[j] != lastSeen[j][i]) {
                    v = a[j];
                    lastSeen[j][i] = static_cast<uint8_t>(a[j]);
                }
            }
            lastResult[i] = static_cast<uint8_t>(v);
        } else {
            t = k - 60;
            v = lastResult[i];
            for (int j : {0, 10, 1, 2, 3, 4, 5, 6, 7, 8, 9})
                if (a[j] != 0)
                    v = a[j];
            lastResult[i] = static_cast<uint8_t>(v);
        }
        const uint32_t r = t >= 10 ? t - 10 : t;
        auto curve = [&](int index) { return static_cast<uint32_t>(std::clamp(curves[index], 0, 255)); };
        if (r == 5)
            v = curve(static_cast<int>(v));
        if (r == 6)
            v = curve(256 + static_cast<int>(v));
        if (t < 10)
            v = v * static_cast<uint32_t>(std::clamp(master, 0, 100)) / 100;
        if (r == 3)
            v |= 0xFF;
        v = v * static_cast<uint32_t>(std::clamp(proportional, 0, 1 << 20)) / 100;
        if (v >= 255)
            v = 255;
        if (r == 1)
            v = v > 25 ? 255 : 0;
        if (flag == 1)
            v = overrideLevel;
        return static_cast<uint8_t>(v);
    }

private:
    std::array<std::array<uint8_t, 512>, 11> lastSeen{};
    std::array<uint8_t, 512> lastResult{};
};

class MergeReference : public MergeFixture {
protected:
    std::mt19937 rng{977};

    int32_t pickOf(std::initializer_list<int32_t> values)
    {
        return *(values.begin() + rng() % values.size());
    }
    void randomise()
    {
        // Each channel has a few layers up, so that every order of the
        // merges decides some slots.
        for (int c = 0; c < 2048; ++c) {
            for (auto& layer : layers)
                layer[c] = 0;
            for (int n = rng() % 4; n > 0; --n)
                layers[rng() % 11][c] = static_cast<int32_t>(rng() % 1024) - 256;
        }
        for (size_t d = 0; d < patch.size(); ++d) {
            patch[d] = rng() % 20 == 0 ? pickOf({0, -1, 2049, INT32_MIN, INT32_MAX}) : 1 + static_cast<int32_t>(rng() % 2048);
            proportional[d] = rng() % 10 == 0 ? pickOf({-5, 0, 150, 255, 256, 30000, INT32_MAX}) : 90 + static_cast<int32_t>(rng() % 20);
            type[d] = rng() % 10 == 0 ? static_cast<int32_t>(rng()) : static_cast<int32_t>(rng() % 100);
            overrideFlags[d] = static_cast<uint8_t>(rng() % 8 == 0 ? rng() % 3 : 0);
            overrideLevels[d] = static_cast<uint8_t>(rng());
        }
        for (auto& c : curves)
            c = rng() % 20 == 0 ? pickOf({-3, 300, INT32_MAX}) : static_cast<int32_t>(rng() % 256);
    }
    // A few layer values move, as between two sends of the console.
    void moveSomeLevels()
    {
        for (int n = 0; n < 300; ++n)
            layers[rng() % 11][rng() % 2048] = rng() % 2 == 0 ? 0 : static_cast<int32_t>(rng() % 256);
        grandMaster = rng() % 8 == 0 ? pickOf({-10, 0, 100, 101, 1000}) : static_cast<int32_t>(rng() % 101);
    }
    std::vector<uint8_t> expected(ReferenceMerge& model, int universe, int count)
    {
        std::vector<uint8_t> out(count);
        const int at = 512 * (universe - 1);
        for (int i = 0; i < count; ++i)
            out[i] = model.slot(i, layers, patch[at + i], proportional[at + i], type[at + i], curves.data(), grandMaster,
                                overrideFlags[at + i], overrideLevels[at + i]);
        return out;
    }
    std::vector<uint8_t> outputOf(int universe, int count)
    {
        const auto first = output.begin() + 512 * (universe - 1);
        return std::vector<uint8_t>(first, first + count);
    }
};

TEST_F(MergeReference, ComputeOnlyUniversesMatchTheModelCallAfterCall)
{
    randomise();
    ReferenceMerge model[2];
    for (int call = 0; call < 60; ++call) {
        for (int universe : {1, 2}) {
            send(kComputeOnlyPort, universe);
            ASSERT_EQ(outputOf(universe, 512), expected(model[universe - 1], universe, 512)) << "call " << call;
        }
        moveSomeLevels();
    }
}

TEST_F(MergeReference, CardLinksMatchTheModel)
{
    card();
    init(kCard, 300);
    randomise();
    ReferenceMerge link1, link2;
    for (int call = 0; call < 30; ++call) {
        send(kCard, 1, 1);
        send(kCard, 2, 2);
        const auto first = expected(link1, 1, 300);
        const auto second = expected(link2, 2, 300);
        ASSERT_EQ(outputOf(1, 300), first);
        ASSERT_EQ(outputOf(2, 300), second);
        for (int i = 0; i < 300; ++i) {
            ASSERT_EQ(card().peek(0x200 + i), first[i]);
            ASSERT_EQ(card().peek(0x400 + i), second[i]);
        }
        moveSomeLevels();
    }
}

TEST_F(MergeReference, AdapterSlotBySlotMatchesTheModel)
{
    auto& a = adapter();
    a.config.answerReads = 1;
    init(kLpt1, 64);
    randomise();
    ReferenceMerge model;
    for (int call = 0; call < 20; ++call) {
        a.clearStrobed();
        send(kLpt1);
        const auto want = expected(model, 1, 64);
        ASSERT_EQ(outputOf(1, 64), want);
        ASSERT_EQ(a.strobed(), want);
        moveSomeLevels();
    }
}

// The console edits its patch, proportional levels and type codes in place,
// between sends of the same arrays: every send follows the arrays as they are
// then, whatever the library kept from earlier sends.
TEST_F(MergeReference, PatchAndTypeChangesInPlaceAreFollowedOnEveryDelivery)
{
    enum class Delivery { ComputeOnly, Card, Adapter };
    for (Delivery delivery : {Delivery::ComputeOnly, Delivery::Card, Delivery::Adapter}) {
        SCOPED_TRACE(static_cast<int>(delivery));
        SetUp();
        int32_t port = kComputeOnlyPort;
        int count = 512;
        if (delivery == Delivery::Card) {
            card();
            port = kCard;
            count = 300;
        } else if (delivery == Delivery::Adapter) {
            adapter().config.answerReads = 1;
            port = kLpt1;
            count = 64;
        }
        if (port != kComputeOnlyPort)
            init(port, count);
        randomise();
        ReferenceMerge model;
        for (int call = 0; call < 48; ++call) {
            send(port);
            ASSERT_EQ(outputOf(1, count), expected(model, 1, count)) << "call " << call;
            moveSomeLevels();
            const int d = static_cast<int>(rng() % count);
            switch (call % 7) {
            case 0: // one slot to another channel, another slot out of the layers and back
                patch[d] = 1 + static_cast<int32_t>(rng() % 2048);
                patch[(d + 1) % count] = patch[(d + 1) % count] > 0 ? 0 : 1 + d;
                break;
            case 1: // codes moved across the three merges and the shapes
                for (int n = 0; n < 8; ++n)
                    type[rng() % count] = pickOf({0, 1, 3, 5, 6, 10, 15, 20, 25, 45, 60, 66, 75, 256 + 5});
                break;
            case 2:
                proportional[d] = pickOf({0, 50, 100, 200, 30000});
                break;
            case 3: // the whole patch moved by one channel
                for (int i = 0; i < count; ++i)
                    patch[i] = patch[i] % 2048 + 1;
                break;
            case 4: // every slot one merge, then back to mixed codes below
                type.fill(pickOf({0, 20, 60}));
                break;
            case 5: // a stretch patched one to one, as most shows are, but for one slot
                for (int i = d / 2; i < count; ++i)
                    patch[i] = 1500 + i;
                patch[(d / 2 + 40) % count] = static_cast<int32_t>(rng() % 2100);
                break;
            default:
                for (int i = 0; i < count; ++i)
                    type[i] = static_cast<int32_t>(rng() % 100);
                break;
            }
        }
    }
}

} // namespace
} // namespace stagora::driver::testing
