#pragma once
// The social network's SDK for tests. Over a real one (the sandbox's), it passes every call on
// and records them, with Graph answers a test may replace by path. On its own, it is signed out,
// answers nothing but a share (with shareAnswer), and counts the shares.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Scheduler.h"
#include "platform/SocialSdk.h"

namespace ludo::test {

class FakeSocialSdk final : public platform::SocialSdk {
public:
    FakeSocialSdk() = default;
    // Over `real`; scripted Graph answers come on a later frame of `scheduler`.
    FakeSocialSdk(std::unique_ptr<platform::SocialSdk> real, platform::Scheduler& scheduler)
        : real_(std::move(real)), scheduler_(&scheduler) {}
    ~FakeSocialSdk() override {
        if (scheduler_ != nullptr) {
            scheduler_->cancelAll(this);
        }
    }

    void init(std::function<void()> done) override {
        ++initRequests;
        if (real_ == nullptr) {
            done();
            return;
        }
        real_->init(std::move(done));
    }
    bool isInitialized() const override { return real_ == nullptr || real_->isInitialized(); }
    void logInWithReadPermissions(
        const std::vector<std::string>& permissions,
        std::function<void(const platform::SocialLoginResult&)> done) override {
        ++logins;
        if (real_ != nullptr) {
            real_->logInWithReadPermissions(permissions, std::move(done));
        }
    }
    std::optional<platform::AccessToken> currentAccessToken() const override {
        return real_ != nullptr ? real_->currentAccessToken() : std::nullopt;
    }
    void logOut() override {
        if (real_ != nullptr) {
            real_->logOut();
        }
    }
    void graphGet(const std::string& path,
                  std::function<void(const platform::GraphResult&)> done) override {
        graphPaths.push_back(path);
        if (auto it = answers.find(path); it != answers.end()) {
            auto answer = [answer = it->second, done = std::move(done)] { done(answer); };
            if (scheduler_ != nullptr) {
                scheduler_->invoke(this, "Graph", 0, std::move(answer));
            } else {
                answer();
            }
            return;
        }
        if (real_ != nullptr) {
            real_->graphGet(path, std::move(done));
        }
    }
    void appRequest(const std::string& message, const std::vector<std::string>& to,
                    std::function<void(const platform::AppRequestResult&)> done) override {
        if (real_ != nullptr) {
            real_->appRequest(message, to, std::move(done));
        }
    }
    void shareLink(const std::string& url, const std::string& title, const std::string& description,
                   std::function<void(const platform::ShareResult&)> done) override {
        ++shares;
        if (real_ == nullptr) {
            done(shareAnswer);
            return;
        }
        real_->shareLink(url, title, description, std::move(done));
    }

    std::map<std::string, platform::GraphResult> answers;
    std::vector<std::string> graphPaths;
    int initRequests = 0;
    int logins = 0;
    platform::ShareResult shareAnswer;
    int shares = 0;

private:
    std::unique_ptr<platform::SocialSdk> real_;
    platform::Scheduler* scheduler_ = nullptr;
};

}  // namespace ludo::test
