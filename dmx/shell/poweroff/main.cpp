// stagora-poweroff SECONDS: waits, then asks the login manager to power off.

#include "dmx/shell/poweroff/PowerOff.h"
#include "platform/cli/HelpOption.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QString>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

namespace {
constexpr const char* kUsage = "usage: stagora-poweroff SECONDS (a number of seconds, 0 or more)";
}

int main(int argc, char** argv)
{
    if (stagora::cli::AnswerHelp(argc, argv, kUsage))
        return 0;
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const std::optional<double> delay =
        args.size() == 2 ? stagora::ParsePowerOffDelay(args[1].toStdString()) : std::nullopt;
    if (!delay) {
        std::fprintf(stderr, "%s\n", kUsage);
        return 2;
    }
    // In steps of a second at most, so no delay overflows the sleep.
    for (double left = *delay; left > 0; left -= 1.0)
        std::this_thread::sleep_for(std::chrono::duration<double>(std::min(left, 1.0)));
    QString error;
    if (!stagora::RequestPowerOff(QDBusConnection::systemBus(), error)) {
        std::fprintf(stderr, "stagora-poweroff: the power-off was refused: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
