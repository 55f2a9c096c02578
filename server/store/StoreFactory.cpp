/*
 * Turns a server's location setting into an open store, or into the text a log may show for it.
 * Both functions choose the kind with isSqliteLocation, and openStore checks the location before
 * it creates a directory or opens a store.
 */
#include "StoreFactory.h"

#include <stdexcept>

#include "PostgresStore.h"
#include "SqliteStore.h"
#include "server/core/StoreLocation.h"

namespace ludo::server {

std::unique_ptr<DurableStore> openStore(StoreChoice choice) {
    checkStoreLocation(choice.location);
    if (isSqliteLocation(choice.location)) {
        // SQLite can create a missing database file but not its parent directory.
        std::filesystem::create_directories(choice.dataDir);
        SqliteStoreOptions options;
        options.path = (choice.dataDir / "ludo.sqlite").string();
        options.onCommit = std::move(choice.onCommit);
        return std::make_unique<SqliteStore>(std::move(options));
    }
    PostgresStoreOptions options;
    options.url = choice.location;
    options.onCommit = std::move(choice.onCommit);
    return std::make_unique<PostgresStore>(std::move(options));
}

std::string describeStore(const StoreChoice& choice) {
    if (isSqliteLocation(choice.location)) {
        return "sqlite:" + (choice.dataDir / "ludo.sqlite").string();
    }
    return redactedDatabaseUrl(choice.location);
}

}  // namespace ludo::server
