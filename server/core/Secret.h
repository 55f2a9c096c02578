#pragma once
// The server secret that signs auth tokens. Created once per data directory, readable only by
// its owner, never logged.

#include <filesystem>
#include <string>

namespace ludo::server {

// Reads <dataDir>/secret, creating the directory and a new random secret on first start.
// A secret file readable by others is tightened to owner-only. Throws std::runtime_error.
std::string loadOrCreateSecret(const std::filesystem::path& dataDir);

}  // namespace ludo::server
