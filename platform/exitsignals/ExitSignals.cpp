#include "platform/exitsignals/ExitSignals.h"

#include <QApplication>
#include <QDialog>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <iterator>
#include <string>
#include <pthread.h>
#include <fcntl.h>
#include <unistd.h>

namespace stagora {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
volatile sig_atomic_t gWriteFd = -1;
volatile sig_atomic_t gRequested = 0;
struct sigaction gPrevious[3];
bool gHandled[3] = {};

extern "C" void OnExitSignal(int number)
{
    const int saved = errno;
    gRequested = 1;
    const unsigned char byte = static_cast<unsigned char>(number);
    if (gWriteFd >= 0)
        [[maybe_unused]] const ssize_t n = ::write(gWriteFd, &byte, 1);
    errno = saved;
}

sigset_t ExitSignalSet()
{
    sigset_t set;
    sigemptyset(&set);
    for (const int number : kSignals)
        sigaddset(&set, number);
    return set;
}

// A started program inherits the mask of the thread that starts it: it
// must not keep the signals blocked for good, nor the thread that hears them.
void TakeSignalsAgain()
{
    const sigset_t set = ExitSignalSet();
    ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

// A test's hold on the first moments of the start, to send a signal just
// then: with STAGORA_START_GATE naming a pipe, the program waits here until
// the pipe has been opened for writing and closed again. The programs it
// starts do not wait.
void WaitAtStartGate()
{
    const char* named = std::getenv("STAGORA_START_GATE");
    if (!named || !*named)
        return;
    const std::string gate = named;
    ::unsetenv("STAGORA_START_GATE");
    int fd = -1;
    do
        fd = ::open(gate.c_str(), O_RDONLY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return;
    char byte = 0;
    for (ssize_t n = 1; n > 0 || (n < 0 && errno == EINTR);)
        n = ::read(fd, &byte, 1);
    ::close(fd);
}

} // namespace

void ExitSignals::HoldFromStart()
{
    const sigset_t set = ExitSignalSet();
    ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
    WaitAtStartGate();
}

ExitSignals::ExitSignals(QObject* parent) : QObject(parent)
{
    // Whatever becomes of the listener, the signals are not held for good.
    struct TakeAgain {
        ~TakeAgain() { TakeSignalsAgain(); }
    } takeAgain;
    if (gWriteFd >= 0)
        return;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    readFd_ = fds[0];
    gWriteFd = fds[1];
    struct sigaction action {};
    action.sa_handler = OnExitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
        // Ignored since the start (nohup, a background job of a script):
        // whoever started the program asked it not to end by this signal.
        struct sigaction now {};
        gHandled[i] = ::sigaction(kSignals[i], nullptr, &now) == 0 && now.sa_handler != SIG_IGN;
        if (gHandled[i])
            ::sigaction(kSignals[i], &action, &gPrevious[i]);
    }
    notifier_ = new QSocketNotifier(readFd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &ExitSignals::drain);
}

ExitSignals::~ExitSignals()
{
    if (!notifier_)
        return;
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
        if (gHandled[i])
            ::sigaction(kSignals[i], &gPrevious[i], nullptr);
    const int writeFd = gWriteFd;
    gWriteFd = -1;
    ::close(writeFd);
    ::close(readFd_);
}

bool ExitSignals::Requested() { return gRequested != 0; }

void ExitSignals::CloseOpenBoxes()
{
    for (int i = 0; i < 8 && QApplication::activeModalWidget(); ++i) {
        QWidget* box = QApplication::activeModalWidget();
        if (auto* dialog = qobject_cast<QDialog*>(box))
            dialog->reject();
        else
            box->close();
    }
}

void ExitSignals::drain()
{
    unsigned char byte = 0;
    while (::read(readFd_, &byte, 1) == 1)
        emit received(byte);
}

} // namespace stagora
