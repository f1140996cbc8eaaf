/*
 * Joins the analysis to the shared band record. Feed runs the sound through the analyser and
 * publishes its bars, Stop blanks the bars and makes Feed ignore what follows, and Bars reads back
 * from the record, not from the analyser. Access to the record's bytes depends on its being open;
 * otherwise writes are dropped and Bars gives zeros.
 */
#include "dmx/Durareza/bandtrap/BandtrapCore.h"

#include "dmx/Durareza/BandRecord.h"

#include <cstring>

namespace stagora::bandtrap {

BandtrapCore::BandtrapCore()
    : record_(SharedMemory::create(kBandRecordName, kBandRecordSize)),
      analyser_(std::make_unique<BandAnalyser>(48000))
{
}

BandtrapCore::~BandtrapCore()
{
    // An analyser that outlives us must not go on triggering from our last
    // bars, nor post to a window that is gone.
    if (record_.isOpen())
        std::memset(record_.data(), 0, kBandRecordSize);
}

void BandtrapCore::SetWindowHandle(int handle)
{
    if (!record_.isOpen() || handle < 0 || handle > 0x7FFF)
        return;
    // Handle 0x1234 is stored as 0x12 and then 0x34.
    record_.data()[kCaptureHandleHighByte] = std::uint8_t(handle >> 8);
    record_.data()[kCaptureHandleLowByte] = std::uint8_t(handle & 0xFF);
}

void BandtrapCore::SetSampleRate(double rate)
{
    // Coefficients and window length depend on the rate, so a new rate needs a new analyser.
    if (rate != analyser_->sampleRate())
        analyser_ = std::make_unique<BandAnalyser>(rate);
    else
        analyser_->reset();
}

void BandtrapCore::Publish(const std::array<std::uint8_t, kBands>& bars)
{
    if (!record_.isOpen())
        return;
    for (int k = 1; k <= kBands; ++k)
        record_.data()[RecordByteOfBar(k)] = bars[std::size_t(k - 1)];
}

void BandtrapCore::Feed(const float* samples, std::size_t frames, int channels)
{
    if (stopped_)
        return;
    analyser_->processInterleaved(samples, frames, channels);
    Publish(analyser_->bars());
}

void BandtrapCore::Start()
{
    if (!stopped_)
        return;
    // Without this the first bars would still count sound from before the stop.
    analyser_->reset();
    stopped_ = false;
}

void BandtrapCore::Stop()
{
    stopped_ = true;
    Publish({});
}

std::array<std::uint8_t, kBands> BandtrapCore::Bars() const
{
    std::array<std::uint8_t, kBands> out{};
    if (record_.isOpen())
        for (int k = 1; k <= kBands; ++k)
            out[std::size_t(k - 1)] = record_.data()[RecordByteOfBar(k)];
    return out;
}

} // namespace stagora::bandtrap
