/*
 * Chooses a fixture's store from an environment variable, read anew on each call, and takes
 * PostgreSQL databases and query results from TempPostgres.
 */
#include "TestStore.h"

#include <cstdlib>
#include <stdexcept>
#include <string_view>

#include "TempPostgres.h"

namespace ludo::test {

bool testsRunOnPostgresql() {
    const char* store = std::getenv("LUDO_TEST_STORE");
    // The match is exact: unset, "PostgreSQL" or a misspelt value all mean SQLite.
    return store != nullptr && std::string_view(store) == "postgresql";
}

TestStoreLocation freshTestStoreLocation() {
    if (!testsRunOnPostgresql()) {
        return {};
    }
    TempPostgres* server = TempPostgres::shared();
    if (server == nullptr) {
        return {"", TempPostgres::why()};
    }
    return {server->freshDatabaseUrl(), ""};
}

std::string postgresValue(const std::string& url, const std::string& sql) {
    return TempPostgres::firstValue(url, sql);
}

}  // namespace ludo::test
