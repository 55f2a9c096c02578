/*
 * Implements the store's operations as SQL transactions over a fixed pool of PostgreSQL
 * connections. A transaction borrows a connection through Lease and runs a job on it: write
 * commits the job and runs it again from the start when it lost a conflict, while read gives it
 * one unchanging snapshot. Jobs therefore hand results out through captured variables and may run
 * more than once before one attempt commits. The constructor opens the pool and brings the schema
 * up to date before any other method can be called. The pool is the state shared between threads,
 * guarded by its mutex.
 */
#include "PostgresStore.h"

#include <algorithm>
#include <chrono>
#include <random>
#include <sstream>
#include <thread>

#include "Migrations.h"
#include "PgConnection.h"
#include "StoredList.h"

namespace ludo::server {

namespace {

// These words are stored in the logins table, so changing one would cut existing logins off from
// their accounts. A value the switch does not name is treated as "custom".
const char* kindName(LoginKind kind) {
    switch (kind) {
        case LoginKind::CustomId:
            return "custom";
        case LoginKind::Email:
            return "email";
        case LoginKind::Social:
            return "social";
    }
    return "custom";
}

// The copy is needed: a string_view need not end in NUL, while the query passes its values as C
// strings.
PgValue text(std::string_view value) {
    return std::string(value);
}

// Bytes travel as hexadecimal text, decoded and encoded by the database.
std::string toHex(std::string_view bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    // Taken as unsigned so that a byte of 0x80 or more does not become a negative index. "Az"
    // becomes "417a".
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 0xF];
    }
    return out;
}

// Reads the lower-case digits that encode(value, 'hex') prints: "7a" gives 7 * 16 + 10 = 122,
// which is "z".
std::string fromHex(const std::string& hex) {
    auto value = [](char c) { return c <= '9' ? c - '0' : c - 'a' + 10; };
    std::string out;
    out.reserve(hex.size() / 2);
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        out += static_cast<char>(value(hex[i]) * 16 + value(hex[i + 1]));
    }
    return out;
}

// Conflicts with a concurrent transaction: running the whole job again resolves them.
bool worthRetrying(const PgError& error) {
    // In order: a serialization failure, a deadlock and a unique key violation. On the next run
    // the job's own checks see the row the other transaction committed and take the other branch.
    // A broken connection has an empty state and is not retried.
    const std::string& state = error.sqlState();
    return state == "40001" || state == "40P01" || state == "23505";
}

// Counts the first run too, so a write waits in backOff at most 29 times.
constexpr int kWriteAttempts = 30;
// The database's disk has no room for the write.
constexpr const char* kDiskFull = "53100";

// Transactions that conflicted would meet again if they all retried at once.
void backOff(int attempt) {
    // One generator per thread needs no lock, and separate seeds keep the threads from waiting in
    // step.
    thread_local std::minstd_rand random{std::random_device{}()};
    // The upper bound grows with the attempt and then levels off: 1 to 2 ms after the first, 1 to
    // 20 ms from the tenth on.
    const int most = std::min(attempt, 10) * 2;
    std::this_thread::sleep_for(std::chrono::milliseconds(1 + random() % most));
}
// Any number shared by every node of one database.
constexpr const char* kMigrationLock = "SELECT pg_advisory_xact_lock(7350001)";

// Runs inside the caller's transaction, so the account disappears again if the login that should
// go with it cannot be written.
std::string uniqueNewAccount(PgConnection& db, const IdGenerator& newId, std::int64_t now) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        std::string id = newId();
        // A plain insert of a taken id would raise an error and abort the whole transaction. With
        // DO NOTHING it touches no row, and the loop can draw another id.
        auto inserted = db.query(
            "INSERT INTO accounts(player_id, display_name, created_at) VALUES($1, NULL, $2) "
            "ON CONFLICT DO NOTHING",
            {id, pgInt(now)});
        if (inserted.affected() == 1) {
            return id;
        }
    }
    // Not a PgError, so write rolls back and passes it on without retrying.
    throw StoreError("could not draw an unused player id");
}

// Takes the connection rather than a lease of its own, so the answer belongs to the caller's
// transaction and still holds for what the caller writes next under its isolation level.
bool accountIn(PgConnection& db, std::string_view playerId) {
    return !db.query("SELECT 1 FROM accounts WHERE player_id = $1", {text(playerId)}).empty();
}

// The same check serves inside each job that creates or moves a login, since an answer read before
// the transaction may be out of date.
std::optional<std::string> loginOwner(PgConnection& db, LoginKind kind, std::string_view key) {
    auto row = db.query("SELECT player_id FROM logins WHERE kind = $1 AND login_key = $2",
                        {kindName(kind), text(key)});
    if (row.empty()) {
        return std::nullopt;
    }
    return row.text(0, 0);
}

}  // namespace

