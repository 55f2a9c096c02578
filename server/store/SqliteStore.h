#pragma once
// The SQLite store: one file in WAL mode with synchronous=FULL. Writes from every thread go
// to one writer thread that commits them in groups, so each acknowledged write is on disk
// while many concurrent writers share one fsync. Reads use a pool of read-only connections.

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "DurableStore.h"

struct sqlite3;

namespace ludo::server {

class SqliteConnection;

struct SqliteStoreOptions {
    std::string path;  // the database file
    std::size_t readConnections = 8;
    std::size_t maxBatch = 512;  // writes committed together at most
    // Pages appended to the WAL after which the checkpoint thread copies them into the file.
    int checkpointPages = 2500;
    // WAL length, in pages, at which the writer, between two commits, copies the last few
    // frames so that the log starts over. That step pauses the commits; the passes in between
    // keep what it has to copy small.
    int restartPages = 10000;
    // Called on the writer thread after every group commit; keep it quick.
    std::function<void(const CommitReport&)> onCommit = {};
};

class SqliteStore final : public DurableStore {
public:
    explicit SqliteStore(SqliteStoreOptions options);
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    // Highest migration applied (numbered files in migrations/).
    int schemaVersion() override;

    LoginOutcome loginOrCreate(LoginKind kind, std::string_view key, bool create,
                               const IdGenerator& newId, std::int64_t now) override;
    LoginOutcome loginOrCreateWithSession(LoginKind kind, std::string_view key, bool create,
                                          const IdGenerator& newId, std::int64_t now,
                                          std::string_view ticketHash,
                                          const SessionInfo& session) override;
    std::optional<LoginLink> findLogin(LoginKind kind, std::string_view key) override;
    std::optional<std::string> createAccountWithLogin(LoginKind kind, std::string_view key,
                                                      std::string_view secret,
                                                      const IdGenerator& newId,
                                                      std::int64_t now) override;
    void setLoginSecret(LoginKind kind, std::string_view key, std::string_view secret) override;
    LinkResult linkLogin(LoginKind kind, std::string_view key, std::string_view playerId,
                         bool force) override;
    std::optional<std::string> loginKeyOf(std::string_view playerId, LoginKind kind) override;
    bool accountExists(std::string_view playerId) override;
    bool setDisplayName(std::string_view playerId, std::string_view name) override;
    std::optional<std::string> displayName(std::string_view playerId) override;

    std::optional<UserData> readUserData(std::string_view playerId,
                                         const std::vector<std::string>& keys) override;
    UserDataWrite writeUserData(std::string_view playerId,
                                const std::map<std::string, std::string>& changes,
                                std::string_view visibility, std::int64_t now,
                                std::size_t maxKeysPerPlayer) override;

    FriendChange addFriend(std::string_view playerId, std::string_view friendId,
                           std::int64_t now) override;
    FriendChange removeFriend(std::string_view playerId, std::string_view friendId) override;
    std::vector<FriendEntry> friends(std::string_view playerId) override;
    std::vector<FriendEntry> followers(std::string_view playerId) override;
    std::vector<std::pair<std::string, FriendEntry>> accountsByLoginKeys(
        LoginKind kind, const std::vector<std::string>& keys) override;

    void putSession(std::string_view ticketHash, const SessionInfo& session) override;
    std::optional<SessionInfo> findSession(std::string_view ticketHash, std::int64_t now) override;
    std::size_t purgeExpiredSessions(std::int64_t now) override;

    void putRecoveryCode(std::string_view playerId, std::string_view codeHash,
                         std::int64_t expiresAt) override;
    bool consumeRecoveryCode(std::string_view playerId, std::string_view codeHash,
                             std::int64_t now) override;

    bool createSocialUser(std::string_view userId, std::string_view name,
                          std::string_view secretHash, std::int64_t now) override;
    std::optional<SocialUser> socialUser(std::string_view userId) override;
    std::optional<std::string> socialUserSecret(std::string_view userId) override;
    bool addSocialFriendship(std::string_view a, std::string_view b) override;
    std::vector<SocialUser> socialFriends(std::string_view userId, std::size_t limit) override;
    void putSocialToken(std::string_view tokenHash, const SocialTokenInfo& info) override;
    std::optional<SocialTokenInfo> findSocialToken(std::string_view tokenHash,
                                                   std::int64_t now) override;
    void recordGameRequest(std::string_view requestId, std::string_view senderId,
                           const std::vector<std::string>& recipients, std::string_view message,
                           std::int64_t now) override;
    void recordPost(std::string_view postId, std::string_view userId, std::string_view link,
                    std::string_view title, std::string_view description,
                    std::int64_t now) override;
    std::size_t gameRequestCount(std::string_view senderId) override;

    ReceiptClaim claimReceipt(std::string_view orderId, std::string_view productId,
                              std::string_view playerId, std::int64_t now) override;
    bool settleReceipt(std::string_view orderId, std::string_view playerId,
                       std::int64_t now) override;
    std::string receiptState(std::string_view orderId) override;

    bool putMatch(const MatchRecord& match) override;
    std::optional<MatchRecord> findMatch(std::string_view matchId) override;
    std::size_t purgeMatchesEndedBefore(std::int64_t unixMs) override;
    WalletOutcome applyWallet(const WalletRequest& request) override;
    std::vector<LedgerRow> ledger(std::string_view playerId) override;
    std::vector<CoinMismatch> auditCoins() override;
    std::optional<std::string> socialPostAuthor(std::string_view postId) override;
    std::optional<std::string> socialRequestSender(std::string_view requestId) override;

private:
    using Job = std::function<void(SqliteConnection&)>;
    struct PendingWrite {
        Job job;
        std::promise<void> done;
    };

    // Runs job inside the next group commit and returns once it is durable.
    void write(Job job);
    template <class F>
    auto read(F&& f);
    // read() for callers outside this file.
    void readJob(const Job& job);

    void migrate();
    void writerLoop();
    void commitBatch(std::vector<PendingWrite>& batch);
    void checkpointLoop();
    static int onWalCommit(void* self, sqlite3* db, const char* name, int pages);
    void askForPass();
    void finishCheckpoint();

    SqliteStoreOptions options_;
    std::unique_ptr<SqliteConnection> writer_;

    std::mutex writeMutex_;
    std::condition_variable writeReady_;
    std::deque<PendingWrite> pending_;
    bool stopping_ = false;
    std::thread writerThread_;

    // Checkpoints run on their own connection and thread: copying the log back and syncing
    // the database file must not hold up the commits that acknowledged writes wait for.
    std::unique_ptr<SqliteConnection> checkpointer_;
    std::mutex checkpointMutex_;
    std::condition_variable checkpointWanted_;
    bool checkpointDue_ = false;
    bool checkpointStopping_ = false;
    int walPages_ = 0;     // log size after the last commit; writer thread only
    int passAskedAt_ = 0;  // log size when the last background pass was asked for; writer only
    // Log frames the last background pass copied, or -1 when no pass has reported since the
    // writer last looked.
    std::atomic<int> backgroundCopied_{-1};
    // Held while a pass runs, so the writer's own full pass waits for a background one instead
    // of finding the log busy.
    std::mutex passRunning_;
    std::thread checkpointThread_;

    std::mutex readMutex_;
    std::condition_variable readAvailable_;
    std::vector<std::unique_ptr<SqliteConnection>> idleReaders_;
};

}  // namespace ludo::server
