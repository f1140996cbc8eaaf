#pragma once
// What the engine needs of the send routine. The console's implementation
// merges and sends the layers through the driver library or the USB units;
// tests count the calls.

namespace stagora {

class Output {
public:
    virtual ~Output() = default;
    // Every change of levels ends here. Returns at once while another carrier
    // (the external merge tick or the multimedia-timer step) owns the output,
    // or while the output is frozen; a send the step timer owns is left to
    // its next tick (StepSendPending).
    virtual void SendOutput() = 0;
    // The engine step's own send of every universe in use; the gates of
    // SendOutput do not apply to the carrier that owns the output. It takes
    // the shared map, merges its block 3 when the merge belongs to the step,
    // senses the interface, sends (USB units or the patched sends) and
    // publishes the map. Safe on the timer thread: sends from two threads
    // never interleave, and it never prompts.
    virtual void SendAllUniverses() = 0;
};

} // namespace stagora
