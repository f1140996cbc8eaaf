#pragma once
// Picking up to 256 colours that represent a picture, and the nearest colour
// of a table: one search, shown in a status dialog or not.

#include "visualiser/formats/DibImage.h"

#include <string>

namespace stagora::vis {

// What the search shows of its progress; the status dialog implements it.
class StatusDisplay {
public:
    virtual ~StatusDisplay() = default;
    virtual void SetTitle(const std::string& title) = 0;
    virtual void SetLabel(int line, const std::string& text) = 0;
    virtual void SetValue(int line, const std::string& text) = 0;
    virtual void ShowStatus() = 0;
    virtual void Reset() = 0;
};

// The smallest squared distance to a table colour (the first of equals), or -1 for an empty table.
int NearestColor(const CColorTable* table, const ColorTriple& colour, int& index);
void FindPalette(CColorTable& table, CDibImage& image, int wanted);
void FindPaletteShown(CColorTable& table, CDibImage& source, int wanted, StatusDisplay* dialog);

} // namespace stagora::vis
