#pragma once
// Counts the JACK server's overruns. A test server without real-time
// scheduling skips a late client's cycle on a loaded machine, and the MIDI of
// that cycle is gone for the receiving test port: no sender can tell. A test
// sends a missing message again only where an overrun came meanwhile.

#include "platform/midi/JackClientLock.h"

#include <jack/jack.h>

#include <atomic>

namespace stagora::test {

struct JackOverruns {
    JackOverruns()
    {
        midi::JackClientLock lock;
        client = jack_client_open("stagora-overruns", JackNoStartServer, nullptr);
        if (client) {
            jack_set_xrun_callback(client, [](void* self) { return ++static_cast<JackOverruns*>(self)->count, 0; }, this);
            jack_activate(client);
        }
    }
    ~JackOverruns()
    {
        midi::JackClientLock lock;
        if (client)
            jack_client_close(client);
    }
    JackOverruns(const JackOverruns&) = delete;
    JackOverruns& operator=(const JackOverruns&) = delete;

    jack_client_t* client = nullptr;
    std::atomic<int> count{0};
};

} // namespace stagora::test
