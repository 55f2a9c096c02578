#pragma once
// `ludo-sim verify FILE`: checks a saved match's dice offline.

#include <string>
#include <vector>

namespace ludo::sim {

// 0: the proof holds; 1: it does not (the fault on stderr); 2: the file cannot be read as one.
int runVerifyCommand(const std::vector<std::string>& args);

}  // namespace ludo::sim
