#pragma once
// Recolouring a picture by brightness into five scheme colours, so a grey
// picture takes on the look of the desktop's buttons.

#include "visualiser/formats/DibImage.h"

#include <memory>
#include <optional>

namespace stagora::vis {

class CDibRecolor {
public:
    CDibRecolor();
    virtual ~CDibRecolor() = default;

    void SetThresholds(float dark, float middle, float light);
    void SetBlends(unsigned b0, unsigned b1, unsigned b2, unsigned b3, unsigned b4);
    // Colours not given: black for colour 0, the scheme's dark shadow, shadow,
    // face and highlight colours for colours 1-4.
    void SetColors(std::optional<uint32_t> c0 = {}, std::optional<uint32_t> c1 = {}, std::optional<uint32_t> c2 = {},
                   std::optional<uint32_t> c3 = {}, std::optional<uint32_t> c4 = {});
    ColorTriple MapColor(const ColorTriple& colour) const;
    int Recolor(CDib* bitmap);

    struct Result {
        CDib* bitmap = nullptr;            // the recoloured bitmap, or null
        std::unique_ptr<CDib> copy;        // set when a resource bitmap had to be copied first
    };
    Result RecolorCopy(CDib* bitmap);

    int dark() const { return dark_; }
    int middle() const { return middle_; }
    int light() const { return light_; }
    const ColorTriple& colour(int i) const { return colours_[i]; }

private:
    int RecolorPalette(CDib& bitmap);
    int RecolorPixels(CDib& bitmap);
    void SetRanges();
    ColorTriple Blended(int i, const ColorTriple& source) const;

    ColorTriple table_[256];
    int count_ = 0;
    int dark_ = 0, middle_ = 0, light_ = 0;
    int lowerRange_ = 0, upperRange_ = 0;
    unsigned blends_[5] = {0, 0, 0, 0, 0};
    ColorTriple colours_[5];
};

} // namespace stagora::vis
