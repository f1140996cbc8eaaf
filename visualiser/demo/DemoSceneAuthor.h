#pragma once
// The scene built into the visualiser, authored here in code: a stage with
// a cyclorama, side walls, risers and two bars, four mirror scanners, four
// spot heads and two floor washes, the gobos they carry and five cameras.

namespace stagora::vis {

class CfollowDoc;

// Fills an empty document with the demo scene (layout version 3).
void AuthorDemoScene(CfollowDoc& document);

} // namespace stagora::vis
