#pragma once
// The capture program's state: the band record it keeps filled for the
// analyser, the analysis feeding it, and the start and stop it is told.

#include "dmx/Durareza/bandtrap/BandAnalyser.h"
#include "platform/sharedmem/SharedMemory.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace stagora::bandtrap {

class BandtrapCore {
public:
    // Creates the band record, or opens the one the analyser made.
    BandtrapCore();
    ~BandtrapCore();
    BandtrapCore(const BandtrapCore&) = delete;
    BandtrapCore& operator=(const BandtrapCore&) = delete;

    bool recordOpen() const { return record_.isOpen(); }
    // Where the analyser's posts find this program (bytes 16-17, high first).
    void SetWindowHandle(int handle);
    // The sound's rate; the analysis starts again from silence.
    void SetSampleRate(double rate);
    // Interleaved frames of the sound since the last call, then the bars of
    // the last 20 ms into the record. Stopped, the sound is passed over.
    void Feed(const float* samples, std::size_t frames, int channels);
    void Start();
    void Stop();
    bool stopped() const { return stopped_; }
    // The bars as the record holds them, bar 1 first.
    std::array<std::uint8_t, kBands> Bars() const;

private:
    void Publish(const std::array<std::uint8_t, kBands>& bars);

    SharedMemory record_;
    std::unique_ptr<BandAnalyser> analyser_;
    bool stopped_ = false;
};

} // namespace stagora::bandtrap
