/*
 * Builds one text line per event and writes it to a shared stream. A call to log() is first
 * filtered by level, then the timestamp, level, event and fields are joined into a local string,
 * with appendValue() quoting whatever would break the key=value split. The mutex is taken for the
 * write itself, so threads format in parallel and their lines come out whole.
 */
#include "Logger.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace ludo::server {
namespace {

const char* levelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warn:
            return "warn";
        case LogLevel::Error:
            return "error";
    }
    // Reached when the value matches no enumerator, such as one made by a cast.
    return "info";
}

std::string timestamp() {
    const auto now = std::chrono::system_clock::now();
    const auto seconds = std::chrono::system_clock::to_time_t(now);
    // Taken from the same clock reading as the seconds, so the two parts agree: a count of 5123 ms
    // gives second 5 and millis 123.
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
        1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                  static_cast<int>(millis));
    return text;
}

// Values with blanks, quotes or control characters are quoted so a line always splits cleanly.
void appendValue(std::string& line, std::string_view value) {
    // An empty value counts as not plain and is written as "", so the key still has a visible
    // value.
    bool plain = !value.empty();
    for (char c : value) {
        // The cast matters where char is signed: bytes of UTF-8 text would be negative, compare
        // below 0x20 and be taken for control characters.
        if (c == ' ' || c == '"' || c == '=' || static_cast<unsigned char>(c) < 0x20) {
            plain = false;
            break;
        }
    }
    if (plain) {
        line += value;
        return;
    }
    line += '"';
    for (char c : value) {
        if (c == '"' || c == '\\') {
            line += '\\';
            line += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            // A newline becomes the four characters \x0a, which keeps one event on one line.
            std::snprintf(escaped, sizeof escaped, "\\x%02x", static_cast<unsigned char>(c));
            line += escaped;
        } else {
            line += c;
        }
    }
    line += '"';
}

}  // namespace

// Matches exact lower-case names. On unknown text it returns false and leaves level untouched, so
// the caller's preset value survives.
bool parseLogLevel(std::string_view text, LogLevel& level) {
    if (text == "debug") {
        level = LogLevel::Debug;
    } else if (text == "info") {
        level = LogLevel::Info;
    } else if (text == "warn") {
        level = LogLevel::Warn;
    } else if (text == "error") {
        level = LogLevel::Error;
    } else {
        return false;
    }
    return true;
}

Logger::Logger(std::ostream& out, LogLevel level) : out_(out), level_(level) {}

void Logger::setLevel(LogLevel level) {
    std::lock_guard lock(mutex_);
    level_ = level;
}

void Logger::log(LogLevel level, std::string_view event, std::initializer_list<Field> fields) {
    if (!enabled(level)) {
        return;
    }
    std::string line = "ts=" + timestamp() + " level=" + levelName(level) + " event=";
    appendValue(line, event);
    for (const auto& [key, value] : fields) {
        line += ' ';
        // Keys go out unquoted, so they must be plain words without blanks or equals signs.
        line += key;
        line += '=';
        appendValue(line, value);
    }
    line += '\n';
    std::lock_guard lock(mutex_);
    out_ << line;
    out_.flush();
}

}  // namespace ludo::server
