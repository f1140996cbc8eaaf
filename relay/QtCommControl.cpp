#include "relay/QtCommControl.h"

namespace stagora::relay {

bool QtCommControl::SetSettings(const std::string& text)
{
    if (!line_.setSettings(text))
        return false;
    settings_ = text;
    return true;
}

bool QtCommControl::SetDTREnable(bool on)
{
    line_.setDtr(on);
    return true;
}

bool QtCommControl::SetRTSEnable(bool on)
{
    line_.setRts(on);
    return true;
}

bool QtCommControl::SetPortOpen(bool open)
{
    if (!open) {
        line_.close();
        return true;
    }
    return line_.open();
}

bool QtCommControl::Output(const std::string& bytes)
{
    if (!line_.write(bytes))
        return false;
    // Into the device's own buffer now, as far as it takes them without
    // waiting: the rest leaves in WaitUntilSent or as events run.
    line_.flush(0);
    return true;
}

bool QtCommControl::WaitUntilSent()
{
    const serial::LineSettings& s = line_.settings();
    // Start, data, parity and stop bits of every byte still queued.
    const int bitsPerByte = 1 + s.dataBits + (s.parity == serial::Parity::None ? 0 : 1) + 2;
    const double seconds = double(line_.pendingOutput()) * bitsPerByte / s.baud + 1.0;
    return line_.flush(int(seconds * 1000));
}

std::size_t QtCommControl::InBufferCount()
{
    // Bytes that reached the device but not yet the line's buffer count too.
    line_.waitForInput(0);
    return held_.size() + line_.available();
}

std::string QtCommControl::Input()
{
    held_ += line_.read();
    const std::size_t take = inputLen_ <= 0 ? held_.size() : std::min(held_.size(), std::size_t(inputLen_));
    std::string out = held_.substr(0, take);
    held_.erase(0, take);
    return out;
}

} // namespace stagora::relay
