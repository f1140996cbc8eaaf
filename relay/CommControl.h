#pragma once
// The serial port as the show player server drives it: properties written
// one at a time, each write succeeding or failing on its own, like the
// serial communications control the commands were written for. The program
// runs it over platform/serial; tests use a scripted fake.

#include <cstddef>
#include <string>

namespace stagora::relay {

class CommControl {
public:
    virtual ~CommControl() = default;

    // The COM port number (1 = COM1); refused below 1 and while the port is open.
    virtual int CommPort() const = 0;
    virtual bool SetCommPort(int port) = 0;
    // "9600,n,8,1" until changed; a text the line cannot take is refused and
    // the old one kept. May change while the port is open.
    virtual const std::string& Settings() const = 0;
    virtual bool SetSettings(const std::string& text) = 0;
    virtual bool SetDTREnable(bool on) = 0;
    virtual bool SetRTSEnable(bool on) = 0;
    virtual bool PortOpen() const = 0;
    // Opening fails when the port's device is missing or in use.
    virtual bool SetPortOpen(bool open) = 0;

    // Hands bytes to the transmit buffer and returns at once.
    virtual bool Output(const std::string& bytes) = 0;
    virtual std::size_t OutBufferCount() const = 0;
    // Discards what waits in the transmit buffer (writing 0 to the count).
    virtual void ClearOutBuffer() = 0;
    // Returns once the transmit buffer has left, at most as long as its
    // bytes take at the line's speed and a second more.
    virtual bool WaitUntilSent() = 0;

    // 0: a read of Input takes every waiting byte.
    virtual void SetInputLen(int count) = 0;
    // 1 binary, 0 text; the bytes are the same either way here.
    virtual void SetInputMode(int mode) = 0;
    virtual std::size_t InBufferCount() = 0;
    virtual std::string Input() = 0;
};

} // namespace stagora::relay