// A connection taken from the pool and given back on every path; a broken one reconnects when
// it is next taken.
class PostgresStore::Lease {
public:
    // Waits without a time limit while every connection is out. A job must not call a method that
    // takes another lease: with a pool of one it would wait for itself forever.
    explicit Lease(PostgresStore& store) : store_(store) {
        std::unique_lock lock(store_.poolMutex_);
        store_.poolAvailable_.wait(lock, [this] { return !store_.idle_.empty(); });
        connection_ = std::move(store_.idle_.back());
        store_.idle_.pop_back();
        // Reconnecting can take seconds, so other threads must be able to use the pool meanwhile.
        lock.unlock();
        if (!connection_->healthy() && !connection_->reconnect()) {
            // A constructor that throws gets no destructor call. Without this the pool would lose
            // a connection at each failed attempt; the broken one goes back and is tried again by
            // a later lease.
            giveBack();
            throw StoreError("the database is unreachable");
        }
    }
    ~Lease() { giveBack(); }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    PgConnection& operator*() { return *connection_; }

private:
    // An empty pointer means the connection has already gone back, so nothing is pushed.
    void giveBack() {
        if (!connection_) {
            return;
        }
        {
            std::lock_guard lock(store_.poolMutex_);
            store_.idle_.push_back(std::move(connection_));
        }
        store_.poolAvailable_.notify_one();
    }

    PostgresStore& store_;
    std::unique_ptr<PgConnection> connection_;
};

PostgresStore::PostgresStore(PostgresStoreOptions options) : options_(std::move(options)) {
    // At least one connection, even if the options ask for 0: with an empty pool the first lease
    // would wait forever.
    const std::size_t count = std::max<std::size_t>(1, options_.connections);
    for (std::size_t i = 0; i < count; ++i) {
        idle_.push_back(std::make_unique<PgConnection>(options_.url));
    }
    // Used without a lease, which is fine only because no other thread can reach the store yet.
    migrate(*idle_.front());
}

PostgresStore::~PostgresStore() = default;

// All pending migrations run in one transaction. PostgreSQL rolls back schema changes like any
// other, so a failure leaves the database at the version it had before.
void PostgresStore::migrate(PgConnection& db) {
    const auto& migrations = postgresMigrations();
    const int newest = migrations.empty() ? 0 : migrations.back().number;
    db.exec("BEGIN");
    try {
        // Nodes that start together queue up here. The lock lasts until the transaction ends, so
        // the next node reads the version after the first has raised it and finds nothing left to
        // do. It must come before the table is created, which would otherwise race as well.
        db.exec(kMigrationLock);
        db.exec(
            "CREATE TABLE IF NOT EXISTS ludo_schema (only_row BOOLEAN PRIMARY KEY DEFAULT TRUE "
            "CHECK (only_row), version INTEGER NOT NULL)");
        // only_row is the primary key and can only be TRUE, so the table never holds more than one
        // row: the first start inserts version 0 and later ones change nothing.
        db.exec("INSERT INTO ludo_schema(version) VALUES(0) ON CONFLICT DO NOTHING");
        const auto version = db.exec("SELECT version FROM ludo_schema").integer(0, 0);
        // An older server would write to tables whose shape it does not know, so it refuses to
        // start.
        if (version > newest) {
            throw StoreError("the database's schema is version " + std::to_string(version) +
                             ", newer than this server's " + std::to_string(newest) +
                             "; run the newer server or restore the backup taken before the "
                             "upgrade");
        }
        for (const auto& migration : migrations) {
            // Relies on the ascending order of the list. With the database at 3 and the newest at
            // 5, numbers 4 and 5 run in turn.
            if (migration.number <= version) {
                continue;
            }
            db.exec(migration.sql);
            db.query("UPDATE ludo_schema SET version = $1", {pgInt(migration.number)});
        }
        db.exec("COMMIT");
    } catch (...) {
        try {
            db.exec("ROLLBACK");
        } catch (const StoreError&) {
            // the connection may be gone; the transaction went with it
        }
        throw;
    }
}

