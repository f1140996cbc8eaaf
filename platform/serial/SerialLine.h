#pragma once
// Serial lines by COM port number, as the panel, the direct access server
// and the show player server name them. Port n is the device that
// $STAGORA_COM<n> names, else /dev/ttyS<n-1>: a number from a panel or a
// command never becomes a path of its own.
//
// Writes are queued and leave from the event loop; flush() waits for them
// where there is no loop. Modem lines asked of a line that has none (a pty)
// are remembered, not failures.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class QSerialPort;

namespace stagora::serial {

std::string DeviceOfPort(int port);

enum class Parity { None, Even, Odd, Mark, Space };
enum class StopBits { One, OneAndHalf, Two };

struct LineSettings {
    int baud = 9600;
    Parity parity = Parity::None;
    int dataBits = 8;
    StopBits stopBits = StopBits::One;
    bool operator==(const LineSettings&) const = default;
};

// "9600,n,8,1": baud, parity n/e/o/m/s (either case), 5 to 8 data bits,
// 1, 1.5 or 2 stop bits. Nothing when any part is wrong.
std::optional<LineSettings> ParseLineSettings(std::string_view text);

class SerialLine {
public:
    SerialLine();
    ~SerialLine();
    SerialLine(const SerialLine&) = delete;
    SerialLine& operator=(const SerialLine&) = delete;

    // The COM port number; refused while the line is open or below 1.
    bool setPort(int port);
    int port() const { return port_; }
    // Refused (the settings kept) when the text does not parse.
    bool setSettings(std::string_view text);
    const LineSettings& settings() const { return settings_; }
    void setDtr(bool on);
    void setRts(bool on);
    bool dtr() const { return dtr_; }
    bool rts() const { return rts_; }

    // False when the port's device cannot be opened; error() says why.
    bool open();
    void close();
    bool isOpen() const;
    const std::string& error() const { return error_; }

    bool write(std::string_view bytes);
    // Waits up to timeoutMs for the queued bytes to leave.
    bool flush(int timeoutMs);
    std::size_t pendingOutput() const;
    // Drops what has not left yet.
    void clearOutput();

    std::size_t available() const;
    std::string read();
    bool waitForInput(int timeoutMs);
    void clearInput();

    // Runs on the event loop when bytes have arrived.
    std::function<void()> onReceive;

private:
    void applySettings();
    void applyModemLines();

    std::unique_ptr<QSerialPort> line_;
    int port_ = 1;
    LineSettings settings_;
    bool dtr_ = false;
    bool rts_ = false;
    std::string error_;
};

} // namespace stagora::serial
