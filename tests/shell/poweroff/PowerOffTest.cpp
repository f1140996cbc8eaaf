// The shut-down helper against a login manager of our own on a private bus:
// it asks for the power-off once, with a valid delay only, and says when the
// request was refused.

#include "dmx/shell/poweroff/PowerOff.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// A private message bus for the test's lifetime.
class PrivateBus {
public:
    // The bus address is known only once the daemon has printed it, so the constructor waits up to
    // 5 seconds for the start and up to 5 more for output. If either wait fails, the address stays
    // empty, and the test checks for that before connecting.
    PrivateBus()
    {
        // Descriptor 1 is the daemon's standard output, where readLine finds the address. Without
        // forking, the daemon stays this object's child, so the destructor can end it.
        daemon_.start("dbus-daemon", {"--session", "--nofork", "--nopidfile", "--print-address=1"});
        if (daemon_.waitForStarted(5000) && daemon_.waitForReadyRead(5000))
            address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
    }
    ~PrivateBus()
    {
        daemon_.terminate();
        daemon_.waitForFinished(5000);
    }
    const QString& address() const { return address_; }

private:
    QProcess daemon_;
    QString address_;
};

// The login manager's PowerOff, answered and counted.
class FakeLogin : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override { return {}; }
    // A false return leaves the message unhandled. The arguments are stored before the reply goes
    // out, so a helper that waited for its answer finds the call already counted.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.interface() != "org.freedesktop.login1.Manager" || message.member() != "PowerOff")
            return false;
        calls.push_back(message.arguments());
        connection.send(message.createReply());
        return true;
    }
    std::vector<QList<QVariant>> calls;
};

struct Helper {
    int exitCode = -1;
    bool finished = false;
};

// Runs the helper with the bus as its system bus, serving the bus meanwhile.
Helper RunHelper(const QString& busAddress, const QStringList& args)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DBUS_SYSTEM_BUS_ADDRESS", busAddress);
    process.setProcessEnvironment(env);
    // FakeLogin answers from this thread's event loop. A blocking wait for the process would leave
    // the helper's request without a reply.
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    // The loop is also the timer's receiver, so a helper that ends early takes the pending timeout
    // away with it.
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    process.start(POWEROFF_PATH, args);
    loop.exec();
    Helper h;
    // Read before the kill, so it tells a helper that ended by itself from one still running after
    // 20 seconds.
    h.finished = process.state() == QProcess::NotRunning;
    if (!h.finished) {
        process.kill();
        process.waitForFinished();
    }
    h.exitCode = process.exitCode();
    return h;
}

// QCoreApplication keeps references to argc and argv, so they are declared before it and outlive
// it.
struct App {
    int argc = 1;
    char name[16] = "poweroff_test";
    char* argv[2] = {name, nullptr};
    QCoreApplication app{argc, argv};
};

TEST(PowerOffHelper, AsksTheLoginManagerOnceAfterAValidDelay)
{
    App app;
    PrivateBus bus;
    ASSERT_FALSE(bus.address().isEmpty()) << "dbus-daemon did not start";
    QDBusConnection connection = QDBusConnection::connectToBus(bus.address(), "fake-login1");
    ASSERT_TRUE(connection.isConnected());
    FakeLogin login;
    // The object is registered before the name, so whoever finds the service also finds something
    // that answers.
    ASSERT_TRUE(connection.registerVirtualObject("/org/freedesktop/login1", &login));
    ASSERT_TRUE(connection.registerService("org.freedesktop.login1"));

    for (const QStringList& refused : {QStringList{}, QStringList{"-1"}, QStringList{"soon"}, QStringList{"1", "2"},
                                       QStringList{"5; reboot"}}) {
        SCOPED_TRACE(refused.join(' ').toStdString());
        const Helper h = RunHelper(bus.address(), refused);
        EXPECT_TRUE(h.finished);
        EXPECT_EQ(h.exitCode, 2);
    }
    EXPECT_TRUE(login.calls.empty());

    const Helper h = RunHelper(bus.address(), {"0"});
    EXPECT_TRUE(h.finished);
    EXPECT_EQ(h.exitCode, 0);
    ASSERT_EQ(login.calls.size(), 1u);
    ASSERT_EQ(login.calls[0].size(), 1);
    EXPECT_EQ(login.calls[0][0], QVariant(true)) << "the policy may ask the operator";

    // Without a login manager the request fails, and the helper says so.
    connection.unregisterService("org.freedesktop.login1");
    // The connection stays open but no longer owns the name. Exit code 1 means a failed request, 2
    // a refused argument, and the count stays at one.
    const Helper none = RunHelper(bus.address(), {"0"});
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_EQ(login.calls.size(), 1u);
    QDBusConnection::disconnectFromBus("fake-login1");
}

TEST(PowerOffHelper, DelayIsOneNumberOfSecondsZeroOrMore)
{
    // Blanks around a number are accepted, a unit after it is not. 1e400 exceeds the range of a
    // double, and nan has no place in an order of delays.
    const struct {
        const char* text;
        std::optional<double> seconds;
    } cases[] = {{"25", 25}, {" 0.5 ", 0.5}, {"0", 0}, {"-1", std::nullopt}, {"", std::nullopt},
                 {"25s", std::nullopt}, {"1e400", std::nullopt}, {"nan", std::nullopt}};
    for (const auto& c : cases)
        EXPECT_EQ(stagora::ParsePowerOffDelay(c.text), c.seconds) << c.text;
}

} // namespace
