#pragma once
// What the shut-down helper does: read its one argument, the delay in
// seconds, wait, then ask the login manager (logind) to power the machine
// off. It holds no privilege of its own: the login manager's policy decides.

#include <optional>
#include <string>

class QDBusConnection;
class QString;

namespace stagora {

// The delay: one number of seconds, 0 or more; empty for any other text.
std::optional<double> ParsePowerOffDelay(const std::string& text);
// Asks the login manager on bus to power off; false with the reason in error.
bool RequestPowerOff(const QDBusConnection& bus, QString& error);

} // namespace stagora
