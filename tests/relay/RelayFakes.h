#pragma once
// A scripted serial port for the show player server's handlers: it records
// every property write and byte sent with the fake clock's time, refuses
// what a real control refuses, and answers each write from a script.

#include "dmx/engine/Ports.h"
#include "platform/serial/SerialLine.h"
#include "relay/CommControl.h"
#include "relay/RelayWords.h"
#include "support/Fakes.h"

#include <QCoreApplication>
#include <QThread>

#include <deque>
#include <set>
#include <string>
#include <vector>

namespace stagora::test {

// "63 66 64 0D" for the bytes 0x63 0x66 0x64 0x0D.
inline std::string Spaced(const std::string& bytes)
{
    const std::string hex = relay::BytesToHex(bytes, true);
    std::string out;
    for (std::size_t i = 0; i < hex.size(); i += 2)
        out += (i ? " " : "") + hex.substr(i, 2);
    return out;
}

inline std::string Bytes(std::initializer_list<int> values)
{
    std::string out;
    for (int v : values)
        out += char(v);
    return out;
}

class ScriptedComm final : public relay::CommControl {
public:
    struct Entry {
        double at;
        std::string what;
    };

    explicit ScriptedComm(Clock& clock) : clock_(clock) {}

    int CommPort() const override { return port_; }
    bool SetCommPort(int port) override
    {
        note("CommPort=" + std::to_string(port));
        if (port < 1 || open_)
            return false;
        port_ = port;
        return true;
    }
    const std::string& Settings() const override { return settings_; }
    bool SetSettings(const std::string& text) override
    {
        note("Settings=" + text);
        if (!serial::ParseLineSettings(text))
            return false;
        settings_ = text;
        return true;
    }
    bool SetDTREnable(bool on) override
    {
        note(std::string("DTREnable=") + (on ? "1" : "0"));
        dtr = on;
        return true;
    }
    bool SetRTSEnable(bool on) override
    {
        note(std::string("RTSEnable=") + (on ? "1" : "0"));
        rts = on;
        return true;
    }
    bool PortOpen() const override { return open_; }
    bool SetPortOpen(bool open) override
    {
        note(std::string("PortOpen=") + (open ? "1" : "0"));
        if (open && !open_) {
            if (!existing.count(port_))
                return false;
            ++opens;
        }
        open_ = open;
        return true;
    }
    bool Output(const std::string& bytes) override
    {
        note("Output=" + Spaced(bytes));
        if (!open_)
            return false;
        sent += bytes;
        if (!replies.empty()) {
            inBuffer += replies.front();
            replies.pop_front();
        }
        return true;
    }
    std::size_t OutBufferCount() const override { return 0; }
    void ClearOutBuffer() override { note("OutBufferCount=0"); }
    bool WaitUntilSent() override
    {
        note("Sent");
        return open_;
    }
    void SetInputLen(int count) override { note("InputLen=" + std::to_string(count)); }
    void SetInputMode(int mode) override { note("InputMode=" + std::to_string(mode)); }
    std::size_t InBufferCount() override { return inBuffer.size(); }
    std::string Input() override
    {
        std::string out;
        out.swap(inBuffer);
        note("Input=" + Spaced(out));
        return out;
    }

    // Only the entries whose text starts with prefix.
    std::vector<std::string> only(const std::string& prefix) const
    {
        std::vector<std::string> out;
        for (const auto& e : log)
            if (e.what.rfind(prefix, 0) == 0)
                out.push_back(e.what);
        return out;
    }
    std::vector<std::string> what() const
    {
        std::vector<std::string> out;
        for (const auto& e : log)
            out.push_back(e.what);
        return out;
    }
    std::vector<double> timesOf(const std::string& prefix) const
    {
        std::vector<double> out;
        for (const auto& e : log)
            if (e.what.rfind(prefix, 0) == 0)
                out.push_back(e.at);
        return out;
    }

    std::set<int> existing{1, 2, 3, 4, 12};
    std::deque<std::string> replies; // one per Output, joined to the input
    std::string inBuffer;
    std::string sent;
    std::vector<Entry> log;
    int opens = 0;
    bool dtr = false;
    bool rts = false;

private:
    void note(const std::string& what) { log.push_back({clock_.monotonicSeconds(), what}); }

    Clock& clock_;
    int port_ = 1;
    std::string settings_ = "9600,n,8,1";
    bool open_ = false;
};

// Lets the Qt event loop run, with a breath of real time so that sockets
// and serial lines move while the fake clock hurries on.
class QtBreathingPump final : public EventPump {
public:
    void processEvents() override
    {
        QCoreApplication::processEvents();
        QThread::usleep(500);
    }
};

} // namespace stagora::test
