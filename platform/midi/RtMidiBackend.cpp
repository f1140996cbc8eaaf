// The MIDI ports: JACK while a JACK server runs, else the ALSA sequencer
// (over RtMidi). Every failure of the MIDI system is answered as an absent
// port.

#include "platform/midi/JackClientLock.h"
#include "platform/midi/MidiIn.h"
#include "platform/midi/MidiOut.h"

#include <RtMidi.h>
#include <jack/jack.h>
#include <jack/midiport.h>
#include <jack/ringbuffer.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <mutex>

namespace stagora::midi {

namespace {

void Quiet(const char*) {}

} // namespace

bool JackServerRuns()
{
    jack_set_error_function(Quiet);
    jack_set_info_function(Quiet);
    JackClientLock lock;
    jack_status_t status{};
    jack_client_t* client = jack_client_open("stagora-probe", JackNoStartServer, &status);
    if (!client)
        return false;
    jack_client_close(client);
    return true;
}

namespace {

void IgnoreError(RtMidiError::Type, const std::string&, void*) {}

// ---- JACK ----

// One JACK client for all outputs, with a port of its own per destination,
// kept while the program runs: a message handed to JACK goes out in the
// first cycle that runs its connection, and a port closed before then would
// lose it. Before every send the port's connection is checked and made again
// when it is gone (the destination restarted under its name, or was
// unplugged and plugged in).
class JackClient {
public:
    static constexpr std::size_t kMaxLines = 64;
    static constexpr std::size_t kRecord = 4; // length, then up to three bytes

    struct Line {
        std::string destination;
        jack_port_t* port = nullptr;
        jack_ringbuffer_t* ring = nullptr;
    };

    JackClient()
    {
        JackClientLock lock;
        client_ = jack_client_open("stagora", JackNoStartServer, nullptr);
        if (!client_)
            return;
        jack_set_process_callback(client_, &JackClient::Process, this);
        jack_on_shutdown(client_, &JackClient::ServerGone, this);
        if (jack_activate(client_) != 0) {
            jack_client_close(client_);
            client_ = nullptr;
        }
    }
    ~JackClient()
    {
        if (client_) {
            JackClientLock lock;
            jack_client_close(client_); // no process callback runs after this
        }
        for (auto& slot : lines_)
            if (Line* line = slot.load()) {
                jack_ringbuffer_free(line->ring);
                delete line;
            }
    }
    JackClient(const JackClient&) = delete;
    JackClient& operator=(const JackClient&) = delete;

    bool ok() const { return client_ != nullptr; }

    std::vector<std::string> names()
    {
        std::lock_guard lock(mutex_);
        std::vector<std::string> list;
        if (!alive())
            return list;
        if (const char** ports = jack_get_ports(client_, nullptr, JACK_DEFAULT_MIDI_TYPE, JackPortIsInput)) {
            for (const char** p = ports; *p; ++p)
                list.emplace_back(*p);
            jack_free(ports);
        }
        return list;
    }

