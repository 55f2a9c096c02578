/*
 * Keeps accounts, logins, player data, friends, sessions, social sandbox data and shop receipts in
 * one SQLite database. Changes go through write(), which queues a job for a single writer thread
 * and blocks until the batch holding it is committed or has failed. That wait is why jobs may
 * capture the caller's locals by reference, and why a read that follows sees the change. Reads
 * borrow a read-only connection from a pool and run in one transaction each. A separate thread
 * copies the write-ahead log back into the database, helped by the writer when the log grows long.
 */
#include "SqliteStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <sstream>

#include "Migrations.h"
#include "SqliteConnection.h"
#include "StoredList.h"

namespace ludo::server {

namespace {

// These names are stored in logins.kind and used in its lookups, so changing one would cut
// existing logins off from their accounts. The last return is reached only by a value outside the
// enum.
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

// Foreign keys and cache size are settings of a connection, not of the database file, so each new
// connection has to pass through here. A negative cache_size counts KiB: -16384 gives a reader 16
// MiB.
void applyConnectionPragmas(SqliteConnection& db, bool writer) {
    db.exec("PRAGMA foreign_keys=ON");
    if (writer) {
        db.exec("PRAGMA journal_mode=WAL");
        // In WAL mode FULL syncs the log at each commit, so a write reported as done survives a
        // power cut. Batching spreads the cost of that sync over several jobs.
        db.exec("PRAGMA synchronous=FULL");
        db.exec("PRAGMA cache_size=-65536");  // 64 MiB: session inserts touch scattered pages
    } else {
        db.exec("PRAGMA query_only=ON");
        db.exec("PRAGMA cache_size=-16384");
    }
}

// Must run inside a write job: jobs run one after another on the writer thread, so no other job
// can take the id between the probe and the insert. After eight ids that are already in use it
// throws, which fails the calling job and undoes its changes. The display name starts as NULL,
// meaning not set.
std::string uniqueNewAccount(SqliteConnection& db, const IdGenerator& newId, std::int64_t now) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        std::string id = newId();
        Query probe(db, "SELECT 1 FROM accounts WHERE player_id = ?");
        if (probe.bind(id).step()) {
            continue;
        }
        Query insert(
            db, "INSERT INTO accounts(player_id, display_name, created_at) VALUES(?, NULL, ?)");
        insert.bind(id).bind(now).run();
        return id;
    }
    throw StoreError("could not draw an unused player id");
}

}  // namespace

SqliteStore::SqliteStore(SqliteStoreOptions options) : options_(std::move(options)) {
    // The writer comes first because it may create the file, switches it to WAL and brings the
    // schema up to date. The read-only connections below cannot create a database and expect the
    // finished schema.
    writer_ = std::make_unique<SqliteConnection>(options_.path, false);
    applyConnectionPragmas(*writer_, true);
    migrate();
    // Has a connection of its own so that a pass can run on another thread while the writer
    // commits.
    checkpointer_ = std::make_unique<SqliteConnection>(options_.path, false);
    applyConnectionPragmas(*checkpointer_, true);
    // Replaces the automatic checkpoint that would otherwise run inside a commit.
    sqlite3_wal_hook(writer_->handle(), &SqliteStore::onWalCommit, this);
    // At least one reader is opened even if the option says 0, since read() would otherwise wait
    // forever.
    for (std::size_t i = 0; i < std::max<std::size_t>(1, options_.readConnections); ++i) {
        auto reader = std::make_unique<SqliteConnection>(options_.path, true);
        applyConnectionPragmas(*reader, false);
        idleReaders_.push_back(std::move(reader));
    }
    // The threads start last because they use the connections and the hook set up above.
    checkpointThread_ = std::thread([this] { checkpointLoop(); });
    writerThread_ = std::thread([this] { writerLoop(); });
}

SqliteStore::~SqliteStore() {
    {
        // The flag changes under the mutex the writer waits with; otherwise it could check the
        // flag, miss the change and sleep through the notification.
        std::lock_guard lock(writeMutex_);
        stopping_ = true;
    }
    writeReady_.notify_all();
    // The writer is joined first: it works off the jobs already queued, and its commits may still
    // ask for a pass. Only then is the checkpoint thread told to stop.
    writerThread_.join();
    {
        std::lock_guard lock(checkpointMutex_);
        checkpointStopping_ = true;
    }
    checkpointWanted_.notify_all();
    checkpointThread_.join();
}

// SQLite calls this on the writer's connection after a commit, with the log's length in pages. A
// pass is asked for whenever the log has grown by checkpointPages since the last request. With a
// threshold of 1000 and commits at 600, 1100, 1900 and 2200 pages, the ones at 1100 and 2200 ask.
// If the next commit reports 40, the log has restarted and counting begins again from 0.
int SqliteStore::onWalCommit(void* self, sqlite3*, const char*, int pages) {
    auto& store = *static_cast<SqliteStore*>(self);
    store.walPages_ = pages;
    if (pages < store.passAskedAt_) {
        store.passAskedAt_ = 0;  // the log started over
    }
    if (pages - store.passAskedAt_ >= store.options_.checkpointPages) {
        store.passAskedAt_ = pages;
        store.askForPass();
    }
    // Any other value would be handed back as the error of the statement that committed.
    return SQLITE_OK;
}

