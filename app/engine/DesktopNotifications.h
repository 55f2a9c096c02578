#pragma once
// Local notifications on the desktop: the session's org.freedesktop.Notifications service shows
// them. When the user's service manager answers, a reminder is a transient systemd user timer
// that shows it even while the game is closed; otherwise it is kept in a small file until it is
// shown or cancelled, and one that fell due while the game was closed is shown at the next start.

#include <QObject>
#include <QStringList>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/DeviceServices.h"

class QTimer;

namespace ludo::app {

class DesktopNotifications final : public platform::Notifications {
public:
    using LogLine = std::function<void(const std::string&)>;
    // Wall time in milliseconds since 1970; tests may pass their own.
    using Now = std::function<qint64()>;
    // Runs a program with its arguments (no shell) and returns its exit code, -1 when it could
    // not run.
    using RunCommand = std::function<int(const QString& program, const QStringList& arguments)>;
    static constexpr const char* kUnitPrefix = "ludo-zarnico-reminder-";
    // The hint that carries the game's own id of a notification.
    static constexpr const char* kIdHint = "x-ludo-zarnico-id";

    // Reads `file` and shows at once what fell due while the game was closed.
    // `run` defaults to running the program; timers are used when `systemctl --user` answers.
    DesktopNotifications(std::filesystem::path file, LogLine log, Now now = {},
                         RunCommand run = {});
    ~DesktopNotifications() override;
    DesktopNotifications(const DesktopNotifications&) = delete;
    DesktopNotifications& operator=(const DesktopNotifications&) = delete;

    void schedule(const platform::NotificationRequest& request) override;
    void cancel(int id) override;
    void cancelAll() override;
    void clearShown() override;

    // Reminders kept in the file (not those handed to the service manager).
    std::vector<int> pendingIds() const;
    bool usesUserTimers() const { return userTimers_; }
    // The command that shows a notification now (what a user timer runs).
    static QStringList showCommand(const platform::NotificationRequest& request);

private:
    struct Pending {
        platform::NotificationRequest request;
        qint64 dueMs = 0;
        std::unique_ptr<QTimer> timer;
    };

    void load();
    void save() const;
    void arm(int id);
    void fallDue(int id);
    void show(const platform::NotificationRequest& request);
    bool scheduleUserTimer(const platform::NotificationRequest& request, qint64 delayMs);
    void stopUserTimer(const QString& unitPattern);

    std::filesystem::path file_;
    LogLine log_;
    Now now_;
    RunCommand run_;
    bool userTimers_ = false;
    std::map<int, Pending> pending_;
    std::vector<quint32> shown_;
    // Parent of the timers' and D-Bus replies' connections, so none outlives this object.
    std::unique_ptr<QObject> context_;
};

}  // namespace ludo::app
