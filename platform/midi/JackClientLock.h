#pragma once
// JACK (jack2) puts each client's notification socket at a path made of the
// client's name and the user alone, whatever the server. Two clients of one
// name opened or closed at the same moment on two servers of one user take
// each other's socket: one open fails, or its server talks to the other
// process. Every JACK client of the suite is opened and closed under this
// lock, which all processes of the user share (and all threads of one).
// It may be taken again by a thread that holds it.

namespace stagora::midi {

class JackClientLock {
public:
    JackClientLock();
    ~JackClientLock();
    JackClientLock(const JackClientLock&) = delete;
    JackClientLock& operator=(const JackClientLock&) = delete;
};

} // namespace stagora::midi
