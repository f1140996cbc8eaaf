// NET: one command text to the direct access server of another PC.

#include "relay/Relaydeck.h"

#include "dmx/engine/TextUtil.h"
#include "platform/net/DirectAccess.h"

namespace stagora::relay {

namespace {

constexpr double kConnectSeconds = 3.0;
constexpr double kEndSeconds = 6.0;
constexpr double kPollSeconds = 0.01;

} // namespace

Outcome Relaydeck::SendNetCommand()
{
    Clock& clock = ports_.clock;
    EventPump& pump = ports_.pump;
    const std::string host = CommandWords[2];
    const int port = net::DirectAccessPort();

    net::TcpClient client;
    client.connectTo(host, port);
    // Wait for the connection by time, not by a count of polls.
    const double asked = clock.monotonicSeconds();
    while (client.state() != net::kConnected && client.state() != net::kError &&
           clock.monotonicSeconds() - asked < kConnectSeconds) {
        pump.processEvents();
        clock.sleepFor(kPollSeconds);
    }

    const double since = clock.monotonicSeconds();
    if (client.state() == net::kConnected) {
        // The text as it stands, with nothing appended; the program ends as
        // soon as it has all left and the connection is closed.
        client.send(CommandWords[3]);
        while (client.pendingOutput() > 0 && client.state() == net::kConnected &&
               clock.monotonicSeconds() - since <= kEndSeconds) {
            pump.processEvents();
            clock.sleepFor(kPollSeconds);
        }
        client.close();
        return Outcome::Ended;
    }

    switch (client.state()) {
    case net::kClosed:
    case net::kError:
        client.close();
        client.connectTo(host, port);
        break;
    case net::kOpen:
    case net::kPeerClosing:
        client.close();
        break;
    default:
        break;
    }
    WaitSecondsWithEvents(clock, pump, kEndSeconds);
    return Outcome::Ended;
}

} // namespace stagora::relay
