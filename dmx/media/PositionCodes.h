#pragma once
// Position codes: the one decimal number each media kind reports as its
// playing position, and which a cue number is compared with. Codes travel as
// decimal texts (a code written from a number may carry the leading blank of
// the Str form; every reader ignores it). Also the time-code text
// hh:mm:ss:ff of 40 ms frames shown beside them.

#include <optional>
#include <string>

namespace stagora {

// "0" put in front and the last two characters kept: 7 gives "07", 100 "00".
std::string LastTwoDigits(long long n);

// "hh:mm:ss:ff" of a millisecond text (read by the leading-number rule,
// rounded half to even); each field keeps its last two digits, so 100 hours
// read as 00. A number outside the 32-bit range reads as 0.
std::string MsToTimeCode(const std::string& milliseconds);

// The CD code (track, minutes, seconds, frame tens) of an MCI
// track/minute/second/frame text "tt:mm:ss:ff". Str form less its last
// digit: " 102334" for "01:02:33:45", " " (reads as 0) for "00:00:00:00".
std::string CutPoints(const std::string& tmsf);

// The MCI "tt:mm:ss:f0" text of a CD code (blanks around it ignored); empty
// when the code has fewer than six characters, so the caller skips its seek.
std::optional<std::string> PutPoints(const std::string& code);

// The carry of a forward step: frame digit 8 or 9 moves on to the next
// second (and second 60 to the next minute). Any other code comes back as given.
std::string TrimCdPositionPlus(const std::string& code);
// The playable frame before a CD seek: frame digit 0 goes one step back, 9
// and 8 go to frame digit 7 of the same second. Any other code comes back as given.
std::string TrimCdPositionMinus(const std::string& code);

// One unit forward or backward on a CD code (10 frames; 5 from frame digit
// 7 to the next second). Minutes carry into the track as decimal digits do.
// A code too near either end of the number range to step comes back as given.
long long StepCdForward(long long code);
long long StepCdBackward(long long code);

// Wave, MOV and MP3 files: the tenths of a second of an MCI millisecond text
// (the text less its last two characters); none below 100 ms.
std::optional<std::string> TenthsPositionCode(const std::string& milliseconds);

// The outside audio player: "77", the 1-based play-list track as three digits
// (its last three), then the tenths (none below 100 ms), read as a number.
double WinampPositionCode(long playListIndex, long milliseconds);

// The media-player control: "78", the play-list entry (below 1 counts as 1)
// as three digits, then the position in tenths (negative counts as 0): no
// leading zeros for a single file, exactly seven digits for a play list.
double MediaControlPositionCode(long entry, double seconds, bool playList);

} // namespace stagora