    // The line to the destination, made on first use; null when none can be made.
    Line* lineTo(const std::string& destination)
    {
        std::lock_guard lock(mutex_);
        if (!alive())
            return nullptr;
        std::size_t i = 0;
        for (; i < kMaxLines; ++i) {
            Line* line = lines_[i].load();
            if (!line)
                break;
            if (line->destination == destination)
                return line;
        }
        if (i == kMaxLines)
            return nullptr;
        const std::string portName = "out " + std::to_string(i + 1);
        // The ring first: a port of the active client is never unregistered
        // (see JackInClient).
        jack_ringbuffer_t* ring = jack_ringbuffer_create(4096);
        if (!ring)
            return nullptr;
        jack_port_t* port = jack_port_register(client_, portName.c_str(), JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
        if (!port) {
            jack_ringbuffer_free(ring);
            return nullptr;
        }
        auto* line = new Line{destination, port, ring};
        lines_[i].store(line, std::memory_order_release);
        return line;
    }

    // Sends one short message on the line once its connection stands;
    // false when the destination cannot be reached.
    bool send(Line& line, const std::vector<std::uint8_t>& bytes)
    {
        std::lock_guard lock(mutex_);
        if (!alive() || !connect(line))
            return false;
        if (jack_ringbuffer_write_space(line.ring) < kRecord)
            return false;
        std::array<char, kRecord> record{char(bytes.size())};
        std::copy(bytes.begin(), bytes.end(), record.begin() + 1);
        jack_ringbuffer_write(line.ring, record.data(), kRecord);
        return true;
    }

private:
    bool alive() const { return client_ && !gone_.load(); }

    // Connects the line when it is not. What is sent meanwhile waits in the
    // line's ring until the connection runs (see Process).
    bool connect(Line& line)
    {
        const char* destination = line.destination.c_str();
        if (jack_port_connected_to(line.port, destination))
            return true;
        if (!jack_port_by_name(client_, destination))
            return false;
        const int made = jack_connect(client_, jack_port_name(line.port), destination);
        return made == 0 || made == EEXIST;
    }

    static int Process(jack_nframes_t frames, void* self)
    {
        auto& client = *static_cast<JackClient*>(self);
        for (auto& slot : client.lines_) {
            Line* line = slot.load(std::memory_order_acquire);
            if (!line)
                break;
            void* buffer = jack_port_get_buffer(line->port, frames);
            jack_midi_clear_buffer(buffer);
            // A new connection runs from the cycle whose graph holds it, and
            // a loaded server runs the old graph again as long as a client
            // is late: until then no one reads the port, and what is sent
            // waits in the ring, the first message on the connection too.
            if (jack_port_connected(line->port) <= 0)
                continue;
            std::array<char, kRecord> record;
            while (jack_ringbuffer_read_space(line->ring) >= kRecord) {
                jack_ringbuffer_read(line->ring, record.data(), kRecord);
                const auto size = std::size_t(std::uint8_t(record[0]));
                if (size >= 1 && size < kRecord)
                    jack_midi_event_write(buffer, 0, reinterpret_cast<const jack_midi_data_t*>(record.data() + 1),
                                          size);
            }
        }
        return 0;
    }

    static void ServerGone(void* self) { static_cast<JackClient*>(self)->gone_.store(true); }

    jack_client_t* client_ = nullptr;
    std::atomic<bool> gone_{false};
    std::mutex mutex_;
    std::array<std::atomic<Line*>, kMaxLines> lines_{};
};

class JackOutputs final : public Outputs {
public:
    explicit JackOutputs(std::vector<std::string> leftOut)
        : client_(std::make_shared<JackClient>()), leftOut_(std::move(leftOut))
    {
    }
    bool ok() const { return client_->ok(); }

    std::vector<std::string> names() override { return OfferedPorts(client_->names(), leftOut_); }

    std::unique_ptr<OutPort> openNamed(const std::string& name) override
    {
        const std::vector<std::string> list = names();
        if (std::find(list.begin(), list.end(), name) == list.end())
            return nullptr;
        JackClient::Line* line = client_->lineTo(name);
        if (!line)
            return nullptr;
        return std::make_unique<Port>(client_, *line);
    }

private:
    class Port final : public OutPort {
    public:
        Port(std::shared_ptr<JackClient> client, JackClient::Line& line) : client_(std::move(client)), line_(line) {}
        bool send(std::uint32_t packed) override
        {
            const std::vector<std::uint8_t> bytes = ShortMessageBytes(packed);
            return !bytes.empty() && client_->send(line_, bytes);
        }

    private:
        std::shared_ptr<JackClient> client_;
        JackClient::Line& line_;
    };

    std::shared_ptr<JackClient> client_;
    std::vector<std::string> leftOut_;
};

// ---- ALSA ----

// An ALSA port's name without the "client:port" numbers at its end.
std::string WithoutAddress(const std::string& name)
{
    const auto blank = name.rfind(' ');
    if (blank == std::string::npos)
        return name;
    const std::string tail = name.substr(blank + 1);
    const auto colon = tail.find(':');
    const bool address = colon != std::string::npos && colon > 0 && colon + 1 < tail.size() &&
                         tail.find_first_not_of("0123456789:") == std::string::npos;
    return address ? name.substr(0, blank) : name;
}

// The ALSA sequencer delivers a message to its destination as it is sent,
// so each send makes its own connection to the port of that name as it
// stands now, and a destination that restarted is simply found again.
class AlsaOutputs final : public Outputs {
public:
    explicit AlsaOutputs(std::vector<std::string> leftOut) : leftOut_(std::move(leftOut)) {}

