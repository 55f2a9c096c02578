#pragma once
// `ludo-sim replay FILE`: a kept match played again by the rules, headless.

#include <string>
#include <vector>

namespace ludo::sim {

// Prints the finishing order. Returns 0 when the match replays to the end it kept, 1 when an
// event breaks the rules or the end differs, 2 when the file is unreadable or damaged.
int runReplayCommand(const std::vector<std::string>& args);

}  // namespace ludo::sim
