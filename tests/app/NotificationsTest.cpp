// Reminders on the desktop: a stand-in notification daemon on the test's own session bus records
// what it is asked to show; the reminders file carries them across a restart.

#include <QDBusConnection>
#include <QFile>
#include <QTemporaryDir>

#include "EngineFixture.h"
#include "engine/DesktopNotifications.h"

namespace ludo::app::test {
namespace {

class FakeNotificationDaemon : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Shown {
        QString app, icon, summary, body;
        QVariantMap hints;
        int gameId() const { return hints.value(DesktopNotifications::kIdHint, -1).toInt(); }
    };
    std::vector<Shown> shown;
    std::vector<uint> closed;

    bool sawGameId(int id) const {
        return std::any_of(shown.begin(), shown.end(),
                           [id](const Shown& s) { return s.gameId() == id; });
    }

public slots:
    uint Notify(const QString& app, uint /*replaces*/, const QString& icon, const QString& summary,
                const QString& body, const QStringList& /*actions*/, const QVariantMap& hints,
                int /*timeout*/) {
        shown.push_back({app, icon, summary, body, hints});
        return static_cast<uint>(40 + shown.size());
    }
    void CloseNotification(uint id) { closed.push_back(id); }
};

class NotificationsTest : public ::testing::Test {
protected:
    void SetUp() override {
        bus = QDBusConnection::sessionBus();
        if (!bus.isConnected()) {
            GTEST_SKIP() << "no session bus (the test runs under dbus-run-session in CTest)";
        }
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &daemon,
                                       QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(bus.registerService(QStringLiteral("org.freedesktop.Notifications")));
    }
    void TearDown() override {
        if (bus.isConnected()) {
            bus.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
            bus.unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
        }
    }
    std::filesystem::path file() const {
        return std::filesystem::path(dir.path().toStdString()) / "reminders.json";
    }
    static platform::NotificationRequest reminder(int id, qint64 delayMs) {
        platform::NotificationRequest r;
        r.id = id;
        r.delayMs = delayMs;
        r.title = "Ludo Zarnico";
        r.message = "Get your FREE fortune spin!";
        r.colorArgb = 0xFFFF4444;
        r.largeIcon = "app_icon";
        return r;
    }
    std::function<void(const std::string&)> logger() {
        return [this](const std::string& l) { lines.push_back(l); };
    }

    QDBusConnection bus{QString()};
    QTemporaryDir dir;
    FakeNotificationDaemon daemon;
    std::vector<std::string> lines;
};

TEST_F(NotificationsTest, ReminderArrivesWithItsTextsAndIdAndACancelledOneNever) {
    DesktopNotifications notes(file(), logger());
    notes.schedule(reminder(1, 50));
    notes.schedule(reminder(2, 100));
    notes.cancel(2);
    notes.schedule(reminder(3, 300));
    ASSERT_TRUE(waitFor([&] { return daemon.sawGameId(3); }, 10000));
    ASSERT_TRUE(daemon.sawGameId(1));
    EXPECT_FALSE(daemon.sawGameId(2));
    ASSERT_EQ(daemon.shown.size(), 2U);
    const auto& first = daemon.shown[0];
    EXPECT_EQ(first.gameId(), 1);
    EXPECT_EQ(first.app, QStringLiteral("Ludo Zarnico"));
    EXPECT_EQ(first.summary, QStringLiteral("Ludo Zarnico"));
    EXPECT_EQ(first.body, QStringLiteral("Get your FREE fortune spin!"));
    EXPECT_FALSE(first.icon.isEmpty());
    EXPECT_TRUE(notes.pendingIds().empty());

    // Scheduling an id again replaces the pending one: shown once.
    notes.schedule(reminder(4, 200));
    notes.schedule(reminder(4, 50));
    notes.schedule(reminder(5, 400));
    ASSERT_TRUE(waitFor([&] { return daemon.sawGameId(5); }, 10000));
    EXPECT_EQ(std::count_if(daemon.shown.begin(), daemon.shown.end(),
                            [](const auto& s) { return s.gameId() == 4; }),
              1);

    notes.clearShown();
    ASSERT_TRUE(waitFor([&] { return daemon.closed.size() == 4; }, 10000));
    EXPECT_EQ(daemon.closed, (std::vector<uint>{41, 42, 43, 44}));
}

TEST_F(NotificationsTest, AReminderDueWhileTheGameWasClosedIsShownAtTheNextStart) {
    qint64 now = 1'000'000;
    auto clock = [&now] { return now; };
    {
        DesktopNotifications before(file(), logger(), clock);
        before.schedule(reminder(1, 4LL * 3600 * 1000));
        before.schedule(reminder(2, 1000));
        before.schedule(reminder(7, 48LL * 3600 * 1000));
        before.cancel(2);
    }
    now += 5LL * 3600 * 1000;  // the game was closed for five hours
    DesktopNotifications after(file(), logger(), clock);
    EXPECT_EQ(after.pendingIds(), std::vector<int>{7});
    ASSERT_TRUE(waitFor([&] { return daemon.sawGameId(1); }, 10000));
    EXPECT_FALSE(daemon.sawGameId(2));
    EXPECT_FALSE(daemon.sawGameId(7));
    EXPECT_EQ(daemon.shown.at(0).body, QStringLiteral("Get your FREE fortune spin!"));

    // Shown once: a third start finds only the one still to come.
    DesktopNotifications again(file(), logger(), clock);
    EXPECT_EQ(again.pendingIds(), std::vector<int>{7});
    again.cancelAll();
    DesktopNotifications last(file(), logger(), clock);
    EXPECT_TRUE(last.pendingIds().empty());
}

TEST_F(NotificationsTest, AnUnreadableRemindersFileIsDroppedWithALogLine) {
    for (const QByteArray& content :
         {QByteArray("not json"), QByteArray("[{\"id\":\"x\",\"due\":\"12\"}, 5]")}) {
        QFile out(QString::fromStdString(file().string()));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(content);
        out.close();
        lines.clear();
        DesktopNotifications notes(file(), logger());
        EXPECT_TRUE(notes.pendingIds().empty());
        ASSERT_FALSE(lines.empty());
        EXPECT_NE(lines.front().find("unreadable"), std::string::npos) << lines.front();
        notes.schedule(reminder(1, 10));
        ASSERT_TRUE(waitFor([&] { return daemon.sawGameId(1); }, 10000));
        daemon.shown.clear();
    }
}

}  // namespace
}  // namespace ludo::app::test

#include "NotificationsTest.moc"