// The request is a flag, not a counter, so several requests made before the thread wakes up lead
// to one pass.
void SqliteStore::askForPass() {
    {
        std::lock_guard lock(checkpointMutex_);
        checkpointDue_ = true;
    }
    checkpointWanted_.notify_one();
}

void SqliteStore::checkpointLoop() {
    for (;;) {
        {
            std::unique_lock lock(checkpointMutex_);
            checkpointWanted_.wait(lock, [this] { return checkpointDue_ || checkpointStopping_; });
            // Stopping takes precedence over a pass that is still due.
            if (checkpointStopping_) {
                return;
            }
            // Cleared before the pass begins, so a request that arrives while it runs leads to
            // another one.
            checkpointDue_ = false;
        }
        // Passive: copies what no reader still needs and never waits for the writer, which
        // keeps appending meanwhile; the log restarts from the top once it is fully copied.
        // A busy or failed pass is retried at the next threshold commit, and closing the last
        // connection checkpoints whatever is left.
        int logFrames = 0;
        int copied = 0;
        // Keeps this pass and the writer's full checkpoint from running at the same time.
        std::lock_guard running(passRunning_);
        if (sqlite3_wal_checkpoint_v2(checkpointer_->handle(), nullptr, SQLITE_CHECKPOINT_PASSIVE,
                                      &logFrames, &copied) == SQLITE_OK) {
            // SQLite reports the copied frames as a total for the current log, including those
            // from earlier passes, so finishCheckpoint can subtract the number from the log's
            // length.
            backgroundCopied_ = copied;
        }
    }
}

