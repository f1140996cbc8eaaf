#pragma once
// Cuts a beam's gobo outline by its iris and shutter blades: a chain of clip
// lines, each keeping the side of the plane on the left of its directed line,
// through which every polygon of an outline passes point by point in one
// sweep. Only x and y take part.

#include "visualiser/Outline.h"

#include <memory>

namespace stagora::vis {

class COutlineComposer {
public:
    COutlineComposer() = default;
    ~COutlineComposer() { Clear(); }
    COutlineComposer(const COutlineComposer&) = delete;
    COutlineComposer& operator=(const COutlineComposer&) = delete;

    // Keeps the points left of the line from a to b, and those on it.
    void AddClipLine(const COutlinePoint& a, const COutlinePoint& b);
    // The lines of the outline's first polygon scaled by k, appended only when
    // there are at least 3; a counter-clockwise polygon keeps its inside.
    void AddScaledOutline(const COutline& outline, double k);
    void Clear();
    // The parts of input's polygons inside every line, into output; the number
    // of points in output (0 without lines).
    std::int32_t CutOutline(const COutline& input, COutline& output);

    std::int32_t StageCount() const;

private:
    struct CClipStage {
        std::unique_ptr<CClipStage> NextStage;
        double NormalX = 0, NormalY = 0, Limit = 0;
        COutlinePoint FirstPoint;
        std::int32_t FirstInside = 0;
        std::int32_t Started = 0;
        COutlinePoint PreviousPoint;
        std::int32_t PreviousInside = 0;
    };

    static std::unique_ptr<CClipStage> MakeStage(double ax, double ay, double bx, double by);
    void Append(std::unique_ptr<CClipStage> stage);
    void ClipPoint(CClipStage& stage, const COutlinePoint& p);
    void CloseStage(CClipStage& stage);
    void Emit(CClipStage& stage, const COutlinePoint& p);
    static COutlinePoint Crossing(const CClipStage& stage, const COutlinePoint& a, const COutlinePoint& b);

    std::unique_ptr<CClipStage> FirstStage;
    CClipStage* LastStage = nullptr;
    COutline* output_ = nullptr;
};

} // namespace stagora::vis
