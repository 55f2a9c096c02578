#pragma once
// `ludo-server --export-match ID [--out FILE]`: one kept match from the configured store as JSON.

#include <ostream>

#include "server/core/Config.h"

namespace ludo::server {

// Returns the program's exit code: 0 written, 1 not found or not written, 2 a bad id.
int exportMatchCommand(const ConfigLoad& load, std::ostream& out, std::ostream& err);

}  // namespace ludo::server
