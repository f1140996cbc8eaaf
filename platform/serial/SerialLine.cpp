/*
 * Drives a serial port, chosen by number, through QSerialPort. Port, line settings and the DTR and
 * RTS wishes are kept in the object, so they can be set before the line is open; open passes them
 * to the device. The port cannot change while the line is open, but settings and modem lines take
 * effect at once. Output is queued by write and pushed out by flush, and input is announced
 * through onReceive or awaited with waitForInput. On a closed line the transfer calls return
 * false, zero or nothing.
 */
#include "platform/serial/SerialLine.h"

#include <QSerialPort>

#include <cstdlib>

namespace stagora::serial {

std::string DeviceOfPort(int port)
{
    if (port < 1)
        return {};
    const std::string name = "STAGORA_COM" + std::to_string(port);
    // The environment can name another device for a port; a variable set to nothing counts as
    // unset. Without one, port 1 is /dev/ttyS0 and port 3 is /dev/ttyS2.
    if (const char* device = std::getenv(name.c_str()); device && *device)
        return device;
    return "/dev/ttyS" + std::to_string(port - 1);
}

namespace {

// Digits only, with spaces around them allowed. At most nine digits, so the largest value,
// 999999999, fits an int.
std::optional<int> WholeNumber(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    if (text.empty() || text.size() > 9)
        return std::nullopt;
    int v = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return v;
}

std::string Trimmed(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return std::string(text);
}

} // namespace

// Needs exactly four parts: "9600, N, 8, 1" gives 9600 baud, no parity, 8 data bits and one stop
// bit.
std::optional<LineSettings> ParseLineSettings(std::string_view text)
{
    std::string parts[4];
    int count = 0;
    for (std::size_t start = 0;;) {
        const std::size_t comma = text.find(',', start);
        // Tested before the part is stored, so a fifth one is refused instead of written past the
        // array.
        if (count == 4)
            return std::nullopt;
        parts[count++] = Trimmed(text.substr(start, comma == std::string_view::npos ? comma : comma - start));
        if (comma == std::string_view::npos)
            break;
        start = comma + 1;
    }
    if (count != 4)
        return std::nullopt;
    LineSettings s;
    const auto baud = WholeNumber(parts[0]);
    if (!baud || *baud < 50 || *baud > 4000000)
        return std::nullopt;
    s.baud = *baud;
    // Exactly one character, which also makes the index below valid when the part is empty.
    if (parts[1].size() != 1)
        return std::nullopt;
    // Setting bit 0x20 turns a capital into its small letter, so N and n choose the same parity.
    switch (parts[1][0] | 0x20) {
    case 'n': s.parity = Parity::None; break;
    case 'e': s.parity = Parity::Even; break;
    case 'o': s.parity = Parity::Odd; break;
    case 'm': s.parity = Parity::Mark; break;
    case 's': s.parity = Parity::Space; break;
    default: return std::nullopt;
    }
    const auto bits = WholeNumber(parts[2]);
    if (!bits || *bits < 5 || *bits > 8)
        return std::nullopt;
    s.dataBits = *bits;
    if (parts[3] == "1")
        s.stopBits = StopBits::One;
    else if (parts[3] == "1.5")
        s.stopBits = StopBits::OneAndHalf;
    else if (parts[3] == "2")
        s.stopBits = StopBits::Two;
    else
        return std::nullopt;
    return s;
}

SerialLine::SerialLine() : line_(std::make_unique<QSerialPort>())
{
    // onReceive is looked at on each signal, so it may be set or replaced after construction. The
    // lambda holds this, so the object must stay where it is as long as line_ lives.
    QObject::connect(line_.get(), &QSerialPort::readyRead, [this] {
        if (onReceive)
            onReceive();
    });
}

// Defined here because deleting through the unique_ptr needs the complete QSerialPort type.
SerialLine::~SerialLine() = default;

bool SerialLine::setPort(int port)
{
    if (port < 1 || isOpen())
        return false;
    port_ = port;
    return true;
}

bool SerialLine::setSettings(std::string_view text)
{
    // Parsed in full before anything is stored, so a bad text leaves the earlier settings in
    // force.
    const auto parsed = ParseLineSettings(text);
    if (!parsed)
        return false;
    settings_ = *parsed;
    applySettings();
    return true;
}

void SerialLine::setDtr(bool on)
{
    dtr_ = on;
    applyModemLines();
}

void SerialLine::setRts(bool on)
{
    rts_ = on;
    applyModemLines();
}

void SerialLine::applyModemLines()
{
    if (!isOpen())
        return;
    // A line without modem lines (a pty) answers ENOTTY: the wish is kept.
    line_->setDataTerminalReady(dtr_);
    line_->setRequestToSend(rts_);
    // Drops the error a refused modem line leaves behind, so it is not taken for a failure of the
    // line itself.
    line_->clearError();
}

void SerialLine::applySettings()
{
    line_->setBaudRate(settings_.baud);
    // The QSerialPort values for data bits are the numbers 5 to 8 themselves, the range
    // ParseLineSettings lets through.
    line_->setDataBits(QSerialPort::DataBits(settings_.dataBits));
    switch (settings_.parity) {
    case Parity::None: line_->setParity(QSerialPort::NoParity); break;
    case Parity::Even: line_->setParity(QSerialPort::EvenParity); break;
    case Parity::Odd: line_->setParity(QSerialPort::OddParity); break;
    case Parity::Mark: line_->setParity(QSerialPort::MarkParity); break;
    case Parity::Space: line_->setParity(QSerialPort::SpaceParity); break;
    }
    switch (settings_.stopBits) {
    case StopBits::One: line_->setStopBits(QSerialPort::OneStop); break;
    case StopBits::OneAndHalf: line_->setStopBits(QSerialPort::OneAndHalfStop); break;
    case StopBits::Two: line_->setStopBits(QSerialPort::TwoStop); break;
    }
    // With hardware flow control the port would run RTS itself and refuse setRequestToSend.
    line_->setFlowControl(QSerialPort::NoFlowControl);
}

bool SerialLine::open()
{
    error_.clear();
    if (isOpen())
        return true;
    const std::string device = DeviceOfPort(port_);
    line_->setPortName(QString::fromStdString(device));
    applySettings();
    if (!line_->open(QIODevice::ReadWrite)) {
        // The text must be fetched before clearError, which resets it.
        error_ = device + ": " + line_->errorString().toStdString();
        line_->clearError();
        return false;
    }
    // Comes after the open because applyModemLines does nothing on a closed line.
    applyModemLines();
    return true;
}

void SerialLine::close()
{
    if (isOpen())
        line_->close();
}

bool SerialLine::isOpen() const { return line_->isOpen(); }

bool SerialLine::write(std::string_view bytes)
{
    if (!isOpen())
        return false;
    // True means the bytes were accepted for sending, not that they have left; flush waits for
    // that.
    return line_->write(bytes.data(), qint64(bytes.size())) == qint64(bytes.size());
}

bool SerialLine::flush(int timeoutMs)
{
    // The timeout applies to each wait, not to the whole flush, so a long queue that keeps moving
    // may take longer than timeoutMs.
    while (isOpen() && line_->bytesToWrite() > 0)
        if (!line_->waitForBytesWritten(timeoutMs))
            return false;
    return isOpen();
}

void SerialLine::clearOutput()
{
    if (isOpen())
        line_->clear(QSerialPort::Output);
}

std::size_t SerialLine::pendingOutput() const { return isOpen() ? std::size_t(line_->bytesToWrite()) : 0; }

std::size_t SerialLine::available() const { return isOpen() ? std::size_t(line_->bytesAvailable()) : 0; }

std::string SerialLine::read()
{
    if (!isOpen())
        return {};
    const QByteArray bytes = line_->readAll();
    return bytes.toStdString();
}

// Bytes already buffered are checked first, since waitForReadyRead waits for new ones and could
// time out with data at hand.
bool SerialLine::waitForInput(int timeoutMs) { return isOpen() && (available() > 0 || line_->waitForReadyRead(timeoutMs)); }

void SerialLine::clearInput()
{
    if (!isOpen())
        return;
    line_->clear(QSerialPort::Input);
    // Drops whatever can still be read from the port object after the clear.
    line_->readAll();
}

} // namespace stagora::serial
