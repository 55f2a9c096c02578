#pragma once
// A thin RAII layer over one libpq connection: every statement that takes a value is a named
// prepared statement, cached per connection, with its values sent apart from the SQL text.

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "Store.h"

struct pg_conn;
struct pg_result;

namespace ludo::server {

// A failed statement, with the server's five-character SQLSTATE ("" when the connection broke).
class PgError : public StoreError {
public:
    PgError(const std::string& message, std::string sqlState)
        : StoreError(message), sqlState_(std::move(sqlState)) {}
    const std::string& sqlState() const { return sqlState_; }

private:
    std::string sqlState_;
};

using PgValue = std::optional<std::string>;  // nullopt is SQL NULL
PgValue pgInt(std::int64_t value);

class PgResult {
public:
    explicit PgResult(pg_result* result) : result_(result) {}
    ~PgResult();
    PgResult(PgResult&& other) noexcept : result_(other.result_) { other.result_ = nullptr; }
    PgResult& operator=(PgResult&&) = delete;
    PgResult(const PgResult&) = delete;
    PgResult& operator=(const PgResult&) = delete;

    int rows() const;
    bool empty() const { return rows() == 0; }
    std::string text(int row, int column) const;
    std::int64_t integer(int row, int column) const;
    bool isNull(int row, int column) const;
    std::int64_t affected() const;  // rows an INSERT, UPDATE or DELETE touched

private:
    pg_result* result_;
};

class PgConnection {
public:
    // url: a postgresql:// URI. Throws PgError when the server cannot be reached.
    explicit PgConnection(const std::string& url);
    ~PgConnection();
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    // Fixed SQL without values: transaction control, migrations.
    PgResult exec(const std::string& sql);
    PgResult query(const std::string& sql, const std::vector<PgValue>& values);

    bool healthy() const;
    // For a connection that LISTENs: its socket to wait on, and the payloads that arrived for
    // `channel` (reads what the socket holds without blocking). Throws PgError when it broke.
    int socket() const;
    std::vector<std::string> takeNotifications(const std::string& channel);
    // Reconnects a broken connection; its prepared statements are gone with it.
    bool reconnect();

private:
    void configureSession();

    pg_conn* conn_ = nullptr;
    std::unordered_map<std::string, std::string> prepared_;  // SQL -> statement name
};

}  // namespace ludo::server
