#pragma once
// The outside audio player's window messages, as the console sends them and
// our own player answers them: requests are WM_USER with the request number
// in lParam, commands are WM_COMMAND with the command number in wParam.

#include "platform/winmsg/Messages.h"

#include <cstdint>

namespace stagora::player {

class PlayListPlayer;

constexpr const char* kWinampClass = "Winamp v1.x";

// WM_USER requests (lParam).
constexpr std::int32_t kRequestPosition = 105;    // wParam 0: ms; 1: length of the entry in s
constexpr std::int32_t kRequestSeek = 106;        // wParam: the position in ms
constexpr std::int32_t kRequestEntryCount = 124;  // entries in the list
constexpr std::int32_t kRequestEntry = 125;       // the current entry, from 0

// WM_COMMAND numbers (wParam).
constexpr std::int32_t kCommandQuit = 40001;
constexpr std::int32_t kCommandPrevious = 40044;
constexpr std::int32_t kCommandPlay = 40045;
constexpr std::int32_t kCommandPause = 40046;
constexpr std::int32_t kCommandStop = 40047;
constexpr std::int32_t kCommandNext = 40048;
constexpr std::int32_t kCommandWindBack = 40144;
constexpr std::int32_t kCommandFadeStop = 40147;
constexpr std::int32_t kCommandWindOn = 40148;
constexpr std::int32_t kCommandFirstEntry = 40154;
constexpr std::int32_t kCommandVisual = 40258;
constexpr std::int32_t kCommandReference = 40320;
constexpr std::int32_t kCommandCdAudio = 40323;

// How far the wind commands move.
constexpr std::int64_t kWindStepMs = 5000;

// Our player's answer to one message; *quit is set by the quit command and
// by WM_CLOSE. Messages it does not know answer 0 and change nothing.
std::int32_t AnswerWinampMessage(PlayListPlayer& player, const winmsg::Message& message, bool* quit);

}  // namespace stagora::player
