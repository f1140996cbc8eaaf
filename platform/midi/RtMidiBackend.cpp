// The MIDI ports over RtMidi: JACK while a JACK server runs, else the ALSA
// sequencer. Every failure of the MIDI system is answered as an absent port.

#include "platform/midi/MidiIn.h"
#include "platform/midi/MidiOut.h"

#include <RtMidi.h>
#include <jack/jack.h>

#include <map>
#include <mutex>

namespace stagora::midi {

namespace {

void Quiet(const char*) {}

} // namespace

bool JackServerRuns()
{
    jack_set_error_function(Quiet);
    jack_set_info_function(Quiet);
    jack_status_t status{};
    jack_client_t* client = jack_client_open("stagora-probe", JackNoStartServer, &status);
    if (!client)
        return false;
    jack_client_close(client);
    return true;
}

namespace {

RtMidi::Api ChosenApi() { return JackServerRuns() ? RtMidi::UNIX_JACK : RtMidi::LINUX_ALSA; }

void IgnoreError(RtMidiError::Type, const std::string&, void*) {}

// Opened outputs stay connected while the program runs: a message handed
// to JACK goes out in its next cycle, and a port closed before then would
// lose it. Ports are kept by name, so a port that moves in the list is
// still the same connection.
class RtOutputs final : public Outputs {
public:
    explicit RtOutputs(RtMidi::Api api) : api_(api) {}

    std::vector<std::string> names() override
    {
        std::lock_guard lock(mutex_);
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

    std::unique_ptr<OutPort> open(int port) override
    {
        const std::vector<std::string> list = names();
        if (port == -1)
            port = 0;
        if (port < 0 || port >= int(list.size()))
            return nullptr;
        std::lock_guard lock(mutex_);
        const std::string& name = list[std::size_t(port)];
        auto found = connected_.find(name);
        if (found == connected_.end()) {
            try {
                auto out = std::make_shared<RtMidiOut>(api_, "stagora");
                out->setErrorCallback(IgnoreError);
                out->openPort(unsigned(port), "out " + std::to_string(connected_.size() + 1));
                if (!out->isPortOpen())
                    return nullptr;
                found = connected_.emplace(name, std::move(out)).first;
            } catch (const RtMidiError&) {
                return nullptr;
            }
        }
        return std::make_unique<Port>(found->second, mutex_);
    }

private:
    class Port final : public OutPort {
    public:
        Port(std::shared_ptr<RtMidiOut> out, std::mutex& mutex) : out_(std::move(out)), mutex_(mutex) {}
        bool send(std::uint32_t packed) override
        {
            const std::vector<std::uint8_t> bytes = ShortMessageBytes(packed);
            if (bytes.empty())
                return false;
            std::lock_guard lock(mutex_);
            try {
                out_->sendMessage(bytes.data(), bytes.size());
                return true;
            } catch (const RtMidiError&) {
                return false;
            }
        }

    private:
        std::shared_ptr<RtMidiOut> out_;
        std::mutex& mutex_;
    };

    // A MIDI system that failed once is not asked again (each failing
    // attempt writes its complaint to the terminal).
    RtMidiOut& lister()
    {
        if (!lister_) {
            if (failed_)
                throw RtMidiError("no MIDI system", RtMidiError::DRIVER_ERROR);
            try {
                lister_ = std::make_unique<RtMidiOut>(api_, "stagora");
            } catch (const RtMidiError&) {
                failed_ = true;
                throw;
            }
            lister_->setErrorCallback(IgnoreError);
        }
        return *lister_;
    }

    RtMidi::Api api_;
    std::mutex mutex_;
    std::unique_ptr<RtMidiOut> lister_;
    bool failed_ = false;
    std::map<std::string, std::shared_ptr<RtMidiOut>> connected_;
};

class RtInput final : public Input {
public:
    RtInput(RtMidi::Api api, Callback onMessage) : api_(api), onMessage_(std::move(onMessage)) {}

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
        auto in = std::make_unique<RtMidiIn>(api_, clientName);
        in->setErrorCallback(IgnoreError);
        in->ignoreTypes(!systemMessages, !systemMessages, true);
        in->setCallback(&RtInput::deliver, this);
        return in;
    }

    RtMidi::Api api_;
    Callback onMessage_;
    std::unique_ptr<RtMidiIn> own_, named_;
};

} // namespace

std::unique_ptr<Outputs> SystemOutputs()
{
    try {
        return std::make_unique<RtOutputs>(ChosenApi());
    } catch (...) {
        return std::make_unique<NoOutputs>();
    }
}

std::unique_ptr<Input> Input::Open(const std::string& clientName, const std::string& source, bool systemMessages,
                                   Callback onMessage, std::string& error)
{
    auto input = std::make_unique<RtInput>(ChosenApi(), std::move(onMessage));
    if (!input->open(clientName, source, systemMessages, error))
        return nullptr;
    return input;
}

} // namespace stagora::midi
