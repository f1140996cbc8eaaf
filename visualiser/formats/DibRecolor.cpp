/*
 * Maps colours by weighted brightness onto five scheme colours split by three thresholds, with an
 * optional share of the source colour mixed back in. The setters fill the thresholds, blends and
 * colours that MapColor reads. Recolor applies MapColor to the palette of an 8-bit bitmap or to
 * the pixels of a 24-bit one, in place, and returns 0 for other depths. RecolorCopy first
 * duplicates a bitmap stored as a resource and recolours the duplicate.
 */
#include "visualiser/formats/DibRecolor.h"

#include "visualiser/formats/DibBytes.h"

#include <QGuiApplication>
#include <QPalette>

#include <algorithm>
#include <vector>

namespace stagora::vis {

namespace {

// The weights add up to 100, so results run from 0 for black to 25500 for white, the scale the
// thresholds are converted to.
int Brightness(const ColorTriple& c) { return c.red * 30 + c.green * 59 + c.blue * 11; }

uint32_t SchemeColour(QPalette::ColorRole role)
{
    const QColor c = QGuiApplication::palette().color(QPalette::Active, role);
    return uint32_t(c.red()) | uint32_t(c.green()) << 8 | uint32_t(c.blue()) << 16;
}

// The two weights must add up to range, and range must not be 0. Channels 0 and 200 with weights
// 6375 and 6375 of 12750 give 100.
ColorTriple Between(const ColorTriple& a, const ColorTriple& b, int fromA, int fromB, int range)
{
    ColorTriple out;
    out.blue = uint8_t((fromA * a.blue + fromB * b.blue) / range);
    out.green = uint8_t((fromA * a.green + fromB * b.green) / range);
    out.red = uint8_t((fromA * a.red + fromB * b.red) / range);
    return out;
}

} // namespace

CDibRecolor::CDibRecolor()
{
    SetThresholds(0.0f, 0.5f, 1.0f);
    SetBlends(0, 0, 0, 0, 0);
    SetColors();
}

void CDibRecolor::SetThresholds(float dark, float middle, float light)
{
    // The order matters, since middle is bounded by light and dark by middle. Given 0.8, 0.5 and
    // 0.3, all three become 0.3.
    light = std::clamp(light, 0.0f, 1.0f);
    middle = std::clamp(middle, 0.0f, light);
    dark = std::clamp(dark, 0.0f, middle);
    light_ = int(light * 25500.9);
    middle_ = int(middle * 25500.9);
    dark_ = int(dark * 25500.9);
    SetRanges();
}

void CDibRecolor::SetBlends(unsigned b0, unsigned b1, unsigned b2, unsigned b3, unsigned b4)
{
    const unsigned given[5] = {b0, b1, b2, b3, b4};
    // 0 ignores the source colour and 256 keeps it whole; a larger value would make the unsigned
    // 256 - b in Blended wrap.
    for (int i = 0; i < 5; ++i)
        blends_[i] = std::min(given[i], 256u);
}

void CDibRecolor::SetColors(std::optional<uint32_t> c0, std::optional<uint32_t> c1, std::optional<uint32_t> c2,
                            std::optional<uint32_t> c3, std::optional<uint32_t> c4)
{
    SetFromColor(colours_[0], c0.value_or(0));
    // The palette is read during the call, so a later change of scheme shows only after another
    // call.
    SetFromColor(colours_[1], c1.value_or(SchemeColour(QPalette::Shadow)));
    SetFromColor(colours_[2], c2.value_or(SchemeColour(QPalette::Dark)));
    SetFromColor(colours_[3], c3.value_or(SchemeColour(QPalette::Button)));
    SetFromColor(colours_[4], c4.value_or(SchemeColour(QPalette::Light)));
}

void CDibRecolor::SetRanges()
{
    lowerRange_ = middle_ - dark_;
    upperRange_ = light_ - middle_;
}

ColorTriple CDibRecolor::Blended(int i, const ColorTriple& source) const
{
    const unsigned b = blends_[i];
    if (b == 0)
        return colours_[i];
    // A blend of 64 with scheme channel 200 and source channel 40 gives (200 * 192 + 40 * 64) /
    // 256 = 160.
    const ColorTriple& s = colours_[i];
    ColorTriple out;
    out.blue = uint8_t((s.blue * (256 - b) + source.blue * b) / 256);
    out.green = uint8_t((s.green * (256 - b) + source.green * b) / 256);
    out.red = uint8_t((s.red * (256 - b) + source.red * b) / 256);
    return out;
}

ColorTriple CDibRecolor::MapColor(const ColorTriple& colour) const
{
    const int l = Brightness(colour);
    if (l < middle_) {
        if (l < dark_)
            return Blended(0, colour);
        if (lowerRange_ >= 1)
            return Between(Blended(1, colour), Blended(2, colour), middle_ - l, l - dark_, lowerRange_);
        return Blended(2, colour);
    }
    if (l > light_)
        return Blended(4, colour);
    // At l == middle_ this gives colour 2 alone, which the darker slope approaches from below, so
    // the two halves meet. Equal thresholds make the range 0, which must not reach the division in
    // Between.
    if (upperRange_ >= 1)
        return Between(Blended(2, colour), Blended(3, colour), light_ - l, l - middle_, upperRange_);
    return Blended(2, colour);
}

int CDibRecolor::Recolor(CDib* bitmap)
{
    if (!bitmap)
        return 0;
    switch (bitmap->headerCopy().bitCount) {
    case 8: return RecolorPalette(*bitmap);
    case 24: return RecolorPixels(*bitmap);
    default: return 0;
    }
}

int CDibRecolor::RecolorPalette(CDib& bitmap)
{
    const int colours = bitmap.GetColorCount();
    if (colours < 1 || colours > 256)
        return 0;
    SetRanges();
    count_ = std::min(colours, 256);
    // Pixels keep their indices and just the colour table is rewritten, so the cost does not grow
    // with the picture.
    for (int i = 0; i < count_; ++i)
        SetFromColor(table_[i], bitmap.GetPaletteColor(i));
    for (int i = 0; i < count_; ++i)
        table_[i] = MapColor(table_[i]);
    for (int i = 0; i < std::min(colours, count_); ++i) {
        const ColorTriple& c = table_[i];
        bitmap.SetPaletteColor(i, uint32_t(c.red) | uint32_t(c.green) << 8 | uint32_t(c.blue) << 16);
    }
    bitmap.MakePalette();
    return 1;
}

int CDibRecolor::RecolorPixels(CDib& bitmap)
{
    if (bitmap.headerCopy().bitCount != 24)
        return 0;
    SetRanges();
    // The pixel image object finds and checks the rows; it refuses a resource's read-only ones.
    CDibImage24 image;
    // The unique_ptr takes a bitmap it does not own. No return may come between here and
    // ReleaseDib, or the caller's bitmap would be deleted along with the image.
    image.SetDib(std::unique_ptr<CDib>(&bitmap));
    const bool locked = image.LockBits();
    int length = 0;
    // Asking for row 0 shows whether the rows can be written; a picture without rows has none to
    // ask for and counts as done.
    const bool writable = locked && (image.height() == 0 || image.RowAddress(0, length));
    if (writable) {
        // Without blending the new colour depends on brightness alone: one table for every pixel.
        const bool byBrightness = std::all_of(std::begin(blends_), std::end(blends_), [](unsigned b) { return b == 0; });
        std::vector<ColorTriple> byLevel;
        if (byBrightness) {
            // One entry for each brightness from 0 to 25500 inclusive.
            byLevel.resize(25501);
            ColorTriple grey;
            for (int l = 0; l <= 25500; ++l) {
                // Any colour of that brightness maps alike; a grey level stands for them.
                grey = ColorTriple{};
                const int v = l / 100;
                SetRgb(grey, v, v, v);
                byLevel[size_t(l)] = MapColor(grey);
            }
        }
        for (int y = 0; y < image.height(); ++y) {
            // The cast needs ColorTriple to have exactly the layout of a three-byte pixel.
            auto* row = reinterpret_cast<ColorTriple*>(image.RowAddress(y, length));
            for (int x = 0; x < image.width(); ++x)
                row[x] = byBrightness ? byLevel[size_t(Brightness(row[x]))] : MapColor(row[x]);
        }
        image.UnlockBits();
    } else if (locked) {
        image.UnlockBits();
    }
    // The bitmap stays the caller's.
    (void)image.ReleaseDib().release();
    return writable ? 1 : 0;
}

CDibRecolor::Result CDibRecolor::RecolorCopy(CDib* bitmap)
{
    Result result;
    if (!bitmap)
        return result;
    CDib* target = bitmap;
    if (bitmap->storage() == CDib::ResourceWithFileHeader || bitmap->storage() == CDib::BitmapResource) {
        result.copy = Duplicate(*bitmap);
        target = result.copy.get();
    }
    if (!target || !Recolor(target)) {
        result.copy.reset();
        return result;
    }
    // This may point at result.copy, which then has to live as long as the pointer is used. For
    // other storage it is the caller's own bitmap, changed in place.
    result.bitmap = target;
    return result;
}

} // namespace stagora::vis
