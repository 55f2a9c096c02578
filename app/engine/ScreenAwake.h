#pragma once
// Keeps the desktop's screen saver away while asked, through the session's
// org.freedesktop.ScreenSaver service. Without a session bus or that service it only logs.

#include <QObject>
#include <functional>
#include <optional>
#include <string>

namespace ludo::app {

class ScreenAwake : public QObject {
    Q_OBJECT
public:
    using LogLine = std::function<void(const std::string&)>;
    explicit ScreenAwake(LogLine log) : log_(std::move(log)) {}
    ~ScreenAwake() override;
    ScreenAwake(const ScreenAwake&) = delete;
    ScreenAwake& operator=(const ScreenAwake&) = delete;

    void set(bool awake);
    bool wanted() const { return wanted_; }
    // Held by the screen saver service right now.
    bool held() const { return cookie_.has_value(); }

private:
    void inhibit();
    void release();

    LogLine log_;
    bool wanted_ = false;
    bool asking_ = false;
    std::optional<quint32> cookie_;
};

}  // namespace ludo::app
