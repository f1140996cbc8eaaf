#pragma once
// The signals that end a session from outside (SIGTERM at a service stop or
// logout, SIGINT from Ctrl+C, SIGHUP when the terminal goes away) become a
// Qt signal on the window thread, so a program leaves by its own exit road
// (the console, the player, the analyser, its capture program and the
// direct access server). The handler only writes the signal's number into
// a pipe. A signal ignored when the program was started (as by nohup)
// stays ignored.

#include <QObject>

class QSocketNotifier;

namespace stagora {

class ExitSignals : public QObject {
    Q_OBJECT
public:
    // The first statement of a program's main: the three signals wait,
    // blocked, until the listener exists (a signal in the first moments of
    // the start would otherwise end the program by the default action).
    // Threads made meanwhile keep them blocked, so the kernel hands them to
    // the thread that made the listener. A test can hold the program right
    // after the signals are held (STAGORA_START_GATE).
    static void HoldFromStart();

    // One listener at a time: a second one listens to nothing. Either way
    // the calling thread takes the signals again (one held since the start
    // is handled now), and so do the programs it starts from here on.
    explicit ExitSignals(QObject* parent = nullptr);
    ~ExitSignals() override;
    bool listening() const { return notifier_ != nullptr; }
    // True once one of the signals has come, before its Qt signal is
    // handled: a wait on the window thread can give way to it.
    static bool Requested();
    // Closes the boxes still open over a window the signal has closed: one
    // would keep the program running without its window.
    static void CloseOpenBoxes();

signals:
    void received(int signalNumber);

private:
    void drain();

    QSocketNotifier* notifier_ = nullptr;
    int readFd_ = -1;
};

} // namespace stagora
