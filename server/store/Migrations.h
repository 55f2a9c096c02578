#pragma once
// The numbered schema migrations of migrations/, compiled in at build time.

#include <string>
#include <vector>

namespace ludo::server {

struct Migration {
    int number;  // from the file name: 001_accounts.sql is 1
    std::string sql;
};

// In ascending order of number: migrations/ for SQLite, postgresql/ for PostgreSQL. Both carry
// the same numbers for the same change.
const std::vector<Migration>& storeMigrations();
const std::vector<Migration>& postgresMigrations();

}  // namespace ludo::server
