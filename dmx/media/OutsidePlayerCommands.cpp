/*
 * Turns three cue commands into actions on players: a video player started on an argument, a media
 * control invoked directly, and an audio player driven by remote commands or started on a file.
 * Each method cuts its operand from the line at a fixed character position, so blanks inside file
 * names survive. The last two also set MediaSyncKind in the shared memory.
 */
#include "dmx/media/OutsidePlayerCommands.h"

#include "dmx/engine/FileUtil.h"
#include "dmx/engine/Ports.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/TextUtil.h"
#include "dmx/media/Cdpl.h"
#include "dmx/media/WinampRemote.h"
#include "platform/player/WinampProtocol.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace stagora {

namespace {

// The line from character `from` (0-based) on, as it stands.
std::string After(const std::string& line, std::size_t from) { return line.size() > from ? line.substr(from) : std::string(); }

// An empty text gives an empty list, so the player starts without arguments instead of with one
// empty argument.
std::vector<std::string> OneArgument(const std::string& argument)
{
    return argument.empty() ? std::vector<std::string>{} : std::vector<std::string>{argument};
}

} // namespace

OutsidePlayerCommands::OutsidePlayerCommands(ShowMemory& mem, Launcher& launcher, WinampRemote& winamp,
                                             Cdpl& mediaPlayer)
    : mem_(mem), launcher_(launcher), winamp_(winamp), mediaPlayer_(mediaPlayer)
{
}

void OutsidePlayerCommands::RunDvdCommand(const std::string& line)
{
    // Four characters cover the command word and its blank: "DVD /media/a b.iso" leaves "/media/a
    // b.iso". If the start fails no key is typed, as it would land in whatever window is active.
    const std::string argument = TrimBlanks(After(line, 4));
    // The argument stays one argument, whatever blanks or quotes it holds.
    if (!launcher_.start(kVideoPlayer, OneArgument(argument), mem_.AppFolder))
        return;
    // Full screen, typed into the player that has just taken the focus.
    if (SendKeysNow)
        SendKeysNow("F");
}

void OutsidePlayerCommands::RunMediaPlayerCommand(const std::string& line)
{
    static const std::pair<const char*, int> kVerbs[] = {
        {"PAUSE", mp1::Pause}, {"PLAY", mp1::Play},         {"STOP", mp1::Stop},         {"NEXT", mp1::Next},
        {"PREV", mp1::Previous}, {"FAST", mp1::FastForward}, {"FASR", mp1::FastReverse},
    };
    // The line is trimmed before the cut, so leading blanks do not shift the operand. The
    // upper-case copy serves only for comparison; a file name is passed on as typed.
    const std::string operand = TrimBlanks(After(TrimBlanks(line), 4));
    const std::string verb = ToUpperAscii(operand);
    MediaPlayerControl& control = mediaPlayer_.MP1();
    bool called = false;
    for (const auto& [word, id] : kVerbs)
        if (verb == word) {
            control.Invoke(id);
            called = true;
            break;
        }
    // Whatever is not exactly one of the verbs is opened as media, so "play" starts playback but
    // "play.mp3" is a file.
    if (!called)
        control.Invoke(mp1::Open, operand);
    // Only types 22 and 23 mark the media as their source; under other types the earlier value
    // stays.
    if (mem_.SyncType == 22)
        mem_.MediaSyncKind = 22;
    else if (mem_.SyncType == 23)
        mem_.MediaSyncKind = 23;
}

void OutsidePlayerCommands::RunWinampCommand(const std::string& line)
{
    using namespace player;
    static const std::pair<const char*, std::int32_t> kVerbs[] = {
        {"PLA", kCommandPlay},   {"STO", kCommandStop},       {"BAC", kCommandWindBack}, {"FOR", kCommandWindOn},
        {"CLO", kCommandQuit},   {"CDA", kCommandCdAudio},    {"PLS", kCommandFirstEntry}, {"VIS", kCommandVisual},
        {"NEX", kCommandNext},   {"PRE", kCommandPrevious},   {"STA", kCommandFirstEntry}, {"FAD", kCommandFadeStop},
        {"PAU", kCommandPause},
    };
    TokeniseCommand(mem_, line);
    // Three letters decide, in either case: "pause" and "PAU" are the same. The tokens come from
    // shared memory, so TokeniseCommand has to run just before.
    const std::string verb = ToUpperAscii(mem_.CommandTokens[1].substr(0, 3));
    for (const auto& [word, id] : kVerbs)
        if (verb == word) {
            winamp_.Command(id);
            return;
        }
    if (verb != "LOA")
        return;
    // Loading first tells a running player to play, then starts the program with the file.
    winamp_.Command(kCommandPlay);
    // The file runs from the tenth character (the verb written as LOAD); it
    // goes to the player as its one argument.
    const std::string file = After(line, 9);
    // In "WAM LOAD x.mp3" the name begins at index 9. The kind becomes 18 even if no program is
    // found or its start fails.
    mem_.MediaSyncKind = 18;
    const std::string program = mem_.WinampLocation.empty() ? audioPlayerProgram() : mem_.WinampLocation;
    if (!program.empty())
        launcher_.start(program, OneArgument(file), mem_.AppFolder);
}

std::string OutsidePlayerCommands::audioPlayerProgram() const
{
    // An unset hook and an empty folder both give an empty path, which the caller takes as "start
    // nothing".
    const std::string folder = ProgramsFolder ? ProgramsFolder() : std::string();
    return folder.empty() ? std::string() : JoinPath(folder, kAudioPlayer);
}

} // namespace stagora
