#pragma once
// The social network's SDK: login with read permissions, access token, Graph reads, game
// requests and link shares. Callbacks arrive on the App's main thread.

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ludo::platform {

struct AccessToken {
    std::string token;
    std::string userId;
    std::vector<std::string> permissions;
};

struct SocialLoginResult {
    bool cancelled = false;
    std::string error;  // empty on success
    std::optional<AccessToken> token;
};

struct GraphResult {
    std::string error;    // empty on success
    std::string rawText;  // the answer's JSON text
};

struct AppRequestResult {
    bool cancelled = false;
    std::string error;
    std::string requestId;
    std::vector<std::string> to;
};

struct ShareResult {
    bool cancelled = false;
    std::string error;
    std::string postId;
};

class SocialSdk {
public:
    virtual ~SocialSdk() = default;
    virtual void init(std::function<void()> done) = 0;
    virtual bool isInitialized() const = 0;
    virtual void logInWithReadPermissions(const std::vector<std::string>& permissions,
                                          std::function<void(const SocialLoginResult&)> done) = 0;
    virtual std::optional<AccessToken> currentAccessToken() const = 0;
    virtual void logOut() = 0;
    // path like "/me?fields=name"
    virtual void graphGet(const std::string& path,
                          std::function<void(const GraphResult&)> done) = 0;
    virtual void appRequest(const std::string& message, const std::vector<std::string>& to,
                            std::function<void(const AppRequestResult&)> done) = 0;
    virtual void shareLink(const std::string& url, const std::string& title,
                           const std::string& description,
                           std::function<void(const ShareResult&)> done) = 0;
};

}  // namespace ludo::platform
