// The server on its real transports: loopback sockets on the test's ports
// and pty pairs standing in for serial cables.

#include "ServerFakes.h"

#include "dmx/touch/OVLClient6/QtServerTransport.h"
#include "net/WaitFor.h"

#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

namespace stagora {
namespace {

int FreePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

bool Connects(int port)
{
    QTcpSocket s;
    s.connectToHost("127.0.0.1", quint16(port));
    return s.waitForConnected(2000);
}

TEST(ServerListen, ACustomPortMovesTheListenOrSaysWhyNot)
{
    const int first = FreePort();
    const int second = FreePort();
    ::setenv("STAGORA_DIRECT_ACCESS_PORT", std::to_string(first).c_str(), 1);
    QtServerTransport transport;
    test::ServerRig rig(transport);
    DirectAccessServer& server = rig.server();
    server.SelectServerMode(15);
    ASSERT_EQ(transport.listeningPort(), first);
    EXPECT_TRUE(Connects(first));

    rig.prompts.inputs = {std::to_string(second)};
    server.SelectServerMode(19);
    EXPECT_EQ(transport.listeningPort(), second);
    EXPECT_TRUE(Connects(second));
    EXPECT_FALSE(Connects(first));

    // A port that another program holds: the listen stays where it was.
    QTcpServer other;
    ASSERT_TRUE(other.listen(QHostAddress::LocalHost, 0));
    rig.prompts.inputs = {std::to_string(other.serverPort())};
    server.SelectServerMode(19);
    EXPECT_EQ(transport.listeningPort(), second);
    ASSERT_EQ(rig.prompts.log.back().kind, "message");
    const std::string& said = rig.prompts.log.back().text;
    EXPECT_NE(said.find(std::to_string(other.serverPort()) + " cannot be opened: "), std::string::npos);
    EXPECT_GT(said.size(), std::string("The TCP-IP port 65535 cannot be opened: .").size());
    ::unsetenv("STAGORA_DIRECT_ACCESS_PORT");
}

} // namespace
} // namespace stagora

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