// The log only starts over once every frame in it has been copied, and under steady writes
// the background passes never quite catch up. So once the log is long, the writer, between two
// batches, copies the few frames appended since the last pass; its next transaction then
// restarts the log. Should the passes fall far behind (their thread starved of CPU), the
// writer copies the whole log itself, waiting for readers on older snapshots: a long pause, but
// the log cannot grow without bound.
void SqliteStore::finishCheckpoint() {
    // With restartPages at 4000, a log of 3999 pages is left alone and one of 12000 is copied in
    // full. At 5000 pages it depends on the last pass: with 4950 copied, the writer copies the
    // remaining 50 itself; with 4800 copied, 200 remain and another pass is asked for.
    if (walPages_ < options_.restartPages) {
        return;
    }
    constexpr int kMostRestartLengthsBehind = 3;
    if (walPages_ >= kMostRestartLengthsBehind * options_.restartPages) {
        // -1 means there is no finished pass to act on. The old figure is dropped because the full
        // copy overtakes it.
        backgroundCopied_ = -1;
        std::lock_guard running(passRunning_);
        sqlite3_wal_checkpoint_v2(writer_->handle(), nullptr, SQLITE_CHECKPOINT_FULL, nullptr,
                                  nullptr);
        return;
    }
    const int copied = backgroundCopied_.load();
    // No pass has finished since the last figure was used, so the writer goes on and looks again
    // after the next batch.
    if (copied < 0) {
        return;
    }
    // A figure is used once. The next decision waits for a newer pass instead of judging a longer
    // log by an old number.
    backgroundCopied_ = -1;
    // Copying here holds up the commits waiting behind it: only a few frames, never a pass.
    constexpr int kMostFramesOnTheWriter = 100;
    if (walPages_ - copied > kMostFramesOnTheWriter) {
        askForPass();  // each pass has less to copy than the one before
        return;
    }
    sqlite3_wal_checkpoint_v2(writer_->handle(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr,
                              nullptr);
}

// Runs in the constructor before the writer thread exists, which is why it may use writer_
// directly. A new database has user_version 0 and so gets every migration. The list must be in
// ascending order: its last entry is taken as the newest version, and the steps run in list order.
void SqliteStore::migrate() {
    std::int64_t version = 0;
    {
        // The query sits in a block of its own so that its statement is reset before the
        // migrations begin.
        Query query(*writer_, "PRAGMA user_version");
        if (query.step()) {
            version = query.integer(0);
        }
    }
    // An older build must not write into a schema it does not know.
    const int newest = storeMigrations().empty() ? 0 : storeMigrations().back().number;
    if (version > newest) {
        throw StoreError("the database's schema is version " + std::to_string(version) +
                         ", newer than this server's " + std::to_string(newest) +
                         "; run the newer server or restore the backup taken before the upgrade");
    }
    for (const auto& migration : storeMigrations()) {
        if (migration.number <= version) {
            continue;
        }
        // The step and its version number commit together, so an interrupted start leaves both or
        // neither. With version 3 stored and migrations up to 5, steps 4 and 5 run; if 5 fails,
        // the database stays at 4 and the next start tries 5 again.
        writer_->exec("BEGIN IMMEDIATE");
        try {
            writer_->exec(migration.sql);
            // user_version takes no bound parameter; the number comes from our own file names.
            writer_->exec("PRAGMA user_version = " + std::to_string(migration.number));
            writer_->exec("COMMIT");
        } catch (...) {
            writer_->exec("ROLLBACK");
            throw;
        }
    }
}

// Queues the job and waits for its outcome; get() rethrows the job's own error or the batch's
// commit error. A job must not call write() itself: it runs on the writer thread, which would then
// wait for its own next batch. Once shutdown has begun, new jobs are refused.
void SqliteStore::write(Job job) {
    std::future<void> done;
    {
        std::lock_guard lock(writeMutex_);
        if (stopping_) {
            throw StoreError("store is shutting down");
        }
        pending_.push_back(PendingWrite{std::move(job), {}});
        // Taken while the lock is held: after that the writer may move the entry out of the queue.
        done = pending_.back().done.get_future();
    }
    writeReady_.notify_one();
    done.get();
}

// Runs f on a pooled connection and waits if none is idle, so f must not start another read: with
// one reader it would wait for itself. The two guards also cover an exception from f. They are
// destroyed in reverse order, so the transaction ends first and the connection goes back to the
// pool afterwards, ready for its next user. The result is returned by value and so outlives the
// connection's use.
template <class F>
auto SqliteStore::read(F&& f) {
    std::unique_ptr<SqliteConnection> connection;
    {
        std::unique_lock lock(readMutex_);
        readAvailable_.wait(lock, [this] { return !idleReaders_.empty(); });
        connection = std::move(idleReaders_.back());
        idleReaders_.pop_back();
    }
    struct GiveBack {
        SqliteStore& store;
        std::unique_ptr<SqliteConnection>& connection;
        ~GiveBack() {
            {
                std::lock_guard lock(store.readMutex_);
                store.idleReaders_.push_back(std::move(connection));
            }
            store.readAvailable_.notify_one();
        }
    } giveBack{*this, connection};
    // A plain BEGIN takes no snapshot yet. The first SELECT does, and the later ones in f see the
    // same state.
    connection->exec("BEGIN");
    struct EndRead {
        SqliteConnection& db;
        ~EndRead() {
            try {
                db.exec("COMMIT");
            } catch (const StoreError&) {
                // a read transaction has nothing to lose
            }
        }
    } endRead{*connection};
    return f(*connection);
}

// Lets code such as findMatch, which is compiled apart from the template above, read under the
// same rules. The job returns nothing, so results leave through its captures.
void SqliteStore::readJob(const Job& job) {
    read([&](SqliteConnection& db) { job(db); });
}

int SqliteStore::schemaVersion() {
    return read([](SqliteConnection& db) {
        Query query(db, "PRAGMA user_version");
        return query.step() ? static_cast<int>(query.integer(0)) : 0;
    });
}

// Jobs that arrive while one batch commits gather in the queue and share the next commit. There is
// no delay to fill a batch, so a single job on an idle store is committed right away.
void SqliteStore::writerLoop() {
    for (;;) {
        std::vector<PendingWrite> batch;
        {
            std::unique_lock lock(writeMutex_);
            writeReady_.wait(lock, [this] { return stopping_ || !pending_.empty(); });
            // Stopping alone does not end the loop: accepted jobs are finished first, so their
            // callers get an answer.
            if (pending_.empty() && stopping_) {
                return;
            }
            while (!pending_.empty() && batch.size() < options_.maxBatch) {
                batch.push_back(std::move(pending_.front()));
                pending_.pop_front();
            }
        }
        // Runs without the queue's lock, so callers can add jobs during the commit.
        commitBatch(batch);
        // By now the callers of this batch have their answers, so a checkpoint here delays only
        // the jobs still waiting.
        finishCheckpoint();
    }
}

namespace {
// An exception_ptr reveals its type only by being rethrown. A null pointer stands for a job that
// did not fail.
bool isFull(const std::exception_ptr& error) {
    if (!error) {
        return false;
    }
    try {
        std::rethrow_exception(error);
    } catch (const StoreFullError&) {
        return true;
    } catch (...) {
        return false;
    }
}
}  // namespace

// Runs the batch in one transaction and settles the promises only once its fate is known, because
// a job that ran without error is still lost if the COMMIT fails. A job that failed gets its own
// error, while a failed BEGIN or COMMIT fails the whole batch.
void SqliteStore::commitBatch(std::vector<PendingWrite>& batch) {
    const auto started = std::chrono::steady_clock::now();
    // Called on the writer thread before the promises are settled, so a slow onCommit handler
    // delays every caller in the batch. The time includes running the jobs, not just the COMMIT.
    auto report = [&](bool committed) {
        if (options_.onCommit) {
            options_.onCommit(CommitReport{
                batch.size(),
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(),
                committed});
        }
    };
    std::vector<std::exception_ptr> errors(batch.size());
    try {
        // IMMEDIATE takes the write lock at once, so a conflict with another process shows up
        // here, before any job has run.
        writer_->exec("BEGIN IMMEDIATE");
    } catch (...) {
        report(false);
        for (auto& write : batch) {
            write.done.set_exception(std::current_exception());
        }
        return;
    }
    // Each job runs in its own savepoint, so one failing job leaves the others intact.
    for (std::size_t i = 0; i < batch.size(); ++i) {
        try {
            writer_->exec("SAVEPOINT job");
            try {
                batch[i].job(*writer_);
                writer_->exec("RELEASE job");
            } catch (...) {
                errors[i] = std::current_exception();
                // ROLLBACK TO undoes the job's changes but leaves the savepoint open; the RELEASE
                // after it removes it, so the next job starts at the same level.
                writer_->exec("ROLLBACK TO job");
                writer_->exec("RELEASE job");
            }
        } catch (...) {
            // A full disk may roll the whole transaction back, so the savepoint is gone too:
            // the first error is the one that says why.
            if (!errors[i]) {
                errors[i] = std::current_exception();
            }
        }
    }
    try {
        writer_->exec("COMMIT");
    } catch (...) {
        auto failure = std::current_exception();
        for (const auto& error : errors) {
            if (isFull(error)) {
                failure = error;  // "no transaction is active" would hide the full disk
                break;
            }
        }
        try {
            writer_->exec("ROLLBACK");
        } catch (...) {
            // the transaction may already be gone
        }
        report(false);
        for (auto& write : batch) {
            write.done.set_exception(failure);
        }
        return;
    }
    report(true);
    for (std::size_t i = 0; i < batch.size(); ++i) {
        // The commit succeeded, yet a job rolled back to its savepoint still has to report its own
        // error.
        if (errors[i]) {
            batch[i].done.set_exception(errors[i]);
        } else {
            batch[i].done.set_value();
        }
    }
}

// ---------------------------------------------------------------- accounts

LoginOutcome SqliteStore::loginOrCreate(LoginKind kind, std::string_view key, bool create,
                                        const IdGenerator& newId, std::int64_t now) {
    LoginOutcome outcome;
    // A known login is answered from a read connection and never enters the write queue. With
    // create off, an unknown key returns an outcome in which no player id has been set.
    if (auto existing = findLogin(kind, key)) {
        outcome.playerId = existing->playerId;
        return outcome;
    }
    if (!create) {
        return outcome;
    }
    std::string keyCopy(key);
    write([&](SqliteConnection& db) {
        // Another request may have created it since the read above.
        Query probe(db, "SELECT player_id FROM logins WHERE kind = ? AND login_key = ?");
        if (probe.bind(kindName(kind)).bind(keyCopy).step()) {
            outcome.playerId = probe.text(0);
            outcome.created = false;
            return;
        }
        outcome.playerId = uniqueNewAccount(db, newId, now);
        outcome.created = true;
        Query insert(
            db, "INSERT INTO logins(kind, login_key, player_id, secret) VALUES(?, ?, ?, NULL)");
        insert.bind(kindName(kind)).bind(keyCopy).bind(outcome.playerId).run();
    });
    return outcome;
}

// Does the work of loginOrCreate and opens the session as well. For a new login the account, the
// login and the session share one job, so they need one commit and exist together or not at all. A
// known login costs a single write through putSession.
LoginOutcome SqliteStore::loginOrCreateWithSession(LoginKind kind, std::string_view key,
                                                   bool create, const IdGenerator& newId,
                                                   std::int64_t now, std::string_view ticketHash,
                                                   const SessionInfo& session) {
    LoginOutcome outcome;
    if (auto existing = findLogin(kind, key)) {
        outcome.playerId = existing->playerId;
        // The caller's session may not know the player yet, so the id just found is filled into a
        // copy.
        SessionInfo opened = session;
        opened.playerId = outcome.playerId;
        putSession(ticketHash, opened);
        return outcome;
    }
    if (!create) {
        return outcome;
    }
    write([&](SqliteConnection& db) {
        // Two first logins with one key can both miss in findLogin. The second job then finds the
        // first one's row here and adds just a session to that account.
        Query probe(db, "SELECT player_id FROM logins WHERE kind = ? AND login_key = ?");
        if (probe.bind(kindName(kind)).bind(key).step()) {
            outcome.playerId = probe.text(0);
            outcome.created = false;
        } else {
            outcome.playerId = uniqueNewAccount(db, newId, now);
            outcome.created = true;
            Query insert(
                db, "INSERT INTO logins(kind, login_key, player_id, secret) VALUES(?, ?, ?, NULL)");
            insert.bind(kindName(kind)).bind(key).bind(outcome.playerId).run();
        }
        Query opened(db,
                     "INSERT INTO sessions(ticket_hash, player_id, title_id, expires_at) "
                     "VALUES(?, ?, ?, ?)");
        opened.bind(ticketHash)
            .bind(outcome.playerId)
            .bind(session.titleId)
            .bind(session.expiresAt);
        opened.run();
    });
    return outcome;
}

// A NULL secret, as stored by loginOrCreate, comes back as an empty string, because Query::text
// turns NULL into one.
std::optional<LoginLink> SqliteStore::findLogin(LoginKind kind, std::string_view key) {
    return read([&](SqliteConnection& db) -> std::optional<LoginLink> {
        Query query(db, "SELECT player_id, secret FROM logins WHERE kind = ? AND login_key = ?");
        if (!query.bind(kindName(kind)).bind(key).step()) {
            return std::nullopt;
        }
        return LoginLink{query.text(0), query.text(1)};
    });
}

// Returns nullopt when the key is already taken. That is checked before an id is drawn, so a
// refused call leaves no account without a login behind.
std::optional<std::string> SqliteStore::createAccountWithLogin(LoginKind kind, std::string_view key,
                                                               std::string_view secret,
                                                               const IdGenerator& newId,
                                                               std::int64_t now) {
    std::optional<std::string> created;
    write([&](SqliteConnection& db) {
        Query probe(db, "SELECT 1 FROM logins WHERE kind = ? AND login_key = ?");
        if (probe.bind(kindName(kind)).bind(key).step()) {
            return;
        }
        std::string id = uniqueNewAccount(db, newId, now);
        Query insert(db,
                     "INSERT INTO logins(kind, login_key, player_id, secret) VALUES(?, ?, ?, ?)");
        insert.bind(kindName(kind)).bind(key).bind(id).bind(secret).run();
        created = id;
    });
    return created;
}

// An unknown login matches no row; nothing changes and the caller is not told.
void SqliteStore::setLoginSecret(LoginKind kind, std::string_view key, std::string_view secret) {
    write([&](SqliteConnection& db) {
        Query update(db, "UPDATE logins SET secret = ? WHERE kind = ? AND login_key = ?");
        update.bind(secret).bind(kindName(kind)).bind(key).run();
    });
}

// Ties a login key to an existing account. If K belongs to player P, linking it to Q gives
// LinkedElsewhere without force; with force, Q's former key of that kind is deleted and K's row
// moves to Q. The checks and changes share one job, so no other write can slip in between.
LinkResult SqliteStore::linkLogin(LoginKind kind, std::string_view key, std::string_view playerId,
                                  bool force) {
    LinkResult result = LinkResult::Linked;
    write([&](SqliteConnection& db) {
        Query account(db, "SELECT 1 FROM accounts WHERE player_id = ?");
        if (!account.bind(playerId).step()) {
            result = LinkResult::NoSuchPlayer;
            return;
        }
        Query current(db, "SELECT player_id FROM logins WHERE kind = ? AND login_key = ?");
        if (current.bind(kindName(kind)).bind(key).step()) {
            // Returns before the DELETE below, which would otherwise drop this very row and have
            // it inserted again with a NULL secret.
            if (current.text(0) == playerId) {
                return;
            }
            if (!force) {
                result = LinkResult::LinkedElsewhere;
                return;
            }
        }
        // An account holds at most one key of a kind: a new link replaces the old one.
        Query dropOld(db, "DELETE FROM logins WHERE kind = ? AND player_id = ?");
        dropOld.bind(kindName(kind)).bind(playerId).run();
        Query upsert(db,
                     "INSERT INTO logins(kind, login_key, player_id, secret) VALUES(?, ?, ?, NULL) "
                     "ON CONFLICT(kind, login_key) DO UPDATE SET player_id = excluded.player_id");
        upsert.bind(kindName(kind)).bind(key).bind(playerId).run();
    });
    return result;
}

std::optional<std::string> SqliteStore::loginKeyOf(std::string_view playerId, LoginKind kind) {
    return read([&](SqliteConnection& db) -> std::optional<std::string> {
        Query query(db, "SELECT login_key FROM logins WHERE player_id = ? AND kind = ? LIMIT 1");
        if (!query.bind(playerId).bind(kindName(kind)).step()) {
            return std::nullopt;
        }
        return query.text(0);
    });
}

bool SqliteStore::accountExists(std::string_view playerId) {
    return read([&](SqliteConnection& db) {
        Query query(db, "SELECT 1 FROM accounts WHERE player_id = ?");
        return query.bind(playerId).step();
    });
}

// SQLite counts matched rows as changed even when the new name equals the old one, so false means
// there is no such account.
bool SqliteStore::setDisplayName(std::string_view playerId, std::string_view name) {
    bool found = false;
    write([&](SqliteConnection& db) {
        Query update(db, "UPDATE accounts SET display_name = ? WHERE player_id = ?");
        update.bind(name).bind(playerId).run();
        found = db.changes() > 0;
    });
    return found;
}

// A player who does not exist and one who has no name yet both give nullopt.
std::optional<std::string> SqliteStore::displayName(std::string_view playerId) {
    return read([&](SqliteConnection& db) -> std::optional<std::string> {
        Query query(db, "SELECT display_name FROM accounts WHERE player_id = ?");
        if (!query.bind(playerId).step() || query.isNull(0)) {
            return std::nullopt;
        }
        return query.text(0);
    });
}

// ---------------------------------------------------------------- player data

std::optional<UserData> SqliteStore::readUserData(std::string_view playerId,
                                                  const std::vector<std::string>& keys) {
    // Nullopt means there is no such account; an empty result means the account has none of the
    // requested records.
    return read([&](SqliteConnection& db) -> std::optional<UserData> {
        Query account(db, "SELECT 1 FROM accounts WHERE player_id = ?");
        if (!account.bind(playerId).step()) {
            return std::nullopt;
        }
        UserData data;
        auto addRow = [&data](Query& row) {
            data[row.text(0)] = UserDataRecord{row.text(1), row.integer(2), row.text(3)};
        };
        // An empty key list asks for everything the player has. Otherwise, keys without a record
        // are simply missing from the result.
        if (keys.empty()) {
            Query rows(db,
                       "SELECT data_key, value, updated_at, visibility FROM user_data "
                       "WHERE player_id = ?");
            rows.bind(playerId);
            while (rows.step()) {
                addRow(rows);
            }
        } else {
            for (const auto& key : keys) {
                Query row(db,
                          "SELECT data_key, value, updated_at, visibility FROM user_data "
                          "WHERE player_id = ? AND data_key = ?");
                if (row.bind(playerId).bind(key).step()) {
                    addRow(row);
                }
            }
        }
        return data;
    });
}

UserDataWrite SqliteStore::writeUserData(std::string_view playerId,
                                         const std::map<std::string, std::string>& changes,
                                         std::string_view visibility, std::int64_t now,
                                         std::size_t maxKeysPerPlayer) {
    UserDataWrite result = UserDataWrite::Done;
    // Counts first and writes afterwards, so a refused call changes nothing.
    write([&](SqliteConnection& db) {
        Query account(db, "SELECT 1 FROM accounts WHERE player_id = ?");
        if (!account.bind(playerId).step()) {
            result = UserDataWrite::NoSuchPlayer;
            return;
        }
        Query count(db, "SELECT COUNT(*) FROM user_data WHERE player_id = ?");
        count.bind(playerId).step();
        std::size_t keysAfter = static_cast<std::size_t>(count.integer(0));
        // Only keys not stored yet add to the count, and a map cannot hold a key twice. With 9
        // keys stored and a limit of 10, a change to one old and two new keys comes to 11 and is
        // refused, while one old and one new comes to 10 and passes.
        for (const auto& change : changes) {
            Query existing(db, "SELECT 1 FROM user_data WHERE player_id = ? AND data_key = ?");
            if (!existing.bind(playerId).bind(change.first).step()) {
                ++keysAfter;
            }
        }
        if (keysAfter > maxKeysPerPlayer) {
            result = UserDataWrite::TooManyKeys;
            return;
        }
        for (const auto& [key, value] : changes) {
            Query upsert(
                db,
                "INSERT INTO user_data(player_id, data_key, value, updated_at, visibility) "
                "VALUES(?, ?, ?, ?, ?) ON CONFLICT(player_id, data_key) DO UPDATE SET "
                "value = excluded.value, updated_at = excluded.updated_at, "
                "visibility = excluded.visibility");
            upsert.bind(playerId).bind(key).bind(value).bind(now).bind(visibility).run();
        }
    });
    return result;
}

// ---------------------------------------------------------------- friends

FriendChange SqliteStore::addFriend(std::string_view playerId, std::string_view friendId,
                                    std::int64_t now) {
    FriendChange change = FriendChange::Done;
    write([&](SqliteConnection& db) {
        Query other(db, "SELECT 1 FROM accounts WHERE player_id = ?");
        if (!other.bind(friendId).step()) {
            change = FriendChange::NoSuchPlayer;
            return;
        }
        // One row records one direction: the player lists the friend, not the other way round. A
        // pair already stored keeps its first added_at and is reported as Unchanged.
        Query insert(db,
                     "INSERT INTO friends(player_id, friend_id, added_at) VALUES(?, ?, ?) "
                     "ON CONFLICT DO NOTHING");
        insert.bind(playerId).bind(friendId).bind(now).run();
        change = db.changes() > 0 ? FriendChange::Done : FriendChange::Unchanged;
    });
    return change;
}

// Deletes this direction alone; if the other player has added this one, that row stays.
FriendChange SqliteStore::removeFriend(std::string_view playerId, std::string_view friendId) {
    FriendChange change = FriendChange::Done;
    write([&](SqliteConnection& db) {
        Query remove(db, "DELETE FROM friends WHERE player_id = ? AND friend_id = ?");
        remove.bind(playerId).bind(friendId).run();
        change = db.changes() > 0 ? FriendChange::Done : FriendChange::Unchanged;
    });
    return change;
}

// The join supplies the friend's current name, with an empty string where none is set. Sorting by
// rowid gives a steady order that does not depend on names.
std::vector<FriendEntry> SqliteStore::friends(std::string_view playerId) {
    return read([&](SqliteConnection& db) {
        std::vector<FriendEntry> out;
        Query rows(db,
                   "SELECT f.friend_id, COALESCE(a.display_name, ''), f.added_at FROM friends f "
                   "JOIN accounts a ON a.player_id = f.friend_id WHERE f.player_id = ? "
                   "ORDER BY f.rowid");
        rows.bind(playerId);
        while (rows.step()) {
            out.push_back(FriendEntry{rows.text(0), rows.text(1), rows.integer(2)});
        }
        return out;
    });
}

// Reads the table of friends() from the other side: those who have added this player, whether or
// not the player added them.
std::vector<FriendEntry> SqliteStore::followers(std::string_view playerId) {
    return read([&](SqliteConnection& db) {
        std::vector<FriendEntry> out;
        Query rows(db,
                   "SELECT f.player_id, COALESCE(a.display_name, ''), f.added_at FROM friends f "
                   "JOIN accounts a ON a.player_id = f.player_id WHERE f.friend_id = ? "
                   "ORDER BY f.rowid");
        rows.bind(playerId);
        while (rows.step()) {
            out.push_back(FriendEntry{rows.text(0), rows.text(1), rows.integer(2)});
        }
        return out;
    });
}

// Keys without a login are skipped, so the result may be shorter than the list; each entry
// therefore carries its key. The time is 0 because no friendship is involved.
std::vector<std::pair<std::string, FriendEntry>> SqliteStore::accountsByLoginKeys(
    LoginKind kind, const std::vector<std::string>& keys) {
    return read([&](SqliteConnection& db) {
        std::vector<std::pair<std::string, FriendEntry>> out;
        for (const auto& key : keys) {
            Query row(
                db,
                "SELECT l.player_id, COALESCE(a.display_name, '') FROM logins l JOIN "
                "accounts a ON a.player_id = l.player_id WHERE l.kind = ? AND l.login_key = ?");
            if (row.bind(kindName(kind)).bind(key).step()) {
                out.emplace_back(key, FriendEntry{row.text(0), row.text(1), 0});
            }
        }
        return out;
    });
}

// ---------------------------------------------------------------- sessions and recovery

void SqliteStore::putSession(std::string_view ticketHash, const SessionInfo& session) {
    write([&](SqliteConnection& db) {
        Query insert(db,
                     "INSERT INTO sessions(ticket_hash, player_id, title_id, expires_at) "
                     "VALUES(?, ?, ?, ?)");
        insert.bind(ticketHash)
            .bind(session.playerId)
            .bind(session.titleId)
            .bind(session.expiresAt);
        insert.run();
    });
}

// An expired session counts as absent even before a purge removes it. One that expires at 1000 is
// found at 999 but not at 1000, the same boundary purgeExpiredSessions uses.
std::optional<SessionInfo> SqliteStore::findSession(std::string_view ticketHash, std::int64_t now) {
    return read([&](SqliteConnection& db) -> std::optional<SessionInfo> {
        Query query(db,
                    "SELECT player_id, title_id, expires_at FROM sessions WHERE ticket_hash = ? "
                    "AND expires_at > ?");
        if (!query.bind(ticketHash).bind(now).step()) {
            return std::nullopt;
        }
        return SessionInfo{query.text(0), query.text(1), query.integer(2)};
    });
}

std::size_t SqliteStore::purgeExpiredSessions(std::int64_t now) {
    std::size_t removed = 0;
    write([&](SqliteConnection& db) {
        Query remove(db, "DELETE FROM sessions WHERE expires_at <= ?");
        remove.bind(now).run();
        // Read before the next DELETE, which would overwrite the counter. The result therefore
        // counts sessions and leaves out recovery codes.
        removed = static_cast<std::size_t>(db.changes());
        Query codes(db, "DELETE FROM recovery_codes WHERE expires_at <= ?");
        codes.bind(now).run();
    });
    return removed;
}

// A player has one code at a time: a new one replaces the old hash and expiry, so the earlier code
// stops working.
void SqliteStore::putRecoveryCode(std::string_view playerId, std::string_view codeHash,
                                  std::int64_t expiresAt) {
    write([&](SqliteConnection& db) {
        Query upsert(db,
                     "INSERT INTO recovery_codes(player_id, code_hash, expires_at) VALUES(?, ?, ?) "
                     "ON CONFLICT(player_id) DO UPDATE SET code_hash = excluded.code_hash, "
                     "expires_at = excluded.expires_at");
        upsert.bind(playerId).bind(codeHash).bind(expiresAt).run();
    });
}

// Checking and deleting are one statement, so a code works once: of two attempts with the same
// code, the first deletes the row and the second finds none. A wrong or expired code deletes
// nothing.
bool SqliteStore::consumeRecoveryCode(std::string_view playerId, std::string_view codeHash,
                                      std::int64_t now) {
    bool consumed = false;
    write([&](SqliteConnection& db) {
        Query remove(db,
                     "DELETE FROM recovery_codes WHERE player_id = ? AND code_hash = ? AND "
                     "expires_at > ?");
        remove.bind(playerId).bind(codeHash).bind(now).run();
        consumed = db.changes() > 0;
    });
    return consumed;
}

// ---------------------------------------------------------------- social sandbox

bool SqliteStore::createSocialUser(std::string_view userId, std::string_view name,
                                   std::string_view secretHash, std::int64_t now) {
    // If the insert conflicts with an existing user, that user's name and secret stay unchanged
    // and the result is false.
    bool created = false;
    write([&](SqliteConnection& db) {
        Query insert(db,
                     "INSERT INTO social_users(user_id, name, secret_hash, created_at) "
                     "VALUES(?, ?, ?, ?) ON CONFLICT DO NOTHING");
        insert.bind(userId).bind(name).bind(secretHash).bind(now).run();
        created = db.changes() > 0;
    });
    return created;
}

std::optional<SocialUser> SqliteStore::socialUser(std::string_view userId) {
    return read([&](SqliteConnection& db) -> std::optional<SocialUser> {
        Query query(db, "SELECT user_id, name FROM social_users WHERE user_id = ?");
        if (!query.bind(userId).step()) {
            return std::nullopt;
        }
        return SocialUser{query.text(0), query.text(1)};
    });
}

std::optional<std::string> SqliteStore::socialUserSecret(std::string_view userId) {
    return read([&](SqliteConnection& db) -> std::optional<std::string> {
        Query query(db, "SELECT secret_hash FROM social_users WHERE user_id = ?");
        if (!query.bind(userId).step()) {
            return std::nullopt;
        }
        return query.text(0);
    });
}

// Both users must exist, otherwise nothing is written. True means the friendship is in place,
// including when it already was.
bool SqliteStore::addSocialFriendship(std::string_view a, std::string_view b) {
    bool added = false;
    write([&](SqliteConnection& db) {
        for (auto id : {a, b}) {
            Query exists(db, "SELECT 1 FROM social_users WHERE user_id = ?");
            if (!exists.bind(id).step()) {
                return;
            }
        }
        const std::string sql =
            "INSERT INTO social_friends(user_id, friend_id) VALUES(?, ?) ON CONFLICT DO NOTHING";
        // Both lines use the same cached statement. The first temporary Query is destroyed at its
        // semicolon, which resets the statement before the second binds to it; two named Query
        // objects would clash. Storing both directions lets socialFriends search by user_id alone.
        Query(db, sql).bind(a).bind(b).run();
        Query(db, sql).bind(b).bind(a).run();
        added = true;
    });
    return added;
}

// The user id breaks ties between equal names, so the limit cuts the list at the same place each
// time.
std::vector<SocialUser> SqliteStore::socialFriends(std::string_view userId, std::size_t limit) {
    return read([&](SqliteConnection& db) {
        std::vector<SocialUser> out;
        Query rows(
            db,
            "SELECT u.user_id, u.name FROM social_friends f JOIN social_users u ON "
            "u.user_id = f.friend_id WHERE f.user_id = ? ORDER BY u.name, u.user_id LIMIT ?");
        rows.bind(userId).bind(static_cast<std::int64_t>(limit));
        while (rows.step()) {
            out.push_back(SocialUser{rows.text(0), rows.text(1)});
        }
        return out;
    });
}

// joinList packs the permissions into one text column, and findSocialToken unpacks them with
// splitList, so the two must agree on the format.
void SqliteStore::putSocialToken(std::string_view tokenHash, const SocialTokenInfo& info) {
    write([&](SqliteConnection& db) {
        Query insert(db,
                     "INSERT INTO social_tokens(token_hash, user_id, permissions, expires_at) "
                     "VALUES(?, ?, ?, ?)");
        insert.bind(tokenHash)
            .bind(info.userId)
            .bind(joinList(info.permissions))
            .bind(info.expiresAt);
        insert.run();
    });
}

// A token is valid up to but not including expires_at; after that it is treated as unknown.
std::optional<SocialTokenInfo> SqliteStore::findSocialToken(std::string_view tokenHash,
                                                            std::int64_t now) {
    return read([&](SqliteConnection& db) -> std::optional<SocialTokenInfo> {
        Query query(db,
                    "SELECT user_id, permissions, expires_at FROM social_tokens WHERE "
                    "token_hash = ? AND expires_at > ?");
        if (!query.bind(tokenHash).bind(now).step()) {
            return std::nullopt;
        }
        return SocialTokenInfo{query.text(0), splitList(query.text(1)), query.integer(2)};
    });
}

// One request is one row however many recipients it has, so a request to three friends adds 1 to
// gameRequestCount.
void SqliteStore::recordGameRequest(std::string_view requestId, std::string_view senderId,
                                    const std::vector<std::string>& recipients,
                                    std::string_view message, std::int64_t now) {
    write([&](SqliteConnection& db) {
        Query insert(db,
                     "INSERT INTO social_requests(request_id, sender_id, recipients, message, "
                     "created_at) VALUES(?, ?, ?, ?, ?)");
        insert.bind(requestId).bind(senderId).bind(joinList(recipients)).bind(message).bind(now);
        insert.run();
    });
}

void SqliteStore::recordPost(std::string_view postId, std::string_view userId,
                             std::string_view link, std::string_view title,
                             std::string_view description, std::int64_t now) {
    write([&](SqliteConnection& db) {
        Query insert(db,
                     "INSERT INTO social_posts(post_id, user_id, link, title, description, "
                     "created_at) VALUES(?, ?, ?, ?, ?, ?)");
        insert.bind(postId).bind(userId).bind(link).bind(title).bind(description).bind(now).run();
    });
}

std::size_t SqliteStore::gameRequestCount(std::string_view senderId) {
    return read([&](SqliteConnection& db) {
        Query query(db, "SELECT COUNT(*) FROM social_requests WHERE sender_id = ?");
        // COUNT(*) yields a row even when nothing matches, so the result of step() needs no check.
        query.bind(senderId).step();
        return static_cast<std::size_t>(query.integer(0));
    });
}

// ---------------------------------------------------------------- store receipts

ReceiptClaim SqliteStore::claimReceipt(std::string_view orderId, std::string_view productId,
                                       std::string_view playerId, std::int64_t now) {
    // The first claim on an order gets Claimed. The same player asking again before settlement
    // gets Reclaimed, so an interrupted purchase can be resumed. Another player, or anyone after
    // settlement, gets Refused, the value set here.
    ReceiptClaim claim = ReceiptClaim::Refused;
    write([&](SqliteConnection& db) {
        Query insert(db,
                     "INSERT INTO shop_receipts(order_id, product_id, player_id, claimed_at) "
                     "VALUES(?, ?, ?, ?) ON CONFLICT DO NOTHING");
        insert.bind(orderId).bind(productId).bind(playerId).bind(now).run();
        if (db.changes() > 0) {
            claim = ReceiptClaim::Claimed;
            return;
        }
        Query held(db, "SELECT player_id, settled_at FROM shop_receipts WHERE order_id = ?");
        if (held.bind(orderId).step() && held.text(0) == playerId && held.isNull(1)) {
            claim = ReceiptClaim::Reclaimed;
        }
    });
    return claim;
}

// Requiring settled_at to be NULL lets one call succeed: a repeat returns false and keeps the
// first time. An unknown order or another player's also gives false.
bool SqliteStore::settleReceipt(std::string_view orderId, std::string_view playerId,
                                std::int64_t now) {
    bool settled = false;
    write([&](SqliteConnection& db) {
        Query update(db,
                     "UPDATE shop_receipts SET settled_at = ? WHERE order_id = ? AND "
                     "player_id = ? AND settled_at IS NULL");
        update.bind(now).bind(orderId).bind(playerId).run();
        settled = db.changes() > 0;
    });
    return settled;
}

// Without a row the order is unused; a row with NULL in settled_at is claimed, and one with a time
// is settled.
std::string SqliteStore::receiptState(std::string_view orderId) {
    return read([&](SqliteConnection& db) -> std::string {
        Query query(db, "SELECT settled_at FROM shop_receipts WHERE order_id = ?");
        if (!query.bind(orderId).step()) {
            return "unused";
        }
        return query.isNull(0) ? "claimed" : "settled";
    });
}

}  // namespace ludo::server
