#pragma once
// A section appended to the autosave carries, in a comment line before it,
// its length and a checksum of its bytes: a kill or a power cut in the
// middle of the append leaves a last section that is shorter than it says,
// or holds other bytes, and a reader leaves it out whole instead of reading
// half a cue (a level cut at "2@HF" would read as another level). The line
// is a comment to every reader of the format; sections written before it
// existed carry none and are read as they stand.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace stagora {

// The section with its seal line in front.
std::string SealedSection(std::string_view section);

// Where the last section of text, cut short, begins (it and all after it
// are to be left out); none when the text ends whole.
std::optional<std::size_t> CutSectionStart(std::string_view text);

// What of an autosave's text is whole: all of it, or what comes before a
// last section cut short. A copy of an autosave (a kept copy, the one a
// second console starts from) holds this much: a copy is read whole.
std::string_view WholeJournalPart(std::string_view text);

// The same for the file at path, reading only its end: the length of the
// file that is whole, or none when all of it is (or it cannot be read).
std::optional<std::size_t> WholeLengthOfJournal(const std::string& path);

// What a cut section was storing, as the operator knows it ("cue 12",
// "group 3", "channel 5"), from the part that reached the file; empty when
// too little of it did.
std::string CutSectionSubject(std::string_view cut);

} // namespace stagora
