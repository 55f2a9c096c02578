#include "SqliteConnection.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

#include "Store.h"

namespace ludo::server {

namespace {
bool diskFull(sqlite3* db) {
    return db != nullptr && ((sqlite3_extended_errcode(db) & 0xff) == SQLITE_FULL ||
                             sqlite3_system_errno(db) == ENOSPC);
}

[[noreturn]] void fail(sqlite3* db, const std::string& what) {
    std::string message = what + ": " + (db ? sqlite3_errmsg(db) : "no connection");
    if (diskFull(db)) {
        throw StoreFullError(message);
    }
    throw StoreError(message);
}

// The database holds every account: only its owner may read it. SQLite gives the -wal and -shm
// files it creates the database file's mode, so the file is made (or tightened) before SQLite
// opens it; files left from an earlier, looser run are tightened too.
// Never by opening and closing the file: a close() drops every POSIX lock this process holds on
// it, the locks SQLite's other connections here rely on, and another process (a backup) could
// then reset the log under our writer.
void keepOwnerOnly(const std::string& path) {
    if (path.empty() || path == ":memory:" || path.rfind("file:", 0) == 0) {
        return;
    }
    if (::fchmodat(AT_FDCWD, path.c_str(), 0600, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT) {
        // A new database: nobody can have it open yet, so creating it here is safe.
        const int fd =
            ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd >= 0) {
            ::close(fd);
        }
    }
    for (const char* suffix : {"-wal", "-shm"}) {
        ::fchmodat(AT_FDCWD, (path + suffix).c_str(), 0600, AT_SYMLINK_NOFOLLOW);  // absent: fine
    }
}
}  // namespace

SqliteConnection::SqliteConnection(const std::string& path, bool readOnly) {
    if (!readOnly) {
        keepOwnerOnly(path);
    }
    int flags = readOnly ? SQLITE_OPEN_READONLY : (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    flags |= SQLITE_OPEN_NOMUTEX;  // each connection is used by one thread at a time
    if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw StoreError("cannot open database: " + message);
    }
    sqlite3_busy_timeout(db_, 10000);
    sqlite3_extended_result_codes(db_, 1);
}

SqliteConnection::~SqliteConnection() {
    // Statements go first: sqlite3_close refuses to close a connection that still has unfinalized
    // ones.
    for (auto& entry : cache_) {
        sqlite3_finalize(entry.second);
    }
    sqlite3_close(db_);
}

void SqliteConnection::exec(const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        if (diskFull(db_)) {
            throw StoreFullError("statement failed: " + message);
        }
        throw StoreError("statement failed: " + message);
    }
}

// The cache owns the returned statement, so callers must not finalize it. Each distinct text adds
// an entry, so values belong in bindings.
sqlite3_stmt* SqliteConnection::prepared(const std::string& sql) {
    auto it = cache_.find(sql);
    if (it != cache_.end()) {
        return it->second;
    }
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v3(db_, sql.c_str(), static_cast<int>(sql.size()),
                           SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK) {
        fail(db_, "prepare failed");
    }
    cache_.emplace(sql, statement);
    return statement;
}

std::int64_t SqliteConnection::changes() const {
    return sqlite3_changes64(db_);
}

Query::Query(SqliteConnection& connection, const std::string& sql)
    : connection_(connection), statement_(connection.prepared(sql)) {}

Query::~Query() {
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
}

Query& Query::bind(std::string_view text) {
    // Parameters count from 1. SQLITE_TRANSIENT makes SQLite copy the text, so the view may end
    // before step().
    if (sqlite3_bind_text64(statement_, nextIndex_++, text.data(), text.size(), SQLITE_TRANSIENT,
                            SQLITE_UTF8) != SQLITE_OK) {
        fail(connection_.handle(), "bind failed");
    }
    return *this;
}

Query& Query::bind(std::int64_t number) {
    if (sqlite3_bind_int64(statement_, nextIndex_++, number) != SQLITE_OK) {
        fail(connection_.handle(), "bind failed");
    }
    return *this;
}

Query& Query::bindNull() {
    if (sqlite3_bind_null(statement_, nextIndex_++) != SQLITE_OK) {
        fail(connection_.handle(), "bind failed");
    }
    return *this;
}

bool Query::step() {
    int rc = sqlite3_step(statement_);
    if (rc == SQLITE_ROW) {
        return true;
    }
    if (rc == SQLITE_DONE) {
        return false;
    }
    fail(connection_.handle(), "step failed");
}

void Query::run() {
    while (step()) {
    }
}

std::string Query::text(int column) const {
    // The text call comes before the size call because it may convert the value, which changes its
    // length. NULL becomes an empty string; isNull() tells them apart.
    const unsigned char* data = sqlite3_column_text(statement_, column);
    int size = sqlite3_column_bytes(statement_, column);
    return data ? std::string(reinterpret_cast<const char*>(data), static_cast<std::size_t>(size))
                : std::string{};
}

std::int64_t Query::integer(int column) const {
    return sqlite3_column_int64(statement_, column);
}

bool Query::isNull(int column) const {
    return sqlite3_column_type(statement_, column) == SQLITE_NULL;
}

}  // namespace ludo::server
