#pragma once
// Which store the fixtures of a test program open: a SQLite file in the test's directory (the
// default), or with LUDO_TEST_STORE=postgresql a fresh database of the program's own PostgreSQL
// server (TempPostgres). CTest runs the backend and chat programs once on each.

#include <gtest/gtest.h>

#include <string>

namespace ludo::test {

bool testsRunOnPostgresql();

// Where a fixture's store lives, as the server's --store takes it: "" for SQLite, or a
// postgresql:// URL of a new empty database. `unavailable` says why the PostgreSQL run cannot
// happen (PostgreSQL is not installed); the location is then empty.
struct TestStoreLocation {
    std::string location;
    std::string unavailable;
};
TestStoreLocation freshTestStoreLocation();

// The first column of the first row a query returns on a PostgreSQL store ("" for no row), for
// tests that look at what was stored.
std::string postgresValue(const std::string& url, const std::string& sql);

}  // namespace ludo::test

// For a test about SQLite itself (its file, modes, log, backups): skipped on the PostgreSQL run.
#define LUDO_SQLITE_ONLY(reason)                                                              \
    do {                                                                                      \
        if (::ludo::test::testsRunOnPostgresql()) {                                           \
            GTEST_SKIP() << "about the SQLite store only, not run on PostgreSQL: " << reason; \
        }                                                                                     \
    } while (false)
