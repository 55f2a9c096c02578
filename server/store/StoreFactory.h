#pragma once
// Opens the store a server's settings name: SQLite in the data directory, or PostgreSQL.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "DurableStore.h"

namespace ludo::server {

struct StoreChoice {
    // Empty or "sqlite": <dataDir>/ludo.sqlite. "postgresql://..." (or "postgres://..."): that
    // database.
    std::string location;
    std::filesystem::path dataDir;
    std::function<void(const CommitReport&)> onCommit = {};
};

// Throws std::invalid_argument for a location that names no store (or a URL with a password),
// StoreError when the store cannot be opened.
std::unique_ptr<DurableStore> openStore(StoreChoice choice);

// What the log may say about the location: the kind, and a URL without its password.
std::string describeStore(const StoreChoice& choice);

}  // namespace ludo::server
