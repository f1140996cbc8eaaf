/*
 * Lists the system's audio and MIDI outputs with their names converted from UTF-8 to the show's
 * code page 1252, and hands the media name checks to the media commands when there are any.
 */
#include "dmx/shell/ConsoleMediaDevices.h"

#include "dmx/engine/Encoding.h"
#include "dmx/media/MciMediaCommands.h"
#include "dmx/media/MidiOutput.h"
#include "platform/mci/AudioOutputs.h"

namespace stagora {

namespace {

// Keeps order and count, so a place in the result is the same place in the system's list.
std::vector<std::string> InShowText(const std::vector<std::string>& system)
{
    std::vector<std::string> names;
    for (const std::string& name : system)
        names.push_back(Utf8ToCp1252(name));
    return names;
}

} // namespace

std::vector<std::string> ConsoleMediaDevices::midiOutputNames()
{
    return midi ? InShowText(midi->OutputNames()) : std::vector<std::string>();
}

std::vector<std::string> ConsoleMediaDevices::waveOutputNames() { return InShowText(mci::AudioOutputNames()); }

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
