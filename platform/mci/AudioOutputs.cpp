/*
 * Asks Qt anew on each call and keeps nothing; two outputs with the same description give two
 * equal names.
 */
#include "platform/mci/AudioOutputs.h"

#include <QAudioDevice>
#include <QMediaDevices>

namespace stagora::mci {

std::vector<std::string> AudioOutputNames()
{
    std::vector<std::string> names;
    for (const QAudioDevice& device : QMediaDevices::audioOutputs())
        names.push_back(device.description().toStdString());
    return names;
}

} // namespace stagora::mci
