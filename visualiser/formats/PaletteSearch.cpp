/*
 * Picks up to 256 colours for a picture, starting from three fixed ones and adding pixels that lie
 * far enough from every colour already in the table. Random samples come first, under a distance
 * limit that falls step by step; a scan of the whole picture then fills what is left. Both public
 * forms run the same Search, and NearestColor does the measuring for it.
 */
#include "visualiser/formats/PaletteSearch.h"

#include <algorithm>
#include <cstdio>

namespace stagora::vis {

namespace {

// Squared, with no root taken, so Search compares it with d * d. Black to white gives 195075, well
// under the 0xFFFFF that NearestColor starts from.
int Distance(const ColorTriple& a, const ColorTriple& b)
{
    const int db = a.blue - b.blue, dg = a.green - b.green, dr = a.red - b.red;
    return db * db + dg * dg + dr * dr;
}

// The same picture always gives the same palette: a fixed seed.
class Sampler {
public:
    int below(int n)
    {
        seed_ = seed_ * 1103515245u + 12345u;
        // Scales the upper 16 bits to 0 up to n - 1: with n = 640, a value of 32768 gives 320.
        return int(uint64_t(seed_ >> 16) * uint64_t(n) / 65536u);
    }

private:
    uint32_t seed_ = 1944;
};

std::string Printf(const char* format, int a, int b = 0)
{
    char text[64];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

// Both forms of the search; `shown` picks the reporting one's counting and dialog.
void Search(CColorTable& table, CDibImage& image, int wanted, bool shown, StatusDisplay* dialog)
{
    if (shown)
        table = CColorTable();
    SetRgb(table.colors[0], 0, 0, 0);
    SetRgb(table.colors[1], 255, 255, 255);
    SetRgb(table.colors[2], 0, 0, 1);
    if (shown)
        table.count = 3;
    // At most 256, which keeps found inside the table, since each call of consider is made only
    // while found is below wanted.
    wanted = std::clamp(wanted, 1, 256);
    int found = std::min(wanted, 3);
    if (found == wanted) {
        if (shown)
            table.count = found;
        return;
    }
    bool locked = false;
    if (!shown) {
        table.count = found;
        if (!image.BeginColors() || !image.LockBits())
            return;
        locked = true;
    } else {
        image.BeginColors();
        locked = image.LockBits() != 0;
        if (dialog) {
            dialog->SetTitle("Get Palette : Testing Colors");
            dialog->SetLabel(0, "Tests :");
            dialog->SetLabel(1, "Colors :");
            dialog->SetValue(0, "");
            dialog->SetValue(1, Printf("%d of %d", 0, wanted));
            dialog->ShowStatus();
        }
    }
    table.count = found;
    auto consider = [&](int x, int y, int least) {
        ColorTriple pixel;
        image.ReadPixel(x, y, pixel, true);
        int index = -1;
        if (NearestColor(&table, pixel, index) >= least) {
            table.colors[found++] = pixel;
            // Updated at once, because NearestColor looks at no more than count entries and the
            // next pixel has to be measured against this colour too.
            table.count = found;
            if (dialog)
                dialog->SetValue(1, Printf("%d of %d", found, wanted));
        }
    };
    // A picture without pixels has nothing to sample: the fixed colours stand.
    const int width = image.width(), height = image.height();
    if (locked && width > 0 && height > 0) {
        Sampler sampler;
        // Strongly differing colours get in first: at d = 255 only 8 samples are tried, against a
        // squared distance of 65025, while at d = 1 there are 2040 and any new colour will do.
        for (int d = 255; d >= 1 && found < wanted; --d) {
            if (dialog)
                dialog->SetValue(0, Printf("%d", d));
            for (int i = 0; i < (256 - d) * 8 && found < wanted; ++i) {
                const int x = sampler.below(width);
                const int y = sampler.below(height);
                consider(x, y, d * d);
            }
        }
        if (found < wanted && dialog)
            dialog->SetTitle("Get Palette : Searching Colors");
        // With a limit of 1, each colour not yet in the table is taken, so a picture with few
        // colours ends with all of them and a count below wanted.
        for (int y = 0; y < height && found < wanted; ++y) {
            if (dialog)
                dialog->SetValue(0, Printf("%d", height - y));
            for (int x = 0; x < width && found < wanted; ++x)
                consider(x, y, 1);
        }
    }
    image.UnlockBits();
    if (shown && dialog)
        dialog->Reset();
}

} // namespace

int NearestColor(const CColorTable* table, const ColorTriple& colour, int& index)
{
    index = -1;
    if (!table || table->count <= 0)
        return -1;
    int best = 0xFFFFF;
    for (int i = 0; i < std::min(table->count, 256) && best != 0; ++i) {
        const int d = Distance(table->colors[i], colour);
        if (d < best || index < 0) {
            best = d;
            index = i;
        }
    }
    return best;
}

void FindPalette(CColorTable& table, CDibImage& image, int wanted) { Search(table, image, wanted, false, nullptr); }

void FindPaletteShown(CColorTable& table, CDibImage& source, int wanted, StatusDisplay* dialog)
{
    Search(table, source, wanted, true, dialog);
}

} // namespace stagora::vis
