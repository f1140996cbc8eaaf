#include "dmx/Durareza/ui/QtCaptureProcess.h"
#include "platform/process/ProgramStart.h"

#include <QStringList>

#include <unistd.h>

namespace stagora {

namespace {
constexpr int kGraceMs = 3000;
}

QtCaptureProcess::~QtCaptureProcess()
{
    if (process_.state() == QProcess::NotRunning)
        return;
    if (process_.waitForFinished(kGraceMs))
        return;
    process_.terminate();
    if (!process_.waitForFinished(kGraceMs))
        process_.kill();
    process_.waitForFinished(kGraceMs);
}

bool QtCaptureProcess::Start(const std::string& program, const std::vector<std::string>& args,
                             const std::string& workingFolder)
{
    if (process_.state() != QProcess::NotRunning)
        return false;
    QStringList list;
    for (const auto& a : args)
        list << QString::fromStdString(a);
    process_.setWorkingDirectory(QString::fromStdString(workingFolder));
    // Its words go to the analyser's terminal or log, never piling up here.
    process_.setProcessChannelMode(QProcess::ForwardedChannels);
    process_.setStandardInputFile(QProcess::nullDevice());
    // Should the analyser die without its close (killed, out of memory), the
    // capture program ends with it: one left behind would go on writing the
    // band record beside the next analyser's. Set in the new process before
    // it runs the program; a parent gone before that ends it at once.
    const pid_t parent = ::getpid();
    process_.setChildProcessModifier([parent] {
        process::InheritOnlyStandardDescriptors();
        process::EndWithParent(parent);
    });
    process_.start(QString::fromStdString(program), list);
    // Running as soon as this returns: a close right after start finds it.
    return process_.waitForStarted();
}

long QtCaptureProcess::Id()
{
    return process_.state() == QProcess::NotRunning ? 0 : long(process_.processId());
}

void QtCaptureProcess::End()
{
    if (process_.state() != QProcess::NotRunning)
        process_.terminate();
}

} // namespace stagora
