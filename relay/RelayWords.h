#pragma once
// How the show player server cuts a command into words and reads numbers
// and hexadecimal digits out of them. The forms are those that the console,
// the touch panel's buttons and stored preset files already write.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace stagora::relay {

constexpr int kCommandWordCount = 36;
using CommandWordTable = std::array<std::string, kCommandWordCount>;

// Tab, "=", ">", "@", blank, "/", ";" and "<" end words.
bool IsRelaySeparator(char c);

// Clears all 36 words and fills words 1 to 3: the command word, its first
// argument, and the unchanged rest after the separator that ended word 2.
// slashSeparates false keeps "/" inside words, for a word that is a path.
void SplitCommandWords(CommandWordTable& words, std::string_view text, bool slashSeparates = true);
// Fills words 4 to 30 from text; every separator ends a word and stays at its
// end; word 30 collects the rest. Nothing is cleared.
void SplitArgumentWords(CommandWordTable& words, std::string_view text);

// Pairs of characters from the start, each read as a hexadecimal number of
// one or two digits (a digit and a blank reads as the digit); an odd last
// character is a group of its own. A group that reads as no number adds no
// byte. maxGroups < 0: no limit.
std::string HexGroupsToBytes(std::string_view text, int maxGroups = -1);

// Byte values as hexadecimal digits in capitals: two per byte, or without
// the leading zero of a byte below 16.
std::string BytesToHex(std::string_view bytes, bool twoDigits);

// A value as the decimal byte command reads it: blanks, tabs and line feeds
// anywhere are disregarded; "&H" hexadecimal and "&O" octal digits, else the
// leading decimal number; 0 when there is none.
double ValueOfWord(std::string_view word);

// The number at the front of text after blanks, when there is one.
std::optional<double> LeadingNumberIfAny(std::string_view text);

// A port number written as a whole number (blanks around it and commas in it
// disregarded); nothing for any other text.
std::optional<int> PortNumberOf(std::string_view text);

// Lines as command files and code files hold them: CR LF or CR ends a
// line, a lone LF is part of its line, and a last line without an end is
// a line too.
std::vector<std::string> TextLines(const std::string& data);

// The last n characters (all of text when it is shorter).
std::string RightChars(std::string_view text, std::size_t n);

} // namespace stagora::relay
