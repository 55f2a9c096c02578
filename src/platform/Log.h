#pragma once
// The diagnostic log: plain text lines. Engines attach sinks (stderr, a file, a test's capture).

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ludo::platform {

class Log {
public:
    using Sink = std::function<void(std::string_view line)>;

    void write(std::string_view line);
    void addSink(Sink sink) { sinks_.push_back(std::move(sink)); }

    // Keeps every line in memory (the headless engine does, for tests and tools).
    void setCapture(bool on) { capture_ = on; }
    const std::vector<std::string>& lines() const { return lines_; }
    bool contains(std::string_view text) const;
    std::size_t count(std::string_view text) const;
    void clear() { lines_.clear(); }

private:
    std::vector<Sink> sinks_;
    std::vector<std::string> lines_;
    bool capture_ = false;
};

}  // namespace ludo::platform
