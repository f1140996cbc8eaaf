#pragma once
// What the engine needs of the send routine. The console's implementation
// merges and sends the layers through the driver library or the USB units;
// tests count the calls. Which caller uses which send: SendRoutine.h.

namespace stagora {

// The port every model that changes levels holds.
class Output {
public:
    virtual ~Output() = default;
    // Every change of levels ends here. Returns at once while another carrier
    // (the external merge tick or the multimedia-timer step) owns the output,
    // or while the output is frozen; a send the step timer owns is left to
    // its next tick (StepSendPending).
    virtual void SendOutput() = 0;
    // Puts what is on stage into the shared map now (mapping was just
    // switched on): a send, or while frozen the frame the stage holds.
    virtual void PublishStage() { SendOutput(); }
};

// The multimedia engine step's port: only the step engine holds one, so no
// window-side code can pass by the gates of SendOutput.
class StepOutput : public Output {
public:
    // The step's own send of every universe in use; of the gates of
    // SendOutput only the freeze applies to the carrier that owns the
    // output. Safe on the timer
    // thread: sends from two threads never interleave, and it never prompts.
    virtual void SendAllUniverses() = 0;
};

} // namespace stagora
