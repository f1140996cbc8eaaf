#pragma once
// A client of a test's JACK server with one MIDI port ("in" or "out"),
// opened and closed under the suite's client lock. Its process callback is
// its owner's: declared after what the callback reads, so that the client
// is active only once that stands.

#include "platform/midi/JackClientLock.h"

#include <jack/jack.h>
#include <jack/midiport.h>

namespace stagora::test {

struct JackMidiClient {
    // portFlags: JackPortIsInput or JackPortIsOutput. Null client: no server.
    JackMidiClient(const char* name, unsigned long portFlags, JackProcessCallback process, void* owner)
    {
        midi::JackClientLock lock;
        client = jack_client_open(name, JackNoStartServer, nullptr);
        if (!client)
            return;
        port = jack_port_register(client, portFlags == JackPortIsInput ? "in" : "out", JACK_DEFAULT_MIDI_TYPE,
                                  portFlags, 0);
        jack_set_process_callback(client, process, owner);
        if (!port || jack_activate(client) != 0) {
            jack_client_close(client);
            client = nullptr;
        }
    }
    ~JackMidiClient()
    {
        midi::JackClientLock lock;
        if (client)
            jack_client_close(client);
    }
    JackMidiClient(const JackMidiClient&) = delete;
    JackMidiClient& operator=(const JackMidiClient&) = delete;

    jack_client_t* client = nullptr;
    jack_port_t* port = nullptr;
};

} // namespace stagora::test
