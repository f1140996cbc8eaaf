#pragma once
// Runs the event loop until a condition holds or the time is up.

#include <QCoreApplication>
#include <QThread>

#include <chrono>
#include <functional>

namespace stagora::test {

inline bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 5000)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

} // namespace stagora::test
