#pragma once
// The PostgreSQL store, for several server nodes on one database. Every call runs in its own
// transaction on a connection from a fixed pool; writes are serializable and retried when the
// database reports a conflict with a concurrent one, and a write returns only once its commit
// is flushed (synchronous_commit is forced on). The schema comes from the numbered files of
// postgresql/, applied under an advisory lock so that nodes starting together take turns.

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "DurableStore.h"

namespace ludo::server {

class PgConnection;

struct PostgresStoreOptions {
    std::string url;  // postgresql://...; no password in it (PGPASSWORD or PGPASSFILE)
    std::size_t connections = 8;
    std::function<void(const CommitReport&)> onCommit = {};
};

class PostgresStore final : public DurableStore {
public:
    // Connects, then migrates. Throws StoreError (a newer schema than this build knows included).
    explicit PostgresStore(PostgresStoreOptions options);
    ~PostgresStore() override;
    PostgresStore(const PostgresStore&) = delete;
    PostgresStore& operator=(const PostgresStore&) = delete;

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
    class Lease;
    // How much a write must be kept apart from concurrent ones.
    enum class Isolation {
        Serializable,
        // For writes whose only rule is a unique key, which the database enforces at any level:
        // serializable would also fail unrelated keys that share an index page.
        UniqueKeysOnly,
    };
    // Runs job in a transaction, again from the start after a conflict; returns once the commit
    // is durable.
    void write(const std::function<void(PgConnection&)>& job,
               Isolation isolation = Isolation::Serializable);
    template <class F>
    auto read(F&& f);
    // read() for callers outside this file.
    void readJob(const std::function<void(PgConnection&)>& job);
    void migrate(PgConnection& db);

    PostgresStoreOptions options_;
    std::mutex poolMutex_;
    std::condition_variable poolAvailable_;
    std::vector<std::unique_ptr<PgConnection>> idle_;
};

}  // namespace ludo::server
