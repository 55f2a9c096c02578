// Reminders on the desktop: a stand-in notification daemon on the test's own session bus records
// what it is asked to show; the reminders file carries them across a restart.

#include <QDBusConnection>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "EngineFixture.h"
#include "engine/DesktopNotifications.h"

namespace ludo::app::test {
namespace {

// Takes the place of the desktop's notification service. D-Bus finds a method by interface, name
// and argument types, so the class info and the slots' signatures must stay exactly as callers
// expect. What arrives is kept in two lists for the tests to compare.
class FakeNotificationDaemon : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Shown {
        QString app, icon, summary, body;
        QVariantMap hints;
        // A notification without the hint gives -1, which no reminder here uses, so it cannot pass
        // for one of them.
        int gameId() const { return hints.value(DesktopNotifications::kIdHint, -1).toInt(); }
    };
    std::vector<Shown> shown;
    std::vector<uint> closed;

    bool sawGameId(int id) const {
        return std::any_of(shown.begin(), shown.end(),
                           [id](const Shown& s) { return s.gameId() == id; });
    }

public slots:
    // The unused parameters belong to the D-Bus signature and cannot be dropped. The entry is
    // stored before the id is worked out, so the first notification gets 40 + 1 = 41. Ids from 41
    // up cannot be confused with the reminders' own small ids.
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
        // Skipping here also skips the test's body, but TearDown still runs, which is why it asks
        // for the connection again.
        if (!bus.isConnected()) {
            GTEST_SKIP() << "no session bus (the test runs under dbus-run-session in CTest)";
        }
        ASSERT_TRUE(dir.isValid());
        // The object is registered before the service name, because calls can arrive as soon as
        // the name is taken. Taking the name fails if a real daemon already holds it, so the bus
        // must be the test's own.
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
    // Each DesktopNotifications built in one test gets this same path, which is how a restart is
    // played out.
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
        // The returned function points to the fixture, so it must not be called after the test has
        // ended.
        return [this](const std::string& l) { lines.push_back(l); };
    }
    // A desktop without a user service manager: reminders go to the file.
    static int noServiceManager(const QString&, const QStringList&) { return 1; }

    // QDBusConnection has no default constructor, so this is an unconnected placeholder until
    // SetUp assigns the session bus.
    QDBusConnection bus{QString()};
    QTemporaryDir dir;
    FakeNotificationDaemon daemon;
    std::vector<std::string> lines;
};

TEST_F(NotificationsTest, ReminderArrivesWithItsTextsAndIdAndACancelledOneNever) {
    DesktopNotifications notes(file(), logger(), {}, noServiceManager);
    notes.schedule(reminder(1, 50));
    notes.schedule(reminder(2, 100));
    notes.cancel(2);
    // The third reminder is due after the cancelled second one. Once it has been shown, the second
    // one's time has passed too, so its absence means something without a fixed sleep.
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
    // Due after both times given for id 4, at 200 and at 50, so a second showing of 4 would have
    // happened before 5 appears.
    notes.schedule(reminder(5, 400));
    ASSERT_TRUE(waitFor([&] { return daemon.sawGameId(5); }, 10000));
    EXPECT_EQ(std::count_if(daemon.shown.begin(), daemon.shown.end(),
                            [](const auto& s) { return s.gameId() == 4; }),
              1);

    notes.clearShown();
    ASSERT_TRUE(waitFor([&] { return daemon.closed.size() == 4; }, 10000));
    // Reminders 1, 3, 4 and 5 were shown, in that order, and got the daemon's ids 41 to 44.
    // Closing must use those ids, not the reminders' own.
    EXPECT_EQ(daemon.closed, (std::vector<uint>{41, 42, 43, 44}));
}

TEST_F(NotificationsTest, AReminderDueWhileTheGameWasClosedIsShownAtTheNextStart) {
    qint64 now = 1'000'000;
    // The clock reads now by reference, so moving the variable moves the time for every object
    // that uses it.
    auto clock = [&now] { return now; };
    {
        // The inner block destroys this object before the next one is built, so only the file
        // carries the reminders over.
        DesktopNotifications before(file(), logger(), clock, noServiceManager);
        before.schedule(reminder(1, 4LL * 3600 * 1000));
        before.schedule(reminder(2, 1000));
        before.schedule(reminder(7, 48LL * 3600 * 1000));
        before.cancel(2);
    }
    // Reminder 1 was due at 1,000,000 + 14,400,000 = 15,400,000 and the clock now says 19,000,000,
    // so it is overdue. Reminder 7 is due at 173,800,000 and stays pending.
    now += 5LL * 3600 * 1000;  // the game was closed for five hours
    DesktopNotifications after(file(), logger(), clock, noServiceManager);
    EXPECT_EQ(after.pendingIds(), std::vector<int>{7});
    ASSERT_TRUE(waitFor([&] { return daemon.sawGameId(1); }, 10000));
    EXPECT_FALSE(daemon.sawGameId(2));
    EXPECT_FALSE(daemon.sawGameId(7));
    EXPECT_EQ(daemon.shown.at(0).body, QStringLiteral("Get your FREE fortune spin!"));

    // Shown once: a third start finds only the one still to come.
    DesktopNotifications again(file(), logger(), clock, noServiceManager);
    EXPECT_EQ(again.pendingIds(), std::vector<int>{7});
    again.cancelAll();
    // A further object reads the file again, which proves that cancelAll emptied the file and not
    // just the list in memory.
    DesktopNotifications last(file(), logger(), clock, noServiceManager);
    EXPECT_TRUE(last.pendingIds().empty());
}

