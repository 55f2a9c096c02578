#pragma once
// The diagnostic log: plain text lines with a level. Engines attach sinks (stderr, a file, a
// test's capture), each with the lowest level it wants to see.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ludo::platform {

// Debug: the game's own step-by-step lines (many per turn). Info: what the program does as a
// whole. Warning: something refused or failed that the game copes with. Error: it cannot cope.
enum class LogLevel { Debug, Info, Warning, Error };

std::optional<LogLevel> parseLogLevel(std::string_view name);
std::string_view logLevelName(LogLevel level);

class Log {
public:
    using Sink = std::function<void(std::string_view line)>;

    void write(std::string_view line) { write(LogLevel::Info, line); }
    void write(LogLevel level, std::string_view line);
    void addSink(Sink sink, LogLevel lowest = LogLevel::Debug) {
        sinks_.push_back({std::move(sink), lowest});
    }

    // Keeps every line in memory, whatever its level (the headless engine does, for tests and
    // tools).
    void setCapture(bool on) { capture_ = on; }
    const std::vector<std::string>& lines() const { return lines_; }
    bool contains(std::string_view text) const;
    std::size_t count(std::string_view text) const;
    void clear() { lines_.clear(); }

private:
    struct LeveledSink {
        Sink sink;
        LogLevel lowest;
    };
    std::vector<LeveledSink> sinks_;
    std::vector<std::string> lines_;
    bool capture_ = false;
};

}  // namespace ludo::platform
