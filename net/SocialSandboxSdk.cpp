#include "SocialSandboxSdk.h"

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <nlohmann/json.hpp>

namespace ludo::platform::net {

using nlohmann::json;

std::string socialErrorText(const HttpResult& result) {
    if (result.status == 0) {
        return "Cannot reach the social network (" + result.transportError + ")";
    }
    if (result.status == 200) {
        return {};
    }
    json body = json::parse(result.body, nullptr, false);
    if (body.is_object() && body.contains("error") && body["error"].is_object()) {
        return body["error"].value("message", std::string("Social network error"));
    }
    return "Social network error (HTTP " + std::to_string(result.status) + ")";
}

namespace {

// Why an answer that cannot be used failed: a 200 whose body is not what was asked for is a
// failure too, never an empty error that reads as success.
std::string failureText(const HttpResult& result) {
    std::string text = socialErrorText(result);
    return text.empty() ? "Unexpected answer from the social network (HTTP " +
                              std::to_string(result.status) + ")"
                        : text;
}

}  // namespace

SocialSandboxAccountStore socialAccountFile(std::string path) {
    SocialSandboxAccountStore store;
    store.load = [path]() -> std::optional<SocialSandboxAccount> {
        std::ifstream in(path);
        SocialSandboxAccount account;
        if (!(in >> account.userId >> account.secret)) {
            return std::nullopt;
        }
        return account;
    };
    store.save = [path](const SocialSandboxAccount& account) {
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0) {
            return;
        }
        std::string text = account.userId + "\n" + account.secret + "\n";
        [[maybe_unused]] auto written = ::write(fd, text.data(), text.size());
        ::close(fd);
    };
    return store;
}

SocialSandboxAccountStore socialAccountInMemory() {
    auto held = std::make_shared<std::optional<SocialSandboxAccount>>();
    return {[held] { return *held; },
            [held](const SocialSandboxAccount& account) { *held = account; }};
}

SocialSandboxSdk::SocialSandboxSdk(std::unique_ptr<HttpTransport> transport, Scheduler& scheduler,
                                   SocialSandboxAccountStore accounts, SocialSandboxOptions options)
    : transport_(std::move(transport)),
      delivery_(scheduler),
      accounts_(std::move(accounts)),
      options_(std::move(options)) {}

SocialSandboxSdk::~SocialSandboxSdk() = default;

void SocialSandboxSdk::init(std::function<void()> done) {
    // Initialised once per process; later requests are ignored, as the real SDK does.
    if (initRequested_) {
        return;
    }
    initRequested_ = true;
    delivery_.queue()->push([this, done = std::move(done)] {
        initialized_ = true;
        if (done) {
            done();
        }
    });
}

void SocialSandboxSdk::request(std::string method, std::string target, std::string body,
                               bool withToken, Answer done) {
    HttpCall call;
    call.method = std::move(method);
    call.target = std::move(target);
    call.body = std::move(body);
    if (withToken && token_) {
        call.headers.emplace_back("Authorization", "Bearer " + token_->token);
    }
    auto queue = delivery_.queue();
    transport_->send(std::move(call), [queue, done = std::move(done)](HttpResult result) {
        queue->push([result = std::move(result), done] {
            try {
                done(result);
            } catch (const json::exception&) {
                // A sandbox answer of the wrong shape: handed on as a failed answer instead.
                HttpResult broken = result;
                broken.status = 0;
                broken.transportError = "unexpected answer";
                broken.body.clear();
                done(broken);
            }
        });
    });
}

