#pragma once
// What is being dragged, for every window of the console: a drag source
// writes its code into ShowMemory::DragSource when the drag starts, a drop
// target reads it and finds the object in the shared variables (channel
// selection, CurrentGroup, the toolbar's fixture, a cue list's selection).
// A drop leaves the code as it was.

namespace stagora {

namespace DragCode {
enum : int {
    Channels = 0,            // EditChannel[0] and the selection collected on the way
    ToolbarFixture = 1,      // the fixture chosen in the toolbar's list
    SelectedFixtures = 2,    // every channel of a selected fixture (ChannelMarks 2, "SCAN")
    PresetBCue = 3,          // the cue selected in Preset B's list
    Group = 4,               // CurrentGroup
    ListViewPicture = 7,
    PlanPositions = 8,       // EditChannel[0]'s spot icons on the plan
    LightParameter = 10,     // EditChannel[0] of the Moving Light Window
    ToolbarFixtureRange = 11, // the toolbar's fixture onto a range of cues
    SelectedFixturesRange = 12,
    ChaserPanelCue = 13,     // the cue chosen in the chaser panel's list, for its own buttons
    MediaPosition = 21,
    MediaRecordedCue = 22,
};
} // namespace DragCode

// The mime type of a Qt drag between the console's windows: it carries
// nothing but the marker, the targets read DragSource.
inline constexpr const char* kDragSourceMime = "application/x-stagora-drag-source";

} // namespace stagora