// Runs the job between BEGIN and COMMIT and returns only after the commit succeeded. The same
// connection is kept for all attempts, including the pauses between them. onCommit is told once
// per call, whatever the number of attempts.
void PostgresStore::write(const std::function<void(PgConnection&)>& job, Isolation isolation) {
    const char* begin = isolation == Isolation::Serializable
                            ? "BEGIN ISOLATION LEVEL SERIALIZABLE"
                            : "BEGIN ISOLATION LEVEL READ COMMITTED";
    Lease db(*this);
    // Taken once the lease is held, so the reported time leaves out the wait for a free connection
    // but includes retries and pauses.
    const auto started = std::chrono::steady_clock::now();
    auto report = [&](bool committed) {
        if (options_.onCommit) {
            options_.onCommit(CommitReport{
                1,
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(),
                committed});
        }
    };
    for (int attempt = 1;; ++attempt) {
        try {
            (*db).exec(begin);
            // The commit that follows is inside the try as well, because a serializable
            // transaction may be refused only at that point.
            job(*db);
            (*db).exec("COMMIT");
            report(true);
            return;
        } catch (const PgError& error) {
            // The session stays in the failed transaction until it is rolled back, and the next
            // BEGIN needs a clean start. An error from the rollback itself must not replace the
            // one being handled.
            try {
                (*db).exec("ROLLBACK");
            } catch (const StoreError&) {
                // a broken connection has rolled back already
            }
            if (error.sqlState() == kDiskFull) {
                // Nothing was written; the same write may succeed once there is room.
                report(false);
                throw StoreFullError(error.what());
            }
            // On the thirtieth attempt even a conflict goes to the caller, as do all other
            // database errors at once.
            if (!worthRetrying(error) || attempt == kWriteAttempts) {
                report(false);
                throw;
            }
            backOff(attempt);
        } catch (...) {
            // Reached by exceptions that are not database errors, such as a StoreError thrown by
            // the job. Running the job again would not help, so there is no retry.
            try {
                (*db).exec("ROLLBACK");
            } catch (const StoreError&) {
            }
            report(false);
            throw;
        }
    }
}