void SocialSandboxSdk::logInWithReadPermissions(
    const std::vector<std::string>& permissions,
    std::function<void(const SocialLoginResult&)> done) {
    if (options_.cancelDialogs) {
        delivery_.queue()->push([done] { done(SocialLoginResult{true, {}, std::nullopt}); });
        return;
    }
    if (auto account = accounts_.load ? accounts_.load() : std::nullopt) {
        signIn(*account, permissions, std::move(done));
        return;
    }
    request("POST", "/social/v1/accounts", json{{"name", options_.newAccountName}}.dump(), false,
            [this, permissions, done = std::move(done)](const HttpResult& result) {
                json body = json::parse(result.body, nullptr, false);
                if (result.status != 200 || !body.is_object() || !body.contains("id")) {
                    done(SocialLoginResult{false, failureText(result), std::nullopt});
                    return;
                }
                SocialSandboxAccount account{body["id"].get<std::string>(),
                                             body["secret"].get<std::string>()};
                if (accounts_.save) {
                    accounts_.save(account);
                }
                signIn(account, permissions, done);
            });
}

void SocialSandboxSdk::signIn(const SocialSandboxAccount& account,
                              const std::vector<std::string>& permissions,
                              std::function<void(const SocialLoginResult&)> done) {
    json body{{"userId", account.userId}, {"secret", account.secret}, {"permissions", permissions}};
    request(
        "POST", "/social/v1/oauth/token", body.dump(), false,
        [this, done = std::move(done)](const HttpResult& result) {
            json answer = json::parse(result.body, nullptr, false);
            if (result.status != 200 || !answer.is_object() || !answer.contains("accessToken")) {
                done(SocialLoginResult{false, failureText(result), std::nullopt});
                return;
            }
            AccessToken token{answer["accessToken"].get<std::string>(),
                              answer["userId"].get<std::string>(),
                              answer.value("permissions", std::vector<std::string>{})};
            token_ = token;
            done(SocialLoginResult{false, {}, token});
        });
}

void SocialSandboxSdk::graphGet(const std::string& path,
                                std::function<void(const GraphResult&)> done) {
    std::string relative = path;
    while (!relative.empty() && relative.front() == '/') {
        relative.erase(relative.begin());
    }
    request("GET", "/social/v1/graph/" + relative, "", true,
            [done = std::move(done)](const HttpResult& result) {
                done(GraphResult{socialErrorText(result), result.body});
            });
}

void SocialSandboxSdk::appRequest(const std::string& message, const std::vector<std::string>& to,
                                  std::function<void(const AppRequestResult&)> done) {
    json body{{"message", message}, {"to", to}, {"cancel", options_.cancelDialogs}};
    request("POST", "/social/v1/apprequests", body.dump(), true,
            [done = std::move(done)](const HttpResult& result) {
                AppRequestResult out;
                json answer = json::parse(result.body, nullptr, false);
                if (result.status != 200 || !answer.is_object()) {
                    out.error = failureText(result);
                } else {
                    out.cancelled = answer.value("cancelled", false);
                    out.error = answer.value("error", std::string{});
                    out.requestId = answer.value("request", std::string{});
                    out.to = answer.value("to", std::vector<std::string>{});
                }
                done(out);
            });
}

void SocialSandboxSdk::shareLink(const std::string& url, const std::string& title,
                                 const std::string& description,
                                 std::function<void(const ShareResult&)> done) {
    json body{{"link", url},
              {"title", title},
              {"description", description},
              {"cancel", options_.cancelDialogs}};
    request("POST", "/social/v1/share", body.dump(), true,
            [done = std::move(done)](const HttpResult& result) {
                ShareResult out;
                json answer = json::parse(result.body, nullptr, false);
                if (result.status != 200 || !answer.is_object()) {
                    out.error = failureText(result);
                } else {
                    out.cancelled = answer.value("cancelled", false);
                    out.error = answer.value("error", std::string{});
                    out.postId = answer.value("postId", std::string{});
                }
                done(out);
            });
}

void SocialSandboxSdk::addSandboxFriend(const std::string& userId,
                                        std::function<void(const std::string&)> done) {
    request("POST", "/social/v1/friends", json{{"friendId", userId}}.dump(), true,
            [done = std::move(done)](const HttpResult& result) { done(socialErrorText(result)); });
}

}  // namespace ludo::platform::net
