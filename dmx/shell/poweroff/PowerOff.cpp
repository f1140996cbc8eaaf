/*
 * Checks the typed delay and sends the login manager's PowerOff call over a D-Bus connection that
 * the caller supplies; the wait between the two is the caller's work.
 */
#include "dmx/shell/poweroff/PowerOff.h"

#include "dmx/engine/TextUtil.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>

#include <cmath>

namespace stagora {

namespace {
constexpr const char* kService = "org.freedesktop.login1";
constexpr const char* kPath = "/org/freedesktop/login1";
constexpr const char* kInterface = "org.freedesktop.login1.Manager";
} // namespace

std::optional<double> ParsePowerOffDelay(const std::string& text)
{
    const std::optional<double> seconds = WholeTextNumber(text);
    // NaN would pass the test for less than 0, and an infinite delay would never count down, so
    // isfinite turns both away.
    if (!seconds || !std::isfinite(*seconds) || *seconds < 0)
        return std::nullopt;
    return seconds;
}

bool RequestPowerOff(const QDBusConnection& bus, QString& error)
{
    if (!bus.isConnected()) {
        error = bus.lastError().message();
        if (error.isEmpty())
            error = "no connection to the system bus";
        return false;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, "PowerOff");
    // Interactive: the policy may ask the operator to authenticate.
    call << true;
    // Blocks until an answer comes; a call that times out also comes back as an error message.
    const QDBusMessage reply = bus.call(call);
    if (reply.type() == QDBusMessage::ErrorMessage) {
        error = reply.errorName() + ": " + reply.errorMessage();
        return false;
    }
    return true;
}

} // namespace stagora
