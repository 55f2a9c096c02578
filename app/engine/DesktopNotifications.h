#pragma once
// Local notifications on the desktop: the session's org.freedesktop.Notifications service shows
// them. A scheduled reminder is kept in a small file until it is shown or cancelled, so one that
// falls due while the game is closed is shown at the next start.

#include <QObject>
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
    // The hint that carries the game's own id of a notification.
    static constexpr const char* kIdHint = "x-ludo-zarnico-id";

    // Reads `file` and shows at once what fell due while the game was closed.
    DesktopNotifications(std::filesystem::path file, LogLine log, Now now = {});
    ~DesktopNotifications() override;
    DesktopNotifications(const DesktopNotifications&) = delete;
    DesktopNotifications& operator=(const DesktopNotifications&) = delete;

    void schedule(const platform::NotificationRequest& request) override;
    void cancel(int id) override;
    void cancelAll() override;
    void clearShown() override;

    std::vector<int> pendingIds() const;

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

    std::filesystem::path file_;
    LogLine log_;
    Now now_;
    std::map<int, Pending> pending_;
    std::vector<quint32> shown_;
    // Parent of the timers' and D-Bus replies' connections, so none outlives this object.
    std::unique_ptr<QObject> context_;
};

}  // namespace ludo::app
