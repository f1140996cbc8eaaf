/*
 * Opens the default input in the constructor and hands over what has arrived each time Take is
 * called. Samples of whatever format the device uses become floats there, and bytes short of a
 * whole frame stay in pending_ for the next call.
 */
#include "dmx/Durareza/bandtrap/QtAudioInput.h"

#include <QAudioDevice>
#include <QAudioSource>
#include <QMediaDevices>

#include <cstring>

namespace stagora::bandtrap {

QtAudioInput::QtAudioInput()
{
    const QAudioDevice input = QMediaDevices::defaultAudioInput();
    if (input.isNull())
        return;
    format_ = input.preferredFormat();
    QAudioFormat asFloat = format_;
    asFloat.setSampleFormat(QAudioFormat::Float);
    // Float is used where the device offers it; otherwise the preferred format stands.
    if (input.isFormatSupported(asFloat))
        format_ = asFloat;
    if (format_.sampleRate() <= 0 || format_.channelCount() <= 0)
        return;
    source_ = std::make_unique<QAudioSource>(input, format_);
    // Room for a late tick or two.
    source_->setBufferSize(format_.bytesForDuration(200000));
    // A null result here is what ok() reports as failure.
    device_ = source_->start();
}

QtAudioInput::~QtAudioInput()
{
    if (source_)
        source_->stop();
}

void QtAudioInput::Take(std::vector<float>& out)
{
    if (!device_)
        return;
    pending_ += device_->readAll();
    const int width = format_.bytesPerSample();
    const int frameBytes = format_.bytesPerFrame();
    if (width <= 0 || frameBytes <= 0)
        return;
    // A frame cut between two reads waits for its rest.
    const qsizetype whole = pending_.size() / frameBytes * frameBytes;
    const char* p = pending_.constData();
    for (qsizetype at = 0; at < whole; at += width)
        out.push_back(format_.normalizedSampleValue(p + at));
    // With 8-byte frames and 20 bytes pending, 16 are converted and 4 stay.
    pending_.remove(0, whole);
}

} // namespace stagora::bandtrap
