#include "TestStore.h"

#include <libpq-fe.h>

#include <cstdlib>
#include <stdexcept>
#include <string_view>

#include "TempPostgres.h"

namespace ludo::test {

bool testsRunOnPostgresql() {
    const char* store = std::getenv("LUDO_TEST_STORE");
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
    PGconn* conn = PQconnectdb(url.c_str());
    if (PQstatus(conn) != CONNECTION_OK) {
        const std::string message = PQerrorMessage(conn);
        PQfinish(conn);
        throw std::runtime_error("cannot reach the test PostgreSQL: " + message);
    }
    PGresult* result = PQexec(conn, sql.c_str());
    const bool ok = PQresultStatus(result) == PGRES_TUPLES_OK;
    const std::string message = PQerrorMessage(conn);
    const std::string value =
        ok && PQntuples(result) > 0 && PQnfields(result) > 0 ? PQgetvalue(result, 0, 0) : "";
    PQclear(result);
    PQfinish(conn);
    if (!ok) {
        throw std::runtime_error(sql + ": " + message);
    }
    return value;
}

}  // namespace ludo::test
