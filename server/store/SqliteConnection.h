#pragma once
// A thin RAII layer over one SQLite connection: prepared statements only, cached per
// connection, with bindings that cannot be confused with SQL text.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace ludo::server {

class SqliteConnection {
public:
    SqliteConnection(const std::string& path, bool readOnly);
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    // For fixed statements without parameters (pragmas, BEGIN/COMMIT, migrations).
    void exec(const std::string& sql);
    sqlite3_stmt* prepared(const std::string& sql);
    sqlite3* handle() const { return db_; }
    std::int64_t changes() const;

private:
    sqlite3* db_ = nullptr;
    std::unordered_map<std::string, sqlite3_stmt*> cache_;
};

// One execution of a cached statement; resets it when done.
class Query {
public:
    Query(SqliteConnection& connection, const std::string& sql);
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    Query& bind(std::string_view text);
    Query& bind(std::int64_t number);
    Query& bindNull();
    // true while a row is available
    bool step();
    void run();  // steps to completion
    std::string text(int column) const;
    std::int64_t integer(int column) const;
    bool isNull(int column) const;

private:
    SqliteConnection& connection_;
    sqlite3_stmt* statement_;
    int nextIndex_ = 1;
};

}  // namespace ludo::server
