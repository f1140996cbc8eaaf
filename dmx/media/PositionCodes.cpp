#include "dmx/media/PositionCodes.h"

#include "dmx/engine/TextUtil.h"

#include <climits>
#include <cmath>
#include <cstdlib>

namespace stagora {

namespace {

// A code text as the whole number it holds.
long long CodeValue(const std::string& code) { return RoundHalfEven(LeadingNumber(code)); }

std::string CodeText(long long code) { return StrForm(double(code)); }

// The last three digits, leading zeros kept.
std::string ThreeDigits(long long n)
{
    const std::string s = "00" + std::to_string(std::llabs(n) % 1000);
    return s.substr(s.size() - 3);
}

int FrameDigit(long long code) { return int(code % 10); }
int SecondsField(long long code) { return int(code / 10 % 100); }

// Tenths of a second of a non-negative count of milliseconds.
long long Tenths(long long milliseconds) { return milliseconds / 100; }

} // namespace

std::string LastTwoDigits(long long n)
{
    const std::string s = "0" + std::to_string(n);
    return s.substr(s.size() - 2);
}

std::string MsToTimeCode(const std::string& milliseconds)
{
    const double v = LeadingNumber(milliseconds);
    // The count is a 32-bit number: a larger one cannot be read.
    const long long a = std::fabs(v) < 2147483647.5 ? RoundHalfEven(v) : 0;
    const long long hours = a / 3600000;
    const long long minutes = a % 3600000 / 60000;
    const long long seconds = a % 60000 / 1000;
    const long long frames = a % 1000 / 40;
    return LastTwoDigits(hours) + ":" + LastTwoDigits(minutes) + ":" + LastTwoDigits(seconds) + ":" + LastTwoDigits(frames);
}

std::string CutPoints(const std::string& tmsf)
{
    std::string digits;
    for (char c : tmsf.substr(0, 11))
        if (c != ':' && c != '.' && c != '\'' && c != ' ' && c != 'h')
            digits += c;
    std::string code = StrForm(LeadingNumber(digits));
    code.pop_back(); // the units of the frames
    return code;
}

std::optional<std::string> PutPoints(const std::string& code)
{
    const std::string s = TrimBlanks(code);
    const std::size_t n = s.size();
    // Track, minutes, seconds and frame need six characters at least.
    if (n < 6)
        return std::nullopt;
    const std::string track = n == 6 ? "0" + s.substr(0, 1) : s.substr(0, 2);
    return track + ":" + s.substr(n - 5, 2) + ":" + s.substr(n - 3, 2) + ":" + s.substr(n - 1, 1) + "0";
}

// A step moves a code by at most 1 + 2 + 400. A device reply read as a
// position may lie at the end of the number range: there it stays put.
constexpr long long kMostOfOneStep = 403;

long long StepCdForward(long long code)
{
    if (code > LLONG_MAX - kMostOfOneStep)
        return code;
    code += 1;
    const int frame = FrameDigit(code);
    if (frame == 8 || frame == 9) {
        code += 2;
        if (SecondsField(code) == 60)
            code += 400;
    }
    return code;
}

long long StepCdBackward(long long code)
{
    if (code < LLONG_MIN + kMostOfOneStep)
        return code;
    code -= 1;
    if (FrameDigit(code) == 9) {
        code -= 2;
        if (SecondsField(code) == 99)
            code -= 400;
    }
    return code;
}

std::string TrimCdPositionPlus(const std::string& code)
{
    const long long c = CodeValue(code);
    const int frame = FrameDigit(c);
    if (frame != 8 && frame != 9)
        return code;
    // The forward step less its added unit.
    return CodeText(StepCdForward(c - 1));
}

std::string TrimCdPositionMinus(const std::string& code)
{
    const long long c = CodeValue(code);
    switch (FrameDigit(c)) {
    case 0: return CodeText(StepCdBackward(c));
    case 9: return CodeText(c - 2);
    case 8: return CodeText(c - 1);
    default: return code;
    }
}

std::optional<std::string> TenthsPositionCode(const std::string& milliseconds)
{
    const double v = LeadingNumber(milliseconds);
    if (!(v >= 100))
        return std::nullopt;
    return std::to_string(Tenths(RoundHalfEven(std::floor(v))));
}

double WinampPositionCode(long playListIndex, long milliseconds)
{
    std::string code = "77" + ThreeDigits(static_cast<long long>(playListIndex) + 1);
    if (milliseconds >= 100)
        code += std::to_string(Tenths(milliseconds));
    return std::strtod(code.c_str(), nullptr);
}

double MediaControlPositionCode(long entry, double seconds, bool playList)
{
    const long long tenths = std::isfinite(seconds) && seconds > 0 ? RoundHalfEven(std::floor(seconds * 10)) : 0;
    std::string t = std::to_string(tenths);
    if (playList && t.size() < 7)
        t.insert(0, 7 - t.size(), '0');
    const std::string code = "78" + ThreeDigits(entry < 1 ? 1 : entry) + t;
    return std::strtod(code.c_str(), nullptr);
}

} // namespace stagora
