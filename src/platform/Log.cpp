/*
 * Converts level names both ways and passes each line to the capture and to the sinks whose
 * threshold it meets; text queries see only captured lines.
 */
#include "platform/Log.h"

#include <iterator>

namespace ludo::platform {

namespace {
// The order must match LogLevel, whose values index this table: "warning" sits at 2, as does
// LogLevel::Warning.
constexpr std::string_view kLevelNames[] = {"debug", "info", "warning", "error"};
}  // namespace

std::optional<LogLevel> parseLogLevel(std::string_view name) {
    for (std::size_t i = 0; i < std::size(kLevelNames); ++i) {
        if (name == kLevelNames[i]) {
            return static_cast<LogLevel>(i);
        }
    }
    return std::nullopt;
}

std::string_view logLevelName(LogLevel level) {
    return kLevelNames[static_cast<std::size_t>(level)];
}

void Log::write(LogLevel level, std::string_view line) {
    if (capture_) {
        lines_.emplace_back(line);
    }
    for (const auto& [sink, lowest] : sinks_) {
        if (level >= lowest) {
            sink(line);
        }
    }
}

bool Log::contains(std::string_view text) const {
    return count(text) > 0;
}

// Counts lines, not occurrences: a line holding the text twice adds one.
std::size_t Log::count(std::string_view text) const {
    std::size_t n = 0;
    for (const auto& l : lines_) {
        if (l.find(text) != std::string::npos) {
            ++n;
        }
    }
    return n;
}

}  // namespace ludo::platform
