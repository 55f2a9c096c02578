/*
 * Stands in for the real backend in tests of player data. A write is stored together with its two
 * callbacks and left open until the test calls one of them, so success, failure or no answer at
 * all can be chosen at any moment. The remaining operations only note their name and never call
 * back; a test can then assert that the list of names is empty.
 */
#pragma once
// A backend client that records user-data writes and lets the test decide their outcome.

#include <map>
#include <string>
#include <vector>

#include "platform/BackendClient.h"

namespace ludo::fakes {

class RecordingBackend final : public platform::BackendClient {
public:
    // One pending write. The test should call one of the two callbacks at most, as a real request
    // has a single outcome.
    struct Write {
        std::map<std::string, std::string> changes;
        platform::OnDone ok;
        platform::OnFailure fail;
    };
    // Kept in the order of the calls. Adding a write can move the elements, so reach them by index
    // each time and do not hold a reference across another update.
    std::vector<Write> writes;

    void updateUserData(const std::map<std::string, std::string>& changes, platform::OnDone ok,
                        platform::OnFailure fail) override {
        // The changes are copied because the caller's map may be gone when the test looks at them;
        // the callbacks are moved, as the parameters are not used again. Neither is called here,
        // so the caller always gets control back before any outcome.
        writes.push_back(Write{changes, std::move(ok), std::move(fail)});
    }

    // The title is really stored and handed back, so setting it does not count as an unexpected
    // call.
    void setTitleId(const std::string& titleId) override { title_ = titleId; }
    std::string titleId() const override { return title_; }
    // A constant id, available without any login.
    std::string playerId() const override { return "0123456789ABCDEF"; }

    // Not used by these tests: each records that it was called.
    void loginWithCustomId(const std::string&, bool, platform::OnSuccess<platform::LoginResult>,
                           platform::OnFailure) override {
        // Neither callback runs, so code waiting for this login stays waiting; the recorded name
        // is the only trace.
        unexpected("loginWithCustomId");
    }
    void loginWithEmail(const std::string&, const std::string&,
                        platform::OnSuccess<platform::LoginResult>, platform::OnFailure) override {
        unexpected("loginWithEmail");
    }
    void registerUser(const std::string&, const std::string&, const std::string&, bool,
                      platform::OnSuccess<platform::LoginResult>, platform::OnFailure) override {
        unexpected("registerUser");
    }
    void loginWithSocialToken(const std::string&, bool, platform::OnSuccess<platform::LoginResult>,
                              platform::OnFailure) override {
        unexpected("loginWithSocialToken");
    }
    void linkSocialAccount(const std::string&, bool, platform::OnDone,
                           platform::OnFailure) override {
        unexpected("linkSocialAccount");
    }
    void sendAccountRecoveryEmail(const std::string&, platform::OnDone,
                                  platform::OnFailure) override {
        unexpected("sendAccountRecoveryEmail");
    }
    void updateDisplayName(const std::string&, platform::OnDone, platform::OnFailure) override {
        unexpected("updateDisplayName");
    }
    void getUserData(const std::string&, platform::OnSuccess<platform::UserData>,
                     platform::OnFailure) override {
        unexpected("getUserData");
    }
    void getFriendsList(bool, platform::OnSuccess<std::vector<platform::FriendInfo>>,
                        platform::OnFailure) override {
        unexpected("getFriendsList");
    }
    void addFriend(const std::string&, platform::OnDone, platform::OnFailure) override {
        unexpected("addFriend");
    }
    void removeFriend(const std::string&, platform::OnDone, platform::OnFailure) override {
        unexpected("removeFriend");
    }
    void declineFriend(const std::string&, platform::OnDone, platform::OnFailure) override {
        unexpected("declineFriend");
    }
    void getRealtimeToken(const std::string&, platform::OnSuccess<std::string>,
                          platform::OnFailure) override {
        unexpected("getRealtimeToken");
    }

    // Public so that a fixture can check it at the end of a test. A name appears once for each
    // call, in call order.
    std::vector<std::string> unexpectedCalls;

private:
    // Records and returns without throwing, so the code under test runs on and the failure shows
    // up only where the list is checked.
    void unexpected(const char* what) { unexpectedCalls.emplace_back(what); }
    std::string title_;
};

}  // namespace ludo::fakes