    std::vector<std::string> names() override
    {
        std::lock_guard lock(mutex_);
        return OfferedPorts(namesLocked(), leftOut_);
    }

    std::unique_ptr<OutPort> openNamed(const std::string& name) override
    {
        std::lock_guard lock(mutex_);
        const std::vector<std::string> list = OfferedPorts(namesLocked(), leftOut_);
        const auto found = findPort(list, name);
        if (found == list.end())
            return nullptr;
        return std::make_unique<Port>(*this, *found);
    }

private:
    class Port final : public OutPort {
    public:
        Port(AlsaOutputs& owner, std::string destination) : owner_(owner), destination_(std::move(destination)) {}
        bool send(std::uint32_t packed) override
        {
            const std::vector<std::uint8_t> bytes = ShortMessageBytes(packed);
            return !bytes.empty() && owner_.send(destination_, bytes);
        }

    private:
        AlsaOutputs& owner_;
        std::string destination_;
    };

    bool send(const std::string& destination, const std::vector<std::uint8_t>& bytes)
    {
        std::lock_guard lock(mutex_);
        const std::vector<std::string> list = namesLocked();
        const auto found = findPort(list, destination);
        if (found == list.end())
            return false;
        try {
            RtMidiOut out(RtMidi::LINUX_ALSA, "stagora");
            out.setErrorCallback(IgnoreError);
            out.openPort(unsigned(found - list.begin()), "out");
            if (!out.isPortOpen())
                return false;
            out.sendMessage(bytes.data(), bytes.size());
            return true;
        } catch (const RtMidiError&) {
            return false;
        }
    }

    // The port of this name; a client that restarted may have come back at
    // another address, the numbers that end the port's name.
    static std::vector<std::string>::const_iterator findPort(const std::vector<std::string>& list,
                                                             const std::string& name)
    {
        const auto found = std::find(list.begin(), list.end(), name);
        if (found != list.end())
            return found;
        return std::find_if(list.begin(), list.end(), [&name](const std::string& port) {
            return WithoutAddress(port) == WithoutAddress(name);
        });
    }

    std::vector<std::string> namesLocked()
    {
        std::vector<std::string> list;
        try {
            RtMidiOut& out = lister();
            const unsigned n = out.getPortCount();
            for (unsigned i = 0; i < n; ++i)
                list.push_back(out.getPortName(i));
        } catch (const RtMidiError&) {
            list.clear();
        }
        return list;
    }

    // A MIDI system that failed once is not asked again (each failing
    // attempt writes its complaint to the terminal).
    RtMidiOut& lister()
    {
        if (!lister_) {
            if (failed_)
                throw RtMidiError("no MIDI system", RtMidiError::DRIVER_ERROR);
            try {
                lister_ = std::make_unique<RtMidiOut>(RtMidi::LINUX_ALSA, "stagora");
            } catch (const RtMidiError&) {
                failed_ = true;
                throw;
            }
            lister_->setErrorCallback(IgnoreError);
        }
        return *lister_;
    }

    std::mutex mutex_;
    std::unique_ptr<RtMidiOut> lister_;
    bool failed_ = false;
    std::vector<std::string> leftOut_;
};


// One JACK client with one MIDI input port; its messages are handed whole
// to the callback on JACK's process thread. While a client is active, JACK's
// notification thread walks the client's list of ports whenever the server
// recomputes latencies (any connection made anywhere); a port registered or
// unregistered meanwhile from another thread breaks that walk and crashes
// the process. So the port is registered before the client is activated and
// goes only with the client, whose close stops that thread first.
class JackInClient {
public:
    JackInClient(const Input::Callback& deliver, bool systemMessages)
        : deliver_(deliver), systemMessages_(systemMessages)
    {
    }
    ~JackInClient()
    {
        if (!client_)
            return;
        JackClientLock lock;
        jack_deactivate(client_); // no process callback runs after this
        jack_client_close(client_);
    }
    JackInClient(const JackInClient&) = delete;
    JackInClient& operator=(const JackInClient&) = delete;

