#include "dmx/shell/CommandInbox.h"

#include "dmx/engine/ShowMemory.h"
#include "dmx/engine/TextUtil.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <optional>

namespace stagora {

namespace {

bool IsDeferredHead(const std::string& head)
{
    return head == "CUE" || head == "QDR" || head == "QDZ" || head == "MAC";
}

std::string PadLeft(const std::string& text, std::size_t width, char fill)
{
    if (text.size() >= width)
        return text.substr(text.size() - width);
    return std::string(width - text.size(), fill) + text;
}

// A number as the query writes it: blanks anywhere are skipped and reading
// stops at the first character that cannot continue the number.
double NumberIgnoringBlanks(const std::string& text)
{
    std::string number;
    bool digits = false, point = false, exponent = false;
    for (char c : text) {
        if (c == ' ' || c == '\t')
            continue;
        const bool afterExponent = !number.empty() && (number.back() == 'E');
        if ((c == '+' || c == '-') && (number.empty() || afterExponent)) {
            number.push_back(c);
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            number.push_back(c);
            digits = true;
        } else if (c == '.' && !point && !exponent) {
            number.push_back(c);
            point = true;
        } else if ((c == 'e' || c == 'E' || c == 'd' || c == 'D') && digits && !exponent) {
            number.push_back('E');
            exponent = true;
        } else {
            break;
        }
    }
    return LeadingNumber(number);
}

// The asker's window handle, or nothing when the query names none that fits
// a 32-bit handle.
std::optional<std::int32_t> QueryHandle(const std::string& text)
{
    if (text.size() < 4)
        return std::nullopt;
    const double value = NumberIgnoringBlanks(text.substr(4));
    if (!std::isfinite(value))
        return std::nullopt;
    const long long rounded = RoundHalfEven(value);
    if (rounded < 1 || rounded > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return std::int32_t(rounded);
}

} // namespace

std::string GroupLevelCaption(const ShowMemory& mem, int group)
{
    // The fader percent is kept in the group's scaled row.
    const double percent = mem.GroupLevels(kGroupPercentColumn, -group);
    long long level = RoundHalfEven(percent * 2.55);
    level = std::clamp<long long>(level, 0, 255);
    const std::string text = LevelLabel(int(level));
    return text == "0" ? std::string() : text;
}

std::string BuildConsoleStatus(const ShowMemory& mem, const std::function<std::string(int group)>& groupCaption)
{
    // After CLR no cue is on stage: cue number 0.
    const double cue = mem.StageCleared != 0 ? 0.0 : mem.CueNumbers[mem.CurrentCue];
    std::string status = PadLeft(TrimBlanks(StrForm(cue)), 24, '0');
    for (int k = 1; k <= kMaxChasers; ++k)
        status += mem.ChaserRunning[k] == -1 ? "01" : "00";
    for (int g = 1; g <= kMaxGroups; ++g)
        status += PadLeft(groupCaption ? groupCaption(g) : GroupLevelCaption(mem, g), 2, ' ');
    return status;
}

CommandInbox::CommandInbox(ShowMemory& mem, CommandRunner& runner) : mem_(mem), runner_(runner)
{
}

std::string CommandInbox::ConsoleStatus() const { return BuildConsoleStatus(mem_, groupCaption); }

void CommandInbox::SetText(const std::string& text, CommandOrigin origin, const StatusReply& reply)
{
    text_ = text;
    const std::string head = ToUpperAscii(std::string_view(text).substr(0, 3));
    if (head == "OCX") {
        // Lines waiting for the timer stay queued.
        answerStatusQuery(text, reply);
        text_.clear();
        return;
    }
    const bool deferred = IsDeferredHead(head);
    if (deferred || !pending_.empty() || !runner_.CanRunNow() || heldByBox()) {
        keep(text, origin, deferred);
        return;
    }
    run(text, origin);
    text_.clear();
    tellWaiting();
}

void CommandInbox::keep(const std::string& line, CommandOrigin origin, bool deferred)
{
    // A line that came while no tick can run it (the timer's own pass is
    // under way, or commands run as deep as they may) waits past its tick.
    const bool settled = ticking_ || !runner_.CanRunNow() || heldByBox();
    if (deferred && !settled) {
        // Within one tick a later cue line stands for a waiting one (a burst
        // ends on the last cue); a macro or player line only for the same
        // file sent again. A line that has seen its tick pass keeps its turn.
        const std::string head = ToUpperAscii(std::string_view(line).substr(0, 3));
        std::erase_if(pending_, [&](const Pending& p) {
            return p.deferred && !p.settled && ToUpperAscii(std::string_view(p.line).substr(0, 3)) == head &&
                   (head == "CUE" || std::string_view(p.line).substr(3) == std::string_view(line).substr(3));
        });
    }
    // Nothing is dropped: the owner stops taking lines at the bound.
    pending_.push_back({line, origin, deferred, settled});
    tellFull();
    tellWaiting();
}

bool CommandInbox::heldByBox() const { return running_ > 0 && boxOpen && boxOpen(); }

void CommandInbox::BoxesChanged()
{
    // The lines a box holds back wait past their tick (no tick comes while
    // it is open): none of them is replaced any more.
    if (heldByBox())
        for (Pending& p : pending_)
            p.settled = true;
    tellWaiting();
}

void CommandInbox::run(const std::string& line, CommandOrigin origin)
{
    struct Running {
        int& count;
        explicit Running(int& c) : count(c) { ++count; }
        ~Running() { --count; }
    };
    {
        Running running{running_};
        runner_.RunCommand(line, origin);
    }
    if (running_ == 0 && onLineEnded)
        onLineEnded();
}

std::vector<std::string> CommandInbox::RunAllWaiting()
{
    std::vector<std::string> notRun;
    while (!pending_.empty()) {
        const Pending next = pending_.front();
        pending_.pop_front();
        tellFull();
        // Run past a line still under way, a line would jump its turn; and
        // once one is left, so are all behind it.
        if (!notRun.empty() || running_ > 0 || ticking_ || !runner_.CanRunNow()) {
            notRun.push_back(next.line);
            continue;
        }
        run(next.line, next.origin);
    }
    text_.clear();
    tellWaiting();
    return notRun;
}

void CommandInbox::tellWaiting()
{
    const std::size_t waiting = !pending_.empty() && boxOpen && boxOpen() ? pending_.size() : 0;
    if (waiting == toldWaiting_)
        return;
    toldWaiting_ = waiting;
    if (onWaitingBehindBox)
        onWaitingBehindBox(waiting);
}

void CommandInbox::tellFull()
{
    if (Full() == full_)
        return;
    full_ = Full();
    if (onFull)
        onFull(full_);
}

void CommandInbox::answerStatusQuery(const std::string& text, const StatusReply& reply)
{
    const auto handle = QueryHandle(text);
    if (!handle || !reply)
        return;
    reply(*handle, ConsoleStatus());
}

void CommandInbox::TimerTick()
{
    // Every line waiting now has seen its tick come: none of them is
    // replaced any more, whether this tick runs it or not.
    for (Pending& p : pending_)
        p.settled = true;
    // A line that lets events through may see the timer fire again inside
    // it; what waits then waits for the next tick.
    if (ticking_ || pending_.empty() || heldByBox())
        return;
    ticking_ = true;
    // The waiting lines in order up to and with a long-running one; what
    // follows it waits for the next tick, so that the windows have taken in
    // what it started before the next line is read against them.
    while (!pending_.empty() && runner_.CanRunNow()) {
        const Pending next = pending_.front();
        pending_.pop_front();
        tellFull();
        run(next.line, next.origin);
        if (next.deferred)
            break;
    }
    if (pending_.empty())
        text_.clear();
    ticking_ = false;
    tellWaiting();
}

} // namespace stagora
