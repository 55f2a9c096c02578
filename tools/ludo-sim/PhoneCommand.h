#pragma once
// `ludo-sim phone`: N headless phones (the game's own components, real network clients) against
// a ludo-server, each driven by the same script, all on this thread in real (or scaled) time.

#include <string>
#include <vector>

namespace ludo::sim {

// `args` after the command name. 0: every phone's script passed; 1: a phone failed (it is
// printed); 2: bad usage or an unreadable script.
int runPhoneCommand(const std::vector<std::string>& args);

}  // namespace ludo::sim
