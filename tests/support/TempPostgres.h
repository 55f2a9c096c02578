#pragma once
// A PostgreSQL server of the test's own, in a temporary directory, reached over a Unix socket
// only. Started on first use and stopped when the test program ends. As root, its programs run
// as "nobody": PostgreSQL refuses to run as root.

#include <filesystem>
#include <string>
#include <vector>

namespace ludo::test {

class TempPostgres {
public:
    // The shared server, started if need be; nullptr when PostgreSQL is not installed, with
    // why() saying so. A server that is installed but fails to start is a test failure.
    static TempPostgres* shared();
    static const std::string& why();

    // A new empty database, and the URL a store opens it with.
    std::string freshDatabaseUrl();

    // Runs fixed SQL in the database a URL of freshDatabaseUrl() names, or in "postgres".
    void execSql(const std::string& url, const std::string& sql);
    // The first column of the first row a query returns ("" for no row).
    static std::string firstValue(const std::string& url, const std::string& sql);
    std::string urlOf(const std::string& database) const;

    // Stops the server as a crash would (no shutdown checkpoint), or cleanly; start() again.
    void crash();
    void stop();
    void start();

    ~TempPostgres();
    TempPostgres(const TempPostgres&) = delete;
    TempPostgres& operator=(const TempPostgres&) = delete;

private:
    explicit TempPostgres(std::filesystem::path bin);
    void runAsOwner(const std::string& program, const std::vector<std::string>& args);

    std::filesystem::path bin_;
    std::filesystem::path dir_;
    bool running_ = false;
    int databases_ = 0;
};

}  // namespace ludo::test