TEST_F(NotificationsTest, AnUnreadableRemindersFileIsDroppedWithALogLine) {
    // The first content is not JSON at all. The second is valid JSON, but its entries have the
    // wrong types.
    for (const QByteArray& content :
         {QByteArray("not json"), QByteArray("[{\"id\":\"x\",\"due\":\"12\"}, 5]")}) {
        QFile out(QString::fromStdString(file().string()));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(content);
        out.close();
        lines.clear();
        DesktopNotifications notes(file(), logger(), {}, noServiceManager);
        EXPECT_TRUE(notes.pendingIds().empty());
        ASSERT_FALSE(lines.empty());
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
            return l.find("unreadable") != std::string::npos;
        })) << lines.back();
        // A dropped file must not stop new reminders from being scheduled and shown.
        notes.schedule(reminder(1, 10));
        ASSERT_TRUE(waitFor([&] { return daemon.sawGameId(1); }, 10000));
        // Without this, id 1 from the first pass would satisfy the wait in the second.
        daemon.shown.clear();
    }
}

TEST_F(NotificationsTest, WithAUserServiceManagerEachReminderIsATimerOfItsOwn) {
    std::vector<QStringList> calls;
    bool timersWork = true;
    // Records each command instead of running it and returns an exit code. Only systemd-run can
    // fail, and only once timersWork is false; systemctl gets 0 throughout.
    auto run = [&](const QString& program, const QStringList& arguments) {
        calls.push_back(QStringList{program} + arguments);
        return program == QStringLiteral("systemd-run") && !timersWork ? 1 : 0;
    };
    DesktopNotifications notes(file(), logger(), {}, run);
    ASSERT_TRUE(notes.usesUserTimers());
    // Drops the calls made while the object was built, so the counts below cover scheduling alone.
    calls.clear();
    notes.schedule(reminder(1, 4LL * 3600 * 1000));
    // An old timer of the same name is stopped first, because systemd-run refuses a unit name that
    // is still in use. The delay of 14,400,000 ms becomes 14400 s.
    ASSERT_EQ(calls.size(), 2U);
    EXPECT_EQ(calls[0].join(' '),
              QStringLiteral("systemctl --user stop ludo-zarnico-reminder-1.timer"));
    const QStringList& timer = calls[1];
    EXPECT_EQ(timer.at(0), QStringLiteral("systemd-run"));
    EXPECT_TRUE(timer.contains(QStringLiteral("--user")));
    EXPECT_TRUE(timer.contains(QStringLiteral("--unit=ludo-zarnico-reminder-1")));
    EXPECT_TRUE(timer.contains(QStringLiteral("--on-active=14400s")));
    // Everything after the bare "--" is the command the timer runs, so it can be compared whole
    // with showCommand. The delay is not part of that command, hence the 0.
    const qsizetype command = timer.indexOf(QStringLiteral("--"));
    ASSERT_GT(command, 0);
    EXPECT_EQ(timer.mid(command + 1), DesktopNotifications::showCommand(reminder(1, 0)));
    EXPECT_TRUE(notes.pendingIds().empty()) << "the timer, not the file, keeps it";

    calls.clear();
    notes.cancel(1);
    ASSERT_EQ(calls.size(), 1U);
    EXPECT_EQ(calls[0].join(' '),
              QStringLiteral("systemctl --user stop ludo-zarnico-reminder-1.timer"));
    calls.clear();
    notes.cancelAll();
    // One call with a wildcard stops the timers of all reminders, whatever their ids.
    ASSERT_EQ(calls.size(), 1U);
    EXPECT_EQ(calls[0].join(' '),
              QStringLiteral("systemctl --user stop ludo-zarnico-reminder-*.timer"));

    // A timer that cannot be made: the file keeps the reminder.
    timersWork = false;
    notes.schedule(reminder(2, 1000));
    EXPECT_EQ(notes.pendingIds(), std::vector<int>{2});
    ASSERT_TRUE(waitFor([&] { return daemon.sawGameId(2); }, 10000));
}

TEST_F(NotificationsTest, TheCommandATimerRunsShowsTheReminder) {
    if (QStandardPaths::findExecutable(QStringLiteral("gdbus")).isEmpty()) {
        GTEST_SKIP() << "no gdbus";
    }
    auto r = reminder(9, 0);
    // The quote and the single backslash (doubled only in C++ source) would break a command that
    // did not quote its texts for gdbus.
    r.title = "Ada's \\ spin";
    const QStringList command = DesktopNotifications::showCommand(r);
    QProcess process;
    process.start(command.front(), command.mid(1));
    // The daemon lives in this process: the event loop must run while gdbus waits for it.
    ASSERT_TRUE(waitFor(
        [&] { return daemon.sawGameId(9) || process.state() == QProcess::NotRunning; }, 20000));
    ASSERT_TRUE(daemon.sawGameId(9))
        << process.readAllStandardError().toStdString() << command.join(' ').toStdString();
    EXPECT_EQ(daemon.shown.back().summary, QStringLiteral("Ada's \\ spin"));
    EXPECT_EQ(daemon.shown.back().body, QStringLiteral("Get your FREE fortune spin!"));
    EXPECT_EQ(daemon.shown.back().app, QStringLiteral("Ludo Zarnico"));
    // The exit code means something only after the process has finished, which can be a little
    // later than the daemon's receipt of the call.
    ASSERT_TRUE(waitFor([&] { return process.state() == QProcess::NotRunning; }, 20000));
    EXPECT_EQ(process.exitCode(), 0);
}

}  // namespace
}  // namespace ludo::app::test

#include "NotificationsTest.moc"
