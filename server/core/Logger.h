/*
 * Declares the levels and the logger whose named shortcuts all pass through log(), where filtering
 * and formatting happen.
 */
#pragma once
// Structured log: one line per event, key=value pairs, to stderr by default.
// Callers never pass tokens or secrets here.

#include <initializer_list>
#include <mutex>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

namespace ludo::server {

// The numeric order is the severity order that enabled() compares, so a new level must take a
// value that fits it. With the threshold at Warn (2), Info (1) is dropped and Error (3) passes.
enum class LogLevel { Debug = 0, Info = 1, Warn = 2, Error = 3 };

bool parseLogLevel(std::string_view text, LogLevel& level);

class Logger {
public:
    using Field = std::pair<std::string_view, std::string>;

    explicit Logger(std::ostream& out, LogLevel level = LogLevel::Info);

    void setLevel(LogLevel level);
    bool enabled(LogLevel level) const { return level >= level_; }

    void log(LogLevel level, std::string_view event, std::initializer_list<Field> fields = {});
    void debug(std::string_view event, std::initializer_list<Field> fields = {}) {
        log(LogLevel::Debug, event, fields);
    }
    void info(std::string_view event, std::initializer_list<Field> fields = {}) {
        log(LogLevel::Info, event, fields);
    }
    void warn(std::string_view event, std::initializer_list<Field> fields = {}) {
        log(LogLevel::Warn, event, fields);
    }
    void error(std::string_view event, std::initializer_list<Field> fields = {}) {
        log(LogLevel::Error, event, fields);
    }

private:
    // Held by reference and not owned: the stream must outlive the logger.
    std::ostream& out_;
    LogLevel level_;
    // Keeps lines from different threads from mixing in the stream.
    std::mutex mutex_;
};

}  // namespace ludo::server
