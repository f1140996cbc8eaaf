#pragma once
// The sound system's default input through Qt Multimedia.

#include "dmx/Durareza/bandtrap/SoundSource.h"

#include <QAudioFormat>
#include <QByteArray>
#include <memory>

class QAudioSource;
class QIODevice;

namespace stagora::bandtrap {

class QtAudioInput final : public SoundSource {
public:
    QtAudioInput();
    ~QtAudioInput() override;

    // False when there is no input device or it would not start.
    bool ok() const { return device_ != nullptr; }
    int sampleRate() const override { return format_.sampleRate(); }
    int channels() const override { return format_.channelCount(); }
    void Take(std::vector<float>& out) override;

private:
    QAudioFormat format_;
    std::unique_ptr<QAudioSource> source_;
    QIODevice* device_ = nullptr;
    QByteArray pending_;
};

} // namespace stagora::bandtrap
