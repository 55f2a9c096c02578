// Keeping the screen awake through the session's screen saver service: a stand-in service on
// the test's own session bus records the requests.

#include <QDBusConnection>
#include <QDBusConnectionInterface>

#include "EngineFixture.h"
#include "engine/ScreenAwake.h"

namespace ludo::app::test {
namespace {

class FakeScreenSaver : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    int inhibits = 0;
    std::vector<quint32> released;

public slots:
    quint32 Inhibit(const QString& application, const QString& reason) {
        EXPECT_EQ(application, QStringLiteral("Ludo Zarnico"));
        EXPECT_FALSE(reason.isEmpty());
        return static_cast<quint32>(100 + ++inhibits);
    }
    void UnInhibit(quint32 cookie) { released.push_back(cookie); }
};

TEST(ScreenAwakeTest, HoldsAndReleasesTheScreenSaver) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        GTEST_SKIP() << "no session bus (the test runs under dbus-run-session in CTest)";
    }
    FakeScreenSaver saver;
    // The object is registered before the service name is claimed, so anyone who finds the name
    // also finds the object behind it.
    ASSERT_TRUE(bus.registerObject(
        QStringLiteral("/org/freedesktop/ScreenSaver"), &saver,
        QDBusConnection::ExportScriptableSlots | QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(bus.registerService(QStringLiteral("org.freedesktop.ScreenSaver")));

    std::vector<std::string> lines;
    ScreenAwake awake([&](const std::string& l) { lines.push_back(l); });
    awake.set(true);
    awake.set(true);  // asked once
    // held() is waited for because set(true) only sends the request; the cookie comes with the
    // reply.
    ASSERT_TRUE(waitFor([&]() { return awake.held(); }));
    EXPECT_EQ(saver.inhibits, 1);
    awake.set(false);
    ASSERT_TRUE(waitFor([&]() { return !saver.released.empty(); }));
    // One release with cookie 101 shows that the doubled set(true) left nothing else to give back.
    EXPECT_EQ(saver.released, std::vector<quint32>{101});
    EXPECT_FALSE(awake.held());

    bus.unregisterService(QStringLiteral("org.freedesktop.ScreenSaver"));
    bus.unregisterObject(QStringLiteral("/org/freedesktop/ScreenSaver"));
    // Without the service the request fails, is logged, and nothing is held.
    ScreenAwake alone([&](const std::string& l) { lines.push_back(l); });
    alone.set(true);
    ASSERT_TRUE(waitFor([&]() { return !lines.empty(); }));
    EXPECT_FALSE(alone.held());
    // rfind limited to position 0 is a test for a prefix; the text after it may vary.
    EXPECT_EQ(lines.back().rfind("Keep the screen awake: ", 0), 0U);
}

}  // namespace
}  // namespace ludo::app::test

#include "ScreenAwakeTest.moc"
