#include "dmx/shell/ConsoleMediaDevices.h"

#include "dmx/engine/Encoding.h"
#include "dmx/media/MciMediaCommands.h"
#include "platform/mci/AudioOutputs.h"

namespace stagora {

std::vector<std::string> ConsoleMediaDevices::midiOutputNames() { return {}; }

std::vector<std::string> ConsoleMediaDevices::waveOutputNames()
{
    std::vector<std::string> names;
    for (const std::string& name : mci::AudioOutputNames())
        names.push_back(Utf8ToCp1252(name));
    return names;
}

void ConsoleMediaDevices::CheckMciFileName(const std::string& name)
{
    if (media)
        media->CheckMciFileName(name);
}

void ConsoleMediaDevices::WarnMciUnsupported()
{
    if (media)
        media->WarnMciUnsupported();
}

} // namespace stagora
