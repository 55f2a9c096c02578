/*
 * Stores a line only while capture is on, then hands it to every sink; searches look at stored
 * lines alone.
 */
#include "platform/Log.h"

namespace ludo::platform {

void Log::write(std::string_view line) {
    if (capture_) {
        lines_.emplace_back(line);
    }
    for (const auto& sink : sinks_) {
        sink(line);
    }
}

bool Log::contains(std::string_view text) const {
    return count(text) > 0;
}

// Counts matching lines, not occurrences: a line holding the text twice adds one.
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
