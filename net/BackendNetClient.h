#pragma once
// BackendClient over HTTP + JSON (/api/v1/), with results on the App's main thread.
// With a loopback transport it runs the server's own handlers in-process.

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "BackendMainThreadQueue.h"
#include "BackendTransport.h"
#include "platform/BackendClient.h"

namespace ludo::platform::net {

class BackendNetClient final : public BackendClient {
public:
    // Without `passwordsAllowed` (a plain connection that leaves this machine) an e-mail login
    // or registration fails at once with InsecureConnection: the password is never sent.
    BackendNetClient(std::unique_ptr<HttpTransport> transport, Scheduler& scheduler,
                     std::string titleId, bool passwordsAllowed = true);
    ~BackendNetClient() override;

    void setTitleId(const std::string& titleId) override { titleId_ = titleId; }
    std::string titleId() const override { return titleId_; }

    void loginWithCustomId(const std::string& customId, bool createAccount,
                           OnSuccess<LoginResult> ok, OnFailure fail) override;
    void loginWithEmail(const std::string& email, const std::string& password,
                        OnSuccess<LoginResult> ok, OnFailure fail) override;
    void registerUser(const std::string& email, const std::string& password,
                      const std::string& userName, bool requireBothUsernameAndEmail,
                      OnSuccess<LoginResult> ok, OnFailure fail) override;
    void loginWithSocialToken(const std::string& accessToken, bool createAccount,
                              OnSuccess<LoginResult> ok, OnFailure fail) override;
    void linkSocialAccount(const std::string& accessToken, bool forceLink, OnDone ok,
                           OnFailure fail) override;
    void sendAccountRecoveryEmail(const std::string& email, OnDone ok, OnFailure fail) override;
    void updateDisplayName(const std::string& displayName, OnDone ok, OnFailure fail) override;
    void getUserData(const std::string& playerId, OnSuccess<UserData> ok, OnFailure fail) override;
    void updateUserData(const std::map<std::string, std::string>& changes, OnDone ok,
                        OnFailure fail) override;
    void getFriendsList(bool includeSocialFriends, OnSuccess<std::vector<FriendInfo>> ok,
                        OnFailure fail) override;
    void addFriend(const std::string& friendPlayerId, OnDone ok, OnFailure fail) override;
    void removeFriend(const std::string& friendPlayerId, OnDone ok, OnFailure fail) override;
    void declineFriend(const std::string& requesterPlayerId, OnDone ok, OnFailure fail) override;
    void getRealtimeToken(const std::string& appId, OnSuccess<std::string> ok,
                          OnFailure fail) override;
    void redeemPurchase(const std::string& receipt, OnSuccess<PurchaseRedemption> ok,
                        OnFailure fail) override;
    void settlePurchase(const std::string& receipt, OnDone ok, OnFailure fail) override;
    void walletRequest(const WalletCall& call, OnSuccess<WalletAnswer> ok, OnFailure fail) override;
    std::string playerId() const override { return playerId_; }
    // The ticket of the current session (empty before a login), for our other services.
    const std::string& sessionTicket() const { return ticket_; }

private:
    using Reply = std::function<void(const nlohmann::json&)>;
    void post(const std::string& request, nlohmann::json body, Reply ok, OnFailure fail);
    void login(const std::string& request, nlohmann::json body, OnSuccess<LoginResult> ok,
               OnFailure fail);
    static OnDone orNothing(OnDone done);
    // False, with `fail` told on the main thread, when a password may not be sent.
    bool passwordMayBeSent(const OnFailure& fail);

    // Reads of other players' records asked for in one main-thread turn (a friend list's rows)
    // go out together as user-data/read-many, so a long list costs a few requests, not one
    // (or two) per friend.
    struct PendingRead {
        std::string playerId;
        OnSuccess<UserData> ok;
        OnFailure fail;
    };
    void readOne(const std::string& playerId, OnSuccess<UserData> ok, OnFailure fail);
    void queueRead(PendingRead read);
    void sendPendingReads();
    void readMany(std::vector<PendingRead> reads);
    std::vector<PendingRead> pendingReads_;

    std::unique_ptr<HttpTransport> transport_;
    MainThreadDelivery delivery_;
    std::string titleId_;
    std::string ticket_;
    std::string playerId_;
    bool passwordsAllowed_;
};

// Why an e-mail login is refused on a plain connection to another machine.
// The login dialog shows it translated (app/qml/scenes/LoginSplash.qml holds the same text).
inline constexpr const char* kInsecureConnectionText =
    "Password not sent: this connection to the server is not encrypted. Use its https:// "
    "address.";

// What a failed exchange becomes: the server's error, or a transport failure.
BackendError backendErrorFrom(const HttpResult& result);

}  // namespace ludo::platform::net
