#pragma once
// SocialSdk over ludo-server's social-network sandbox: each device holds one sandbox account
// (made on its first login and remembered by the account store), signs in with the read
// permissions asked for, and makes Graph reads, game requests and link shares.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BackendMainThreadQueue.h"
#include "BackendTransport.h"
#include "platform/SocialSdk.h"

namespace ludo::platform::net {

struct SocialSandboxAccount {
    std::string userId;
    std::string secret;
    std::string name;  // as the sandbox was told it; empty when not remembered
};

// Where the device keeps its sandbox accounts between runs.
struct SocialSandboxAccountStore {
    // The account used last.
    std::function<std::optional<SocialSandboxAccount>()> load;
    // Remembers an account and makes it the one used last.
    std::function<void(const SocialSandboxAccount&)> save;
    // Every account of the device, the one used last first (may be left empty).
    std::function<std::vector<SocialSandboxAccount>()> loadAll;
};
// A file readable by its owner only.
SocialSandboxAccountStore socialAccountFile(std::string path);
SocialSandboxAccountStore socialAccountInMemory();

// What the sandbox's own sign-in window is asked, and what the player answered in it.
struct SocialSandboxSignInRequest {
    struct Account {
        std::string userId;
        std::string name;
    };
    std::vector<Account> accounts;         // the device's accounts (never their secrets)
    std::vector<std::string> permissions;  // those the game asks for, in its order
};
struct SocialSandboxChoice {
    bool cancelled = false;
    std::string userId;          // one of the device's accounts...
    std::string newAccountName;  // ...or, when userId is empty, a new account by this name
    std::vector<std::string> permissions;  // those the player granted
};
// Shows the window; `answer` may be called later, once (further calls are ignored).
using SocialSandboxChooser =
    std::function<void(const SocialSandboxSignInRequest& request,
                       std::function<void(SocialSandboxChoice choice)> answer)>;

struct SocialSandboxOptions {
    std::string newAccountName = "Sandbox Player";
    // Answers the sandbox's dialogs with "cancel" (login, game request, share).
    bool cancelDialogs = false;
};

class SocialSandboxSdk final : public SocialSdk {
public:
    SocialSandboxSdk(std::unique_ptr<HttpTransport> transport, Scheduler& scheduler,
                     SocialSandboxAccountStore accounts, SocialSandboxOptions options = {});
    ~SocialSandboxSdk() override;

    void init(std::function<void()> done) override;
    bool isInitialized() const override { return initialized_; }
    void logInWithReadPermissions(const std::vector<std::string>& permissions,
                                  std::function<void(const SocialLoginResult&)> done) override;
    std::optional<AccessToken> currentAccessToken() const override { return token_; }
    void logOut() override { token_.reset(); }
    void graphGet(const std::string& path, std::function<void(const GraphResult&)> done) override;
    void appRequest(const std::string& message, const std::vector<std::string>& to,
                    std::function<void(const AppRequestResult&)> done) override;
    void shareLink(const std::string& url, const std::string& title, const std::string& description,
                   std::function<void(const ShareResult&)> done) override;

    // Sign-ins ask the chooser (the sandbox's window) which account and which permissions;
    // without one they use the device's last account, or make one, and ask for everything.
    void setChooser(SocialSandboxChooser chooser) { chooser_ = std::move(chooser); }

    // Sandbox only: befriends another sandbox account (both ways).
    void addSandboxFriend(const std::string& userId,
                          std::function<void(const std::string& error)> done);
    SocialSandboxOptions& options() { return options_; }

private:
    using Answer = std::function<void(const HttpResult&)>;
    void request(std::string method, std::string target, std::string body, bool withToken,
                 Answer done);
    void signIn(const SocialSandboxAccount& account, const std::vector<std::string>& permissions,
                std::function<void(const SocialLoginResult&)> done);
    void createAndSignIn(const std::string& name, const std::vector<std::string>& permissions,
                         std::function<void(const SocialLoginResult&)> done);
    std::vector<SocialSandboxAccount> deviceAccounts() const;
    void askChooser(const std::vector<std::string>& permissions,
                    std::function<void(const SocialLoginResult&)> done);
    void followChoice(const SocialSandboxChoice& choice, const std::vector<std::string>& asked,
                      const std::function<void(const SocialLoginResult&)>& done);

    std::unique_ptr<HttpTransport> transport_;
    MainThreadDelivery delivery_;
    SocialSandboxAccountStore accounts_;
    SocialSandboxOptions options_;
    SocialSandboxChooser chooser_;
    bool initialized_ = false;
    bool initRequested_ = false;
    std::optional<AccessToken> token_;
};

// The error text of a sandbox answer: its Graph error message, or the transport failure.
std::string socialErrorText(const HttpResult& result);

}  // namespace ludo::platform::net
