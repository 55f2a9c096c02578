/*
 * Runs SQL over one libpq connection and hands back results as PgResult, which frees them. Both
 * exec and query pass their raw result through checked, so a failure surfaces as a PgError
 * carrying the SQLSTATE that callers use to decide on a retry. The statement cache and the session
 * settings belong to the current server session, so reconnect has to drop the first and apply the
 * second again.
 */
#include "PgConnection.h"

#include "server/core/StoreLocation.h"

#include <libpq-fe.h>

#include <charconv>

namespace ludo::server {

namespace {

std::string messageOf(pg_conn* conn) {
    std::string message = conn != nullptr ? PQerrorMessage(conn) : "out of memory";
    while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) {
        message.pop_back();
    }
    return message;
}

// Turns a failed result into a PgError; passes a good one through.
PgResult checked(pg_conn* conn, pg_result* raw, const char* what) {
    // Ownership is taken before the status is looked at, so a failed result is freed as the
    // exception leaves.
    PgResult result(raw);
    const ExecStatusType status = raw != nullptr ? PQresultStatus(raw) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
        return result;
    }
    const char* state = raw != nullptr ? PQresultErrorField(raw, PG_DIAG_SQLSTATE) : nullptr;
    throw PgError(std::string(what) + ": " + messageOf(conn), state != nullptr ? state : "");
}

}  // namespace

PgValue pgInt(std::int64_t value) {
    return std::to_string(value);
}

PgResult::~PgResult() {
    if (result_ != nullptr) {
        PQclear(result_);
    }
}

int PgResult::rows() const {
    return PQntuples(result_);
}

// A NULL reads as an empty string here; only isNull tells the two apart.
std::string PgResult::text(int row, int column) const {
    return std::string(PQgetvalue(result_, row, column),
                       static_cast<std::size_t>(PQgetlength(result_, row, column)));
}

// The whole field must be a number: "12a" throws, and so does a NULL, which arrives as empty text.
std::int64_t PgResult::integer(int row, int column) const {
    const char* begin = PQgetvalue(result_, row, column);
    const char* end = begin + PQgetlength(result_, row, column);
    std::int64_t value = 0;
    const auto parsed = std::from_chars(begin, end, value);
    if (parsed.ec != std::errc{} || parsed.ptr != end) {
        throw StoreError("the database returned a non-integer where a number was expected");
    }
    return value;
}

bool PgResult::isNull(int row, int column) const {
    return PQgetisnull(result_, row, column) != 0;
}

// A command without a row count gives an empty string, which leaves the value at 0.
std::int64_t PgResult::affected() const {
    const char* count = PQcmdTuples(result_);
    std::int64_t value = 0;
    std::from_chars(count, count + std::char_traits<char>::length(count), value);
    return value;
}

PgConnection::PgConnection(const std::string& url) {
    // Our defaults first: what the URL names overrides them.
    const char* keywords[] = {"connect_timeout", "fallback_application_name", "dbname", nullptr};
    const char* values[] = {"10", "ludo-server", url.c_str(), nullptr};
    // The final 1 lets libpq expand dbname as a full connection URI.
    conn_ = PQconnectdbParams(keywords, values, 1);
    if (conn_ == nullptr || PQstatus(conn_) != CONNECTION_OK) {
        const std::string message = messageOf(conn_);
        // The destructor does not run when the constructor throws, so the connection is released
        // here.
        PQfinish(conn_);
        conn_ = nullptr;
        throw PgError("cannot connect to " + redactedDatabaseUrl(url) + ": " + message, "");
    }
    configureSession();
}

PgConnection::~PgConnection() {
    PQfinish(conn_);
}

void PgConnection::configureSession() {
    // An acknowledged write must be on the database's disk, whatever the server's default.
    exec("SET synchronous_commit = on");
    exec("SET client_encoding = 'UTF8'");
    exec("SET client_min_messages = warning");
}

PgResult PgConnection::exec(const std::string& sql) {
    return checked(conn_, PQexec(conn_, sql.c_str()), "statement failed");
}

// The SQL text is the cache key, so callers keep it constant and put what varies in the values. A
// failed prepare throws before the cache is touched.
PgResult PgConnection::query(const std::string& sql, const std::vector<PgValue>& values) {
    auto found = prepared_.find(sql);
    if (found == prepared_.end()) {
        std::string name = "ludo_" + std::to_string(prepared_.size() + 1);
        checked(conn_, PQprepare(conn_, name.c_str(), sql.c_str(), 0, nullptr), "prepare failed");
        found = prepared_.emplace(sql, std::move(name)).first;
    }
    std::vector<const char*> raw(values.size());
    std::vector<int> lengths(values.size());
    std::vector<int> formats(values.size(), 0);
    for (std::size_t i = 0; i < values.size(); ++i) {
        // A null pointer is SQL NULL. Values go in text format, where libpq ignores the length and
        // stops at the first NUL character.
        raw[i] = values[i] ? values[i]->c_str() : nullptr;
        lengths[i] = values[i] ? static_cast<int>(values[i]->size()) : 0;
    }
    return checked(conn_,
                   PQexecPrepared(conn_, found->second.c_str(), static_cast<int>(values.size()),
                                  raw.data(), lengths.data(), formats.data(), 0),
                   "query failed");
}

// This is libpq's last known state, without asking the server: a lost connection shows only after
// some call has failed on it.
bool PgConnection::healthy() const {
    return PQstatus(conn_) == CONNECTION_OK;
}

int PgConnection::socket() const {
    return PQsocket(conn_);
}

std::vector<std::string> PgConnection::takeNotifications(const std::string& channel) {
    if (PQconsumeInput(conn_) == 0) {
        throw PgError("listening connection failed: " + messageOf(conn_), "");
    }
    std::vector<std::string> payloads;
    while (PGnotify* notice = PQnotifies(conn_)) {
        if (channel == notice->relname) {
            payloads.emplace_back(notice->extra);
        }
        PQfreemem(notice);
    }
    return payloads;
}

bool PgConnection::reconnect() {
    // The new session knows none of the old statement names, and numbering starts again at ludo_1.
    prepared_.clear();
    PQreset(conn_);
    if (!healthy()) {
        return false;
    }
    try {
        configureSession();
    } catch (const PgError&) {
        return false;
    }
    return true;
}

}  // namespace ludo::server