// Every query made by f sees the database as it stood at the first one, so several queries can be
// combined without mixing old and new rows. Failures are not retried.
template <class F>
auto PostgresStore::read(F&& f) {
    Lease db(*this);
    (*db).exec("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
    // Ends the transaction whether f returns or throws. It is declared after the lease and so
    // destroyed before it: the connection goes back to the pool with no transaction open.
    struct EndRead {
        PgConnection& db;
        ~EndRead() {
            try {
                db.exec("COMMIT");
            } catch (const StoreError&) {
                // a read transaction has nothing to lose
            }
        }
    } endRead{*db};
    // The result is built before the COMMIT runs, so f has to return values that own their data.
    return f(*db);
}

// Gives code compiled elsewhere, such as the match log, a way into read, whose template body is
// visible only here.
void PostgresStore::readJob(const std::function<void(PgConnection&)>& job) {
    read([&](PgConnection& db) { job(db); });
}

int PostgresStore::schemaVersion() {
    return read([](PgConnection& db) {
        return static_cast<int>(db.exec("SELECT version FROM ludo_schema").integer(0, 0));
    });
}

// ---------------------------------------------------------------- accounts

LoginOutcome PostgresStore::loginOrCreate(LoginKind kind, std::string_view key, bool create,
                                          const IdGenerator& newId, std::int64_t now) {
    LoginOutcome outcome;
    // A returning player is the common case and costs one read transaction. The write below
    // repeats the check.
    if (auto existing = findLogin(kind, key)) {
        outcome.playerId = existing->playerId;
        return outcome;
    }
    // An unknown key without leave to create is no error: the outcome goes back as it was
    // default-constructed.
    if (!create) {
        return outcome;
    }
    write(
        [&](PgConnection& db) {
            // Another request, maybe on another node, may have created it since the read above.
            if (auto owner = loginOwner(db, kind, key)) {
                outcome = LoginOutcome{*owner, false};
                return;
            }
            // If two nodes get here with the same key, the unique key lets one insert through. The
            // other is rolled back together with its new account, runs again and finds the owner
            // above.
            outcome = LoginOutcome{uniqueNewAccount(db, newId, now), true};
            db.query(
                "INSERT INTO logins(kind, login_key, player_id, secret) VALUES($1, $2, $3, NULL)",
                {kindName(kind), text(key), outcome.playerId});
        },
        Isolation::UniqueKeysOnly);
    return outcome;
}

LoginOutcome PostgresStore::loginOrCreateWithSession(LoginKind kind, std::string_view key,
                                                     bool create, const IdGenerator& newId,
                                                     std::int64_t now, std::string_view ticketHash,
                                                     const SessionInfo& session) {
    // Works like loginOrCreate but opens a session too. For a new player the account, the login
    // and the session commit together, so a failure cannot leave an account whose first login
    // never got its ticket.
    LoginOutcome outcome;
    if (auto existing = findLogin(kind, key)) {
        outcome.playerId = existing->playerId;
        SessionInfo opened = session;
        // The caller cannot know the player id before the login is resolved, so whatever the given
        // session holds there is replaced.
        opened.playerId = outcome.playerId;
        putSession(ticketHash, opened);
        return outcome;
    }
    if (!create) {
        return outcome;
    }
    write(
        [&](PgConnection& db) {
            // Losing the race to create the login does not end the job: the session is then opened
            // for the account that won.
            if (auto owner = loginOwner(db, kind, key)) {
                outcome = LoginOutcome{*owner, false};
            } else {
                outcome = LoginOutcome{uniqueNewAccount(db, newId, now), true};
                db.query(
                    "INSERT INTO logins(kind, login_key, player_id, secret) VALUES($1, $2, $3, "
                    "NULL)",
                    {kindName(kind), text(key), outcome.playerId});
            }
            db.query(
                "INSERT INTO sessions(ticket_hash, player_id, title_id, expires_at) "
                "VALUES($1, $2, $3, $4)",
                {text(ticketHash), outcome.playerId, session.titleId, pgInt(session.expiresAt)});
        },
        Isolation::UniqueKeysOnly);
    return outcome;
}

std::optional<LoginLink> PostgresStore::findLogin(LoginKind kind, std::string_view key) {
    return read([&](PgConnection& db) -> std::optional<LoginLink> {
        auto row =
            db.query("SELECT player_id, secret FROM logins WHERE kind = $1 AND login_key = $2",
                     {kindName(kind), text(key)});
        if (row.empty()) {
            return std::nullopt;
        }
        // A login made without a secret holds NULL, which the caller sees as an empty string.
        return LoginLink{row.text(0, 0), row.isNull(0, 1) ? std::string{} : row.text(0, 1)};
    });
}

std::optional<std::string> PostgresStore::createAccountWithLogin(LoginKind kind,
                                                                 std::string_view key,
                                                                 std::string_view secret,
                                                                 const IdGenerator& newId,
                                                                 std::int64_t now) {
    std::optional<std::string> created;
    write(
        [&](PgConnection& db) {
            // An earlier attempt may have set the id of an account that was then rolled back.
            created.reset();
            // A taken key leaves the result empty, and the login that exists keeps its secret.
            if (loginOwner(db, kind, key)) {
                return;
            }
            std::string id = uniqueNewAccount(db, newId, now);
            db.query(
                "INSERT INTO logins(kind, login_key, player_id, secret) VALUES($1, $2, $3, $4)",
                {kindName(kind), text(key), id, text(secret)});
            created = id;
        },
        Isolation::UniqueKeysOnly);
    return created;
}

void PostgresStore::setLoginSecret(LoginKind kind, std::string_view key, std::string_view secret) {
    // An unknown login matches no row, and the caller is not told.
    write([&](PgConnection& db) {
        db.query("UPDATE logins SET secret = $1 WHERE kind = $2 AND login_key = $3",
                 {text(secret), kindName(kind), text(key)});
    });
}

// Without force, a key that belongs to someone else is left alone. With force it moves: if key k1
// belongs to player p1 and is linked to p2, p2's old key of that kind is deleted, k1's row is
// given to p2, and p1 can no longer log in with it.
LinkResult PostgresStore::linkLogin(LoginKind kind, std::string_view key, std::string_view playerId,
                                    bool force) {
    LinkResult result = LinkResult::Linked;
    write([&](PgConnection& db) {
        // Each attempt starts from success, and the checks below only ever lower it.
        result = LinkResult::Linked;
        if (!accountIn(db, playerId)) {
            result = LinkResult::NoSuchPlayer;
            return;
        }
        if (auto owner = loginOwner(db, kind, key)) {
            // Linking a key to the player who already has it counts as Linked and writes nothing.
            if (*owner == playerId) {
                return;
            }
            if (!force) {
                result = LinkResult::LinkedElsewhere;
                return;
            }
        }
        // An account holds at most one key of a kind: a new link replaces the old one.
        db.query("DELETE FROM logins WHERE kind = $1 AND player_id = $2",
                 {kindName(kind), text(playerId)});
        db.query(
            "INSERT INTO logins(kind, login_key, player_id, secret) VALUES($1, $2, $3, NULL) "
            "ON CONFLICT(kind, login_key) DO UPDATE SET player_id = excluded.player_id",
            {kindName(kind), text(key), text(playerId)});
    });
    return result;
}

std::optional<std::string> PostgresStore::loginKeyOf(std::string_view playerId, LoginKind kind) {
    return read([&](PgConnection& db) -> std::optional<std::string> {
        // linkLogin keeps one key of a kind per player, so the single row is the answer.
        auto row =
            db.query("SELECT login_key FROM logins WHERE player_id = $1 AND kind = $2 LIMIT 1",
                     {text(playerId), kindName(kind)});
        if (row.empty()) {
            return std::nullopt;
        }
        return row.text(0, 0);
    });
}

bool PostgresStore::accountExists(std::string_view playerId) {
    return read([&](PgConnection& db) { return accountIn(db, playerId); });
}

bool PostgresStore::setDisplayName(std::string_view playerId, std::string_view name) {
    bool found = false;
    write([&](PgConnection& db) {
        // PostgreSQL counts a row as updated even when the name is the same, so false means there
        // is no such account.
        found = db.query("UPDATE accounts SET display_name = $1 WHERE player_id = $2",
                         {text(name), text(playerId)})
                    .affected() > 0;
    });
    return found;
}

std::optional<std::string> PostgresStore::displayName(std::string_view playerId) {
    return read([&](PgConnection& db) -> std::optional<std::string> {
        auto row =
            db.query("SELECT display_name FROM accounts WHERE player_id = $1", {text(playerId)});
        // An unknown account and one that has not chosen a name yet give the same answer; new
        // accounts start with NULL.
        if (row.empty() || row.isNull(0, 0)) {
            return std::nullopt;
        }
        return row.text(0, 0);
    });
}

// ---------------------------------------------------------------- player data

std::optional<UserData> PostgresStore::readUserData(std::string_view playerId,
                                                    const std::vector<std::string>& keys) {
    // An unknown player gives nullopt, while a known one without data gives an empty map.
    // Requested keys that do not exist are left out.
    return read([&](PgConnection& db) -> std::optional<UserData> {
        if (!accountIn(db, playerId)) {
            return std::nullopt;
        }
        UserData data;
        auto addRows = [&data](const PgResult& rows) {
            for (int i = 0; i < rows.rows(); ++i) {
                data[rows.text(i, 0)] =
                    UserDataRecord{fromHex(rows.text(i, 1)), rows.integer(i, 2), rows.text(i, 3)};
            }
        };
        if (keys.empty()) {
            addRows(db.query(
                "SELECT data_key, encode(value, 'hex'), updated_at, visibility FROM user_data "
                "WHERE player_id = $1",
                {text(playerId)}));
        } else {
            // One query per key keeps the SQL text constant, so a single prepared statement serves
            // any number of keys. The shared snapshot makes them agree with each other.
            for (const auto& key : keys) {
                addRows(db.query(
                    "SELECT data_key, encode(value, 'hex'), updated_at, visibility FROM user_data "
                    "WHERE player_id = $1 AND data_key = $2",
                    {text(playerId), key}));
            }
        }
        return data;
    });
}

// All changes are stored or none: both refusals return before the first insert. The given
// visibility and time apply to each changed key, replacing what was there.
UserDataWrite PostgresStore::writeUserData(std::string_view playerId,
                                           const std::map<std::string, std::string>& changes,
                                           std::string_view visibility, std::int64_t now,
                                           std::size_t maxKeysPerPlayer) {
    UserDataWrite result = UserDataWrite::Done;
    write([&](PgConnection& db) {
        result = UserDataWrite::Done;
        if (!accountIn(db, playerId)) {
            result = UserDataWrite::NoSuchPlayer;
            return;
        }
        auto keysAfter = static_cast<std::size_t>(
            db.query("SELECT COUNT(*) FROM user_data WHERE player_id = $1", {text(playerId)})
                .integer(0, 0));
        // Only keys the player does not have yet add to the count. With 9 stored keys, a change to
        // one of them and two new ones gives 11, which a limit of 10 refuses; overwriting alone
        // adds nothing.
        for (const auto& change : changes) {
            if (db.query("SELECT 1 FROM user_data WHERE player_id = $1 AND data_key = $2",
                         {text(playerId), change.first})
                    .empty()) {
                ++keysAfter;
            }
        }
        if (keysAfter > maxKeysPerPlayer) {
            result = UserDataWrite::TooManyKeys;
            return;
        }
        for (const auto& [key, value] : changes) {
            // The value may hold arbitrary bytes, including NUL, so it is sent as hexadecimal and
            // decoded by the database.
            db.query(
                "INSERT INTO user_data(player_id, data_key, value, updated_at, visibility) "
                "VALUES($1, $2, decode($3, 'hex'), $4, $5) ON CONFLICT(player_id, data_key) DO "
                "UPDATE SET "
                "value = excluded.value, updated_at = excluded.updated_at, "
                "visibility = excluded.visibility",
                {text(playerId), key, toHex(value), pgInt(now), text(visibility)});
        }
    });
    return result;
}

// ---------------------------------------------------------------- friends

FriendChange PostgresStore::addFriend(std::string_view playerId, std::string_view friendId,
                                      std::int64_t now) {
    // A friendship here has one direction: a single row from the player to the friend, with
    // nothing written for the other side.
    FriendChange change = FriendChange::Done;
    write([&](PgConnection& db) {
        if (!accountIn(db, friendId)) {
            change = FriendChange::NoSuchPlayer;
            return;
        }
        const auto added = db.query(
            "INSERT INTO friends(player_id, friend_id, added_at) VALUES($1, $2, $3) "
            "ON CONFLICT DO NOTHING",
            {text(playerId), text(friendId), pgInt(now)});
        // No row added means the friend was already on the list, and the original time stays.
        change = added.affected() > 0 ? FriendChange::Done : FriendChange::Unchanged;
    });
    return change;
}

FriendChange PostgresStore::removeFriend(std::string_view playerId, std::string_view friendId) {
    FriendChange change = FriendChange::Done;
    write([&](PgConnection& db) {
        // Removes the player's own entry only; if the friend lists the player too, that row
        // remains.
        const auto removed = db.query("DELETE FROM friends WHERE player_id = $1 AND friend_id = $2",
                                      {text(playerId), text(friendId)});
        change = removed.affected() > 0 ? FriendChange::Done : FriendChange::Unchanged;
    });
    return change;
}

std::vector<FriendEntry> PostgresStore::friends(std::string_view playerId) {
    return read([&](PgConnection& db) {
        std::vector<FriendEntry> out;
        // Listed by position. A friend who has no display name appears with an empty one rather
        // than being dropped.
        auto rows = db.query(
            "SELECT f.friend_id, COALESCE(a.display_name, ''), f.added_at FROM friends f "
            "JOIN accounts a ON a.player_id = f.friend_id WHERE f.player_id = $1 "
            "ORDER BY f.position",
            {text(playerId)});
        for (int i = 0; i < rows.rows(); ++i) {
            out.push_back(FriendEntry{rows.text(i, 0), rows.text(i, 1), rows.integer(i, 2)});
        }
        return out;
    });
}

std::vector<FriendEntry> PostgresStore::followers(std::string_view playerId) {
    return read([&](PgConnection& db) {
        std::vector<FriendEntry> out;
        // The friends table read the other way round: the players who list this one, oldest first,
        // with position deciding between equal times.
        auto rows = db.query(
            "SELECT f.player_id, COALESCE(a.display_name, ''), f.added_at FROM friends f "
            "JOIN accounts a ON a.player_id = f.player_id WHERE f.friend_id = $1 "
            "ORDER BY f.added_at, f.position",
            {text(playerId)});
        for (int i = 0; i < rows.rows(); ++i) {
            out.push_back(FriendEntry{rows.text(i, 0), rows.text(i, 1), rows.integer(i, 2)});
        }
        return out;
    });
}

std::vector<std::pair<std::string, FriendEntry>> PostgresStore::accountsByLoginKeys(
    LoginKind kind, const std::vector<std::string>& keys) {
    return read([&](PgConnection& db) {
        std::vector<std::pair<std::string, FriendEntry>> out;
        // Results follow the order of the keys. A key without a login is skipped, so the list may
        // be shorter than the request, and each entry carries its key for matching.
        for (const auto& key : keys) {
            auto row = db.query(
                "SELECT l.player_id, COALESCE(a.display_name, '') FROM logins l JOIN "
                "accounts a ON a.player_id = l.player_id WHERE l.kind = $1 AND l.login_key = $2",
                {kindName(kind), key});
            if (!row.empty()) {
                // No friendship is involved in this lookup, so the time is 0.
                out.emplace_back(key, FriendEntry{row.text(0, 0), row.text(0, 1), 0});
            }
        }
        return out;
    });
}

// ---------------------------------------------------------------- sessions and recovery

void PostgresStore::putSession(std::string_view ticketHash, const SessionInfo& session) {
    write([&](PgConnection& db) {
        db.query(
            "INSERT INTO sessions(ticket_hash, player_id, title_id, expires_at) "
            "VALUES($1, $2, $3, $4)",
            {text(ticketHash), session.playerId, session.titleId, pgInt(session.expiresAt)});
    });
}

std::optional<SessionInfo> PostgresStore::findSession(std::string_view ticketHash,
                                                      std::int64_t now) {
    return read([&](PgConnection& db) -> std::optional<SessionInfo> {
        // The expiry is exclusive: a session that expires at 1000 is found at 999 and no longer at
        // 1000. An expired one counts as absent even before the purge has removed it.
        auto row = db.query(
            "SELECT player_id, title_id, expires_at FROM sessions WHERE ticket_hash = $1 "
            "AND expires_at > $2",
            {text(ticketHash), pgInt(now)});
        if (row.empty()) {
            return std::nullopt;
        }
        return SessionInfo{row.text(0, 0), row.text(0, 1), row.integer(0, 2)};
    });
}

std::size_t PostgresStore::purgeExpiredSessions(std::int64_t now) {
    std::size_t removed = 0;
    write([&](PgConnection& db) {
        // The test is the exact opposite of findSession's, so a session that can still be found is
        // never purged.
        removed = static_cast<std::size_t>(
            db.query("DELETE FROM sessions WHERE expires_at <= $1", {pgInt(now)}).affected());
        // Expired recovery codes are cleared in the same transaction but are not part of the
        // returned count.
        db.query("DELETE FROM recovery_codes WHERE expires_at <= $1", {pgInt(now)});
    });
    return removed;
}

void PostgresStore::putRecoveryCode(std::string_view playerId, std::string_view codeHash,
                                    std::int64_t expiresAt) {
    write([&](PgConnection& db) {
        // A player has at most one code, so asking again replaces the earlier code and its expiry.
        db.query(
            "INSERT INTO recovery_codes(player_id, code_hash, expires_at) VALUES($1, $2, $3) "
            "ON CONFLICT(player_id) DO UPDATE SET code_hash = excluded.code_hash, "
            "expires_at = excluded.expires_at",
            {text(playerId), text(codeHash), pgInt(expiresAt)});
    });
}

bool PostgresStore::consumeRecoveryCode(std::string_view playerId, std::string_view codeHash,
                                        std::int64_t now) {
    bool consumed = false;
    write([&](PgConnection& db) {
        // Checking and spending are one statement, so two requests with the same code cannot both
        // succeed. A wrong or expired code deletes nothing, and the stored one stays.
        consumed = db.query(
                         "DELETE FROM recovery_codes WHERE player_id = $1 AND code_hash = $2 AND "
                         "expires_at > $3",
                         {text(playerId), text(codeHash), pgInt(now)})
                       .affected() > 0;
    });
    return consumed;
}

// ---------------------------------------------------------------- social sandbox

bool PostgresStore::createSocialUser(std::string_view userId, std::string_view name,
                                     std::string_view secretHash, std::int64_t now) {
    bool created = false;
    write([&](PgConnection& db) {
        // A conflict with an existing user gives false and leaves that user's name and secret as
        // they were.
        created = db.query(
                        "INSERT INTO social_users(user_id, name, secret_hash, created_at) "
                        "VALUES($1, $2, $3, $4) ON CONFLICT DO NOTHING",
                        {text(userId), text(name), text(secretHash), pgInt(now)})
                      .affected() > 0;
    });
    return created;
}

std::optional<SocialUser> PostgresStore::socialUser(std::string_view userId) {
    return read([&](PgConnection& db) -> std::optional<SocialUser> {
        auto row =
            db.query("SELECT user_id, name FROM social_users WHERE user_id = $1", {text(userId)});
        if (row.empty()) {
            return std::nullopt;
        }
        return SocialUser{row.text(0, 0), row.text(0, 1)};
    });
}

std::optional<std::string> PostgresStore::socialUserSecret(std::string_view userId) {
    return read([&](PgConnection& db) -> std::optional<std::string> {
        auto row =
            db.query("SELECT secret_hash FROM social_users WHERE user_id = $1", {text(userId)});
        if (row.empty()) {
            return std::nullopt;
        }
        return row.text(0, 0);
    });
}

// Both users must exist. The friendship is stored as two rows, one for each direction, so
// socialFriends needs to look at one column only.
bool PostgresStore::addSocialFriendship(std::string_view a, std::string_view b) {
    bool added = false;
    write([&](PgConnection& db) {
        added = false;
        for (auto id : {a, b}) {
            if (db.query("SELECT 1 FROM social_users WHERE user_id = $1", {text(id)}).empty()) {
                return;
            }
        }
        const std::string sql =
            "INSERT INTO social_friends(user_id, friend_id) VALUES($1, $2) ON CONFLICT DO NOTHING";
        db.query(sql, {text(a), text(b)});
        db.query(sql, {text(b), text(a)});
        // Also true when they were friends already: the inserts then change nothing.
        added = true;
    });
    return added;
}

std::vector<SocialUser> PostgresStore::socialFriends(std::string_view userId, std::size_t limit) {
    return read([&](PgConnection& db) {
        std::vector<SocialUser> out;
        // Byte order, as every node and the SQLite store sort.
        auto rows = db.query(
            "SELECT u.user_id, u.name FROM social_friends f JOIN social_users u ON "
            "u.user_id = f.friend_id WHERE f.user_id = $1 "
            "ORDER BY u.name COLLATE \"C\", u.user_id COLLATE \"C\" LIMIT $2",
            {text(userId), pgInt(static_cast<std::int64_t>(limit))});
        for (int i = 0; i < rows.rows(); ++i) {
            out.push_back(SocialUser{rows.text(i, 0), rows.text(i, 1)});
        }
        return out;
    });
}

void PostgresStore::putSocialToken(std::string_view tokenHash, const SocialTokenInfo& info) {
    write([&](PgConnection& db) {
        // The permissions are packed into one column by joinList and unpacked by splitList in
        // findSocialToken, so the two must stay a pair.
        db.query(
            "INSERT INTO social_tokens(token_hash, user_id, permissions, expires_at) "
            "VALUES($1, $2, $3, $4)",
            {text(tokenHash), info.userId, joinList(info.permissions), pgInt(info.expiresAt)});
    });
}

std::optional<SocialTokenInfo> PostgresStore::findSocialToken(std::string_view tokenHash,
                                                              std::int64_t now) {
    return read([&](PgConnection& db) -> std::optional<SocialTokenInfo> {
        // As with sessions, a token is no longer found from the moment of its expiry.
        auto row = db.query(
            "SELECT user_id, permissions, expires_at FROM social_tokens WHERE "
            "token_hash = $1 AND expires_at > $2",
            {text(tokenHash), pgInt(now)});
        if (row.empty()) {
            return std::nullopt;
        }
        return SocialTokenInfo{row.text(0, 0), splitList(row.text(0, 1)), row.integer(0, 2)};
    });
}

void PostgresStore::recordGameRequest(std::string_view requestId, std::string_view senderId,
                                      const std::vector<std::string>& recipients,
                                      std::string_view message, std::int64_t now) {
    write([&](PgConnection& db) {
        // One row per request however many recipients it names, so gameRequestCount counts a
        // request sent to three players as one.
        db.query(
            "INSERT INTO social_requests(request_id, sender_id, recipients, message, created_at) "
            "VALUES($1, $2, $3, $4, $5)",
            {text(requestId), text(senderId), joinList(recipients), text(message), pgInt(now)});
    });
}

void PostgresStore::recordPost(std::string_view postId, std::string_view userId,
                               std::string_view link, std::string_view title,
                               std::string_view description, std::int64_t now) {
    write([&](PgConnection& db) {
        db.query(
            "INSERT INTO social_posts(post_id, user_id, link, title, description, created_at) "
            "VALUES($1, $2, $3, $4, $5, $6)",
            {text(postId), text(userId), text(link), text(title), text(description), pgInt(now)});
    });
}

std::size_t PostgresStore::gameRequestCount(std::string_view senderId) {
    return read([&](PgConnection& db) {
        return static_cast<std::size_t>(
            db.query("SELECT COUNT(*) FROM social_requests WHERE sender_id = $1", {text(senderId)})
                .integer(0, 0));
    });
}

// ---------------------------------------------------------------- store receipts

ReceiptClaim PostgresStore::claimReceipt(std::string_view orderId, std::string_view productId,
                                         std::string_view playerId, std::int64_t now) {
    ReceiptClaim claim = ReceiptClaim::Refused;
    write([&](PgConnection& db) {
        // The insert itself decides who is first: of several requests for one order, only one adds
        // the row.
        if (db.query("INSERT INTO shop_receipts(order_id, product_id, player_id, claimed_at) "
                     "VALUES($1, $2, $3, $4) ON CONFLICT DO NOTHING",
                     {text(orderId), text(productId), text(playerId), pgInt(now)})
                .affected() > 0) {
            claim = ReceiptClaim::Claimed;
            return;
        }
        // FOR UPDATE holds the row until the transaction ends, so settleReceipt cannot settle the
        // order between this look and the commit.
        PgResult held = db.query(
            "SELECT player_id, settled_at FROM shop_receipts WHERE order_id = $1 FOR UPDATE",
            {text(orderId)});
        // The same player may claim an order again until it is settled, so a purchase interrupted
        // after its claim can be completed. An order that is settled or held by another player
        // does not pass.
        if (!held.empty() && held.text(0, 0) == playerId && held.isNull(0, 1)) {
            claim = ReceiptClaim::Reclaimed;
        }
    });
    return claim;
}

bool PostgresStore::settleReceipt(std::string_view orderId, std::string_view playerId,
                                  std::int64_t now) {
    bool settled = false;
    write([&](PgConnection& db) {
        // Only the player who claimed the order can settle it, and only once: a second call finds
        // settled_at filled, returns false and keeps the first time.
        settled = db.query(
                        "UPDATE shop_receipts SET settled_at = $1 WHERE order_id = $2 AND "
                        "player_id = $3 AND settled_at IS NULL",
                        {pgInt(now), text(orderId), text(playerId)})
                      .affected() > 0;
    });
    return settled;
}

std::string PostgresStore::receiptState(std::string_view orderId) {
    return read([&](PgConnection& db) -> std::string {
        PgResult row =
            db.query("SELECT settled_at FROM shop_receipts WHERE order_id = $1", {text(orderId)});
        if (row.empty()) {
            return "unused";
        }
        // The row exists from the claim on, and settled_at marks the final step, so the three
        // answers follow the order's life: "unused", "claimed", "settled".
        return row.isNull(0, 0) ? "claimed" : "settled";
    });
}

}  // namespace ludo::server