    // A second client of one name is named apart by the server ("name-01").
    bool open(const std::string& clientName, const std::string& portName, std::string& error)
    {
        JackClientLock lock;
        client_ = jack_client_open(clientName.c_str(), JackNoStartServer, nullptr);
        if (!client_) {
            error = "the JACK server did not take the client \"" + clientName + "\"";
            return false;
        }
        port_ = jack_port_register(client_, portName.c_str(), JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
        if (!port_) {
            error = "JACK did not give the port \"" + portName + "\"";
            return false;
        }
        jack_set_process_callback(client_, &JackInClient::Process, this);
        // Said to nobody else when the server goes away under the client.
        jack_on_shutdown(client_, &JackInClient::ServerGone, this);
        if (jack_activate(client_) != 0) {
            error = "the JACK client \"" + clientName + "\" could not be activated";
            return false;
        }
        return true;
    }

    jack_client_t* client() const { return client_; }
    jack_port_t* port() const { return port_; }
    bool gone() const { return gone_.load(); }

private:
    static void ServerGone(void* self) { static_cast<JackInClient*>(self)->gone_.store(true); }

    static int Process(jack_nframes_t frames, void* self)
    {
        auto& in = *static_cast<JackInClient*>(self);
        void* buffer = jack_port_get_buffer(in.port_, frames);
        const jack_nframes_t count = jack_midi_get_event_count(buffer);
        for (jack_nframes_t i = 0; i < count; ++i) {
            jack_midi_event_t event;
            if (jack_midi_event_get(&event, buffer, i) == 0 && event.size > 0)
                in.take(event.buffer, event.size);
        }
        return 0;
    }

    // System exclusive and time code (quarter frames, clock) pass only with
    // systemMessages; active sensing never does. A system exclusive message
    // that goes on in later events is handed on once it ends.
    void take(const jack_midi_data_t* data, std::size_t size)
    {
        const std::uint8_t status = data[0];
        const bool ends = data[size - 1] == 0xF7;
        if (inSysex_ && status < 0x80) {
            if (systemMessages_)
                message_.insert(message_.end(), data, data + size);
            inSysex_ = !ends;
            if (!inSysex_ && systemMessages_)
                deliver_(message_);
            return;
        }
        if (status < 0xF8)
            inSysex_ = false; // a new message ends one left unfinished
        switch (status) {
        case 0xF0:
            inSysex_ = !ends;
            if (!systemMessages_)
                return;
            message_.assign(data, data + size);
            if (!inSysex_)
                deliver_(message_);
            return;
        case 0xF1:
        case 0xF8:
            if (!systemMessages_)
                return;
            break;
        case 0xFE:
            return;
        default:
            break;
        }
        // Real-time messages may stand inside a system exclusive one.
        if (inSysex_) {
            const std::vector<std::uint8_t> single(data, data + size);
            deliver_(single);
            return;
        }
        message_.assign(data, data + size);
        deliver_(message_);
    }

    const Input::Callback& deliver_;
    const bool systemMessages_;
    jack_client_t* client_ = nullptr;
    jack_port_t* port_ = nullptr;
    std::atomic<bool> gone_{false};
    // Used by the process thread alone.
    bool inSysex_ = false;
    std::vector<std::uint8_t> message_;
};

// MIDI input under JACK: a client with the port "in" that any source may
// connect to, and, for a named source, a second client whose port "from"
// is connected from it.
class JackInput final : public Input {
public:
    explicit JackInput(Callback onMessage) : onMessage_(std::move(onMessage)) {}
    ~JackInput() override
    {
        JackClientLock lock;
        named_.reset();
        own_.reset();
    }

    bool lost() const override { return own_->gone(); }

