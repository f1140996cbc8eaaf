#pragma once
// The capture program as a child process of the analyser: its output goes
// where the analyser's goes, and the analyser does not end before it has.

#include "dmx/Durareza/CaptureProcess.h"

#include <QProcess>

namespace stagora {

class QtCaptureProcess final : public CaptureProcess {
public:
    QtCaptureProcess() = default;
    // Gives the program, asked to close at the analyser's close, time to
    // let its record and the sound input go; one that hangs is ended.
    ~QtCaptureProcess() override;
    QtCaptureProcess(const QtCaptureProcess&) = delete;
    QtCaptureProcess& operator=(const QtCaptureProcess&) = delete;

    bool Start(const std::string& program, const std::vector<std::string>& args,
               const std::string& workingFolder) override;
    long Id() override;
    void End() override;

private:
    QProcess process_;
};

} // namespace stagora
