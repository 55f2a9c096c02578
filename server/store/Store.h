#pragma once
// Durable state of the backend and the social sandbox. Every method is safe to call from
// several threads at once; a method that returns has made its write durable.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace ludo::server {

// A storage failure (disk full, corrupt file...). Callers turn it into an internal error.
class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The disk (or the database's size limit) is full: nothing was written; the same write may
// succeed once space is freed.
class StoreFullError : public StoreError {
public:
    using StoreError::StoreError;
};

enum class LoginKind { CustomId, Email, Social };

struct LoginLink {
    std::string playerId;
    std::string secret;  // password hash for e-mail logins
};

struct LoginOutcome {
    std::string playerId;  // empty: no such login and creation not asked for
    bool created = false;
};

struct UserDataRecord {
    std::string value;
    std::int64_t updatedAt = 0;  // unix seconds
    std::string visibility;      // "Public" or "Private"
};
using UserData = std::map<std::string, UserDataRecord>;

struct SessionInfo {
    std::string playerId;
    std::string titleId;
    std::int64_t expiresAt = 0;
};

struct FriendEntry {
    std::string playerId;
    std::string displayName;
    std::int64_t addedAt = 0;
};

enum class FriendChange { Done, Unchanged, NoSuchPlayer };
enum class LinkResult { Linked, LinkedElsewhere, NoSuchPlayer };
enum class UserDataWrite { Done, NoSuchPlayer, TooManyKeys };

using IdGenerator = std::function<std::string()>;

class Store {
public:
    virtual ~Store() = default;

    // --- accounts and login keys
    virtual LoginOutcome loginOrCreate(LoginKind kind, std::string_view key, bool create,
                                       const IdGenerator& newId, std::int64_t now) = 0;
    // The same, opening a session for the account in the same durable write.
    virtual LoginOutcome loginOrCreateWithSession(LoginKind kind, std::string_view key, bool create,
                                                  const IdGenerator& newId, std::int64_t now,
                                                  std::string_view ticketHash,
                                                  const SessionInfo& session) = 0;
    virtual std::optional<LoginLink> findLogin(LoginKind kind, std::string_view key) = 0;
    // A new account reached by the given key; nullopt when the key is taken.
    virtual std::optional<std::string> createAccountWithLogin(LoginKind kind, std::string_view key,
                                                              std::string_view secret,
                                                              const IdGenerator& newId,
                                                              std::int64_t now) = 0;
    virtual void setLoginSecret(LoginKind kind, std::string_view key, std::string_view secret) = 0;
    // force moves a key linked to another account; otherwise that is LinkedElsewhere.
    virtual LinkResult linkLogin(LoginKind kind, std::string_view key, std::string_view playerId,
                                 bool force) = 0;
    virtual std::optional<std::string> loginKeyOf(std::string_view playerId, LoginKind kind) = 0;
    virtual bool accountExists(std::string_view playerId) = 0;
    virtual bool setDisplayName(std::string_view playerId, std::string_view name) = 0;
    virtual std::optional<std::string> displayName(std::string_view playerId) = 0;

    // --- player data. An empty key list reads every key; nullopt: no such player.
    virtual std::optional<UserData> readUserData(std::string_view playerId,
                                                 const std::vector<std::string>& keys) = 0;
    virtual UserDataWrite writeUserData(std::string_view playerId,
                                        const std::map<std::string, std::string>& changes,
                                        std::string_view visibility, std::int64_t now,
                                        std::size_t maxKeysPerPlayer) = 0;

    // --- friends (one direction: the list of playerId)
    virtual FriendChange addFriend(std::string_view playerId, std::string_view friendId,
                                   std::int64_t now) = 0;
    virtual FriendChange removeFriend(std::string_view playerId, std::string_view friendId) = 0;
    virtual std::vector<FriendEntry> friends(std::string_view playerId) = 0;
    // The players whose list holds playerId, in the order they added him.
    virtual std::vector<FriendEntry> followers(std::string_view playerId) = 0;
    // Accounts reached by any of the keys, with the key each was found by.
    virtual std::vector<std::pair<std::string, FriendEntry>> accountsByLoginKeys(
        LoginKind kind, const std::vector<std::string>& keys) = 0;

    // --- sessions, by ticket digest
    virtual void putSession(std::string_view ticketHash, const SessionInfo& session) = 0;
    virtual std::optional<SessionInfo> findSession(std::string_view ticketHash,
                                                   std::int64_t now) = 0;
    virtual std::size_t purgeExpiredSessions(std::int64_t now) = 0;

    // --- password recovery codes, by digest; one live code per player
    virtual void putRecoveryCode(std::string_view playerId, std::string_view codeHash,
                                 std::int64_t expiresAt) = 0;
    virtual bool consumeRecoveryCode(std::string_view playerId, std::string_view codeHash,
                                     std::int64_t now) = 0;
};

struct SocialUser {
    std::string userId;
    std::string name;
};

struct SocialTokenInfo {
    std::string userId;
    std::vector<std::string> permissions;
    std::int64_t expiresAt = 0;
};

// State of the social-network sandbox.
class SocialStore {
public:
    virtual ~SocialStore() = default;
    // false when the id is taken
    virtual bool createSocialUser(std::string_view userId, std::string_view name,
                                  std::string_view secretHash, std::int64_t now) = 0;
    virtual std::optional<SocialUser> socialUser(std::string_view userId) = 0;
    virtual std::optional<std::string> socialUserSecret(std::string_view userId) = 0;
    // Both directions; false when either user is unknown.
    virtual bool addSocialFriendship(std::string_view a, std::string_view b) = 0;
    virtual std::vector<SocialUser> socialFriends(std::string_view userId, std::size_t limit) = 0;
    virtual void putSocialToken(std::string_view tokenHash, const SocialTokenInfo& info) = 0;
    virtual std::optional<SocialTokenInfo> findSocialToken(std::string_view tokenHash,
                                                           std::int64_t now) = 0;
    virtual void recordGameRequest(std::string_view requestId, std::string_view senderId,
                                   const std::vector<std::string>& recipients,
                                   std::string_view message, std::int64_t now) = 0;
    virtual void recordPost(std::string_view postId, std::string_view userId, std::string_view link,
                            std::string_view title, std::string_view description,
                            std::int64_t now) = 0;
    virtual std::size_t gameRequestCount(std::string_view senderId) = 0;
};

// How a store receipt's order stands after a claim.
enum class ReceiptClaim {
    Claimed,    // first claim: the order is now bound to the player
    Reclaimed,  // the same player claimed it before and has not settled it (a re-delivery)
    Refused,    // settled already, or bound to another player
};

// Orders of the sandbox store's receipts, each redeemed at most once.
class PurchaseStore {
public:
    virtual ~PurchaseStore() = default;
    virtual ReceiptClaim claimReceipt(std::string_view orderId, std::string_view productId,
                                      std::string_view playerId, std::int64_t now) = 0;
    // Marks the player's claimed order as credited; false when he holds no unsettled claim on it.
    virtual bool settleReceipt(std::string_view orderId, std::string_view playerId,
                               std::int64_t now) = 0;
    // "unused", "claimed" or "settled".
    virtual std::string receiptState(std::string_view orderId) = 0;
};

}  // namespace ludo::server
