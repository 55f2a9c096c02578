#pragma once
// Client of the backend service: accounts, per-player user data, friends and realtime tokens.
// Every request is asynchronous with one success and one failure callback, delivered on the
// App's main thread, in whatever order the network gives.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace ludo::platform {

struct BackendError {
    std::string message;
    int code = 0;
    std::string codeName;  // e.g. "AccountNotFound"
    std::map<std::string, std::vector<std::string>> details;
};

struct UserDataRecord {
    std::string value;
    std::int64_t lastUpdated = 0;  // unix milliseconds
    bool isPublic = true;
};
using UserData = std::map<std::string, UserDataRecord>;

struct LoginResult {
    std::string playerId;
    bool newlyCreated = false;
};

// A store receipt the backend accepted for the signed-in player.
struct PurchaseRedemption {
    std::string productId;
    std::string orderId;
    // The balance after the server credited the order, and what it credited; -1: a server that
    // leaves the credit to the game.
    std::int64_t coins = -1;
    std::int64_t credited = 0;
};

// A request of the server's wallet ("buy-pack", "spin-wheel", "claim-reward", "balance"), with
// the client's request id: asked again with the same id, it changes nothing twice.
struct WalletCall {
    std::string operation;
    std::string requestId;
    std::map<std::string, std::string> texts;
    std::map<std::string, std::int64_t> numbers;
    std::map<std::string, bool> flags;
};

// The wallet's answer: the balance after the change, the change booked, and the operation's
// own numbers (a spin's "sector" and "prize", "nextFreeSpinAt"...).
struct WalletAnswer {
    std::int64_t coins = 0;
    std::int64_t change = 0;
    bool replayed = false;
    std::map<std::string, std::int64_t> numbers;
};

// A friend row, or a friend request: a one-way add waits for the other player's answer.
enum class FriendState {
    Friend,           // both added each other (or social-network friends)
    RequestSent,      // in the caller's list, the friend has not added back yet
    RequestReceived,  // added the caller, not in the caller's list
};

struct FriendInfo {
    std::string playerId;
    std::string displayName;
    std::string socialId;  // empty unless the friend comes from the social network
    FriendState state = FriendState::Friend;
};

template <typename T>
using OnSuccess = std::function<void(const T&)>;
using OnDone = std::function<void()>;
using OnFailure = std::function<void(const BackendError&)>;

class BackendClient {
public:
    virtual ~BackendClient() = default;

    virtual void setTitleId(const std::string& titleId) = 0;
    virtual std::string titleId() const = 0;

    virtual void loginWithCustomId(const std::string& customId, bool createAccount,
                                   OnSuccess<LoginResult> ok, OnFailure fail) = 0;
    virtual void loginWithEmail(const std::string& email, const std::string& password,
                                OnSuccess<LoginResult> ok, OnFailure fail) = 0;
    virtual void registerUser(const std::string& email, const std::string& password,
                              const std::string& userName, bool requireBothUsernameAndEmail,
                              OnSuccess<LoginResult> ok, OnFailure fail) = 0;
    virtual void loginWithSocialToken(const std::string& accessToken, bool createAccount,
                                      OnSuccess<LoginResult> ok, OnFailure fail) = 0;
    virtual void linkSocialAccount(const std::string& accessToken, bool forceLink, OnDone ok,
                                   OnFailure fail) = 0;
    virtual void sendAccountRecoveryEmail(const std::string& email, OnDone ok, OnFailure fail) = 0;
    virtual void updateDisplayName(const std::string& displayName, OnDone ok, OnFailure fail) = 0;

    virtual void getUserData(const std::string& playerId, OnSuccess<UserData> ok,
                             OnFailure fail) = 0;
    // Own record only; every value written public.
    virtual void updateUserData(const std::map<std::string, std::string>& changes, OnDone ok,
                                OnFailure fail) = 0;

    // Friends, then the requests received (FriendState::RequestReceived).
    virtual void getFriendsList(bool includeSocialFriends, OnSuccess<std::vector<FriendInfo>> ok,
                                OnFailure fail) = 0;
    virtual void addFriend(const std::string& friendPlayerId, OnDone ok, OnFailure fail) = 0;
    virtual void removeFriend(const std::string& friendPlayerId, OnDone ok, OnFailure fail) = 0;
    // Answers no to the friend request of `requesterPlayerId`.
    virtual void declineFriend(const std::string& requesterPlayerId, OnDone ok, OnFailure fail) = 0;

    // A token for the realtime or chat service of that application id.
    virtual void getRealtimeToken(const std::string& appId, OnSuccess<std::string> ok,
                                  OnFailure fail) = 0;

    // A store receipt: redeemed before its coins are written, settled once they are, after
    // which it is refused for good. A backend without a store refuses both.
    virtual void redeemPurchase(const std::string& receipt, OnSuccess<PurchaseRedemption> ok,
                                OnFailure fail) {
        (void)receipt;
        (void)ok;
        if (fail) {
            fail(BackendError{"This backend sells nothing", 0, "StoreUnavailable", {}});
        }
    }
    virtual void settlePurchase(const std::string& receipt, OnDone ok, OnFailure fail) {
        (void)receipt;
        (void)ok;
        if (fail) {
            fail(BackendError{"This backend sells nothing", 0, "StoreUnavailable", {}});
        }
    }

    virtual void walletRequest(const WalletCall& call, OnSuccess<WalletAnswer> ok, OnFailure fail) {
        (void)call;
        (void)ok;
        if (fail) {
            fail(BackendError{"This backend keeps no wallet", 0, "Internal", {}});
        }
    }

    // Signed-in player, empty before a login succeeds.
    virtual std::string playerId() const = 0;
};

}  // namespace ludo::platform