    bool open(const std::string& clientName, const std::string& source, bool systemMessages, std::string& error)
    {
        JackClientLock lock;
        own_ = std::make_unique<JackInClient>(onMessage_, systemMessages);
        if (!own_->open(clientName, "in", error))
            return false;
        if (source.empty())
            return true;
        const std::vector<std::string> list = sources();
        const auto found = std::find_if(list.begin(), list.end(), [&source](const std::string& port) {
            return port.find(source) != std::string::npos;
        });
        if (found == list.end()) {
            error = "no MIDI port named \"" + source + "\"";
            return false;
        }
        named_ = std::make_unique<JackInClient>(onMessage_, systemMessages);
        if (!named_->open(clientName, "from", error))
            return false;
        const int made = jack_connect(named_->client(), found->c_str(), jack_port_name(named_->port()));
        if (made != 0 && made != EEXIST) {
            error = "the MIDI port \"" + *found + "\" could not be connected";
            return false;
        }
        return true;
    }

    std::vector<std::string> sources() override
    {
        std::vector<std::string> list;
        if (const char** ports = jack_get_ports(own_->client(), nullptr, JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput)) {
            for (const char** p = ports; *p; ++p)
                list.emplace_back(*p);
            jack_free(ports);
        }
        return list;
    }

private:
    Callback onMessage_;
    std::unique_ptr<JackInClient> own_, named_;
};

// MIDI input on the ALSA sequencer.
class RtInput final : public Input {
public:
    explicit RtInput(Callback onMessage) : onMessage_(std::move(onMessage)) {}

    bool lost() const override { return false; }

    bool open(const std::string& clientName, const std::string& source, bool systemMessages, std::string& error)
    {
        try {
            own_ = make(clientName, systemMessages);
            own_->openVirtualPort("in");
            if (!source.empty()) {
                RtMidiIn& lister = *own_;
                int index = -1;
                const unsigned n = lister.getPortCount();
                for (unsigned i = 0; i < n && index < 0; ++i)
                    if (lister.getPortName(i).find(source) != std::string::npos)
                        index = int(i);
                if (index < 0) {
                    error = "no MIDI port named \"" + source + "\"";
                    return false;
                }
                named_ = make(clientName, systemMessages);
                named_->openPort(unsigned(index), "from");
            }
            return true;
        } catch (const RtMidiError& e) {
            error = e.getMessage();
            return false;
        }
    }

    std::vector<std::string> sources() override
    {
        std::vector<std::string> list;
        try {
            const unsigned n = own_->getPortCount();
            for (unsigned i = 0; i < n; ++i)
                list.push_back(own_->getPortName(i));
        } catch (const RtMidiError&) {
        }
        return list;
    }

private:
    static void deliver(double, std::vector<unsigned char>* message, void* self)
    {
        if (message && !message->empty())
            static_cast<RtInput*>(self)->onMessage_(*message);
    }

    std::unique_ptr<RtMidiIn> make(const std::string& clientName, bool systemMessages)
    {
        auto in = std::make_unique<RtMidiIn>(RtMidi::LINUX_ALSA, clientName);
        in->setErrorCallback(IgnoreError);
        in->ignoreTypes(!systemMessages, !systemMessages, true);
        in->setCallback(&RtInput::deliver, this);
        return in;
    }

    Callback onMessage_;
    std::unique_ptr<RtMidiIn> own_, named_;
};

} // namespace

std::unique_ptr<Outputs> SystemOutputs(std::vector<std::string> leftOutClients)
{
    try {
        if (JackServerRuns()) {
            auto jack = std::make_unique<JackOutputs>(leftOutClients);
            if (jack->ok())
                return jack;
        }
        return std::make_unique<AlsaOutputs>(std::move(leftOutClients));
    } catch (...) {
        return std::make_unique<NoOutputs>();
    }
}

std::unique_ptr<Input> Input::Open(const std::string& clientName, const std::string& source, bool systemMessages,
                                   Callback onMessage, std::string& error)
{
    if (JackServerRuns()) {
        auto input = std::make_unique<JackInput>(std::move(onMessage));
        if (!input->open(clientName, source, systemMessages, error))
            return nullptr;
        return input;
    }
    auto input = std::make_unique<RtInput>(std::move(onMessage));
    if (!input->open(clientName, source, systemMessages, error))
        return nullptr;
    return input;
}

} // namespace stagora::midi
