#pragma once
// The online manager's sign-in to the backend. The login screen's inputs and labels are objects
// of the login scene, reached by path at each use (account/LoginScreen.h): this part outlives
// that scene.

#include <map>
#include <string>
#include <string_view>

#include "online/OnlinePart.h"

namespace ludo {

namespace platform {
struct BackendError;
struct LoginResult;
}  // namespace platform

class SignIn : public OnlinePart {
public:
    explicit SignIn(TallyhubManager& manager) : OnlinePart(manager) {}

    void Login();
    void LoginWithEmailAccount();
    void RegisterNewAccountWithID();
    void resetPassword();
    void LoginWithFacebook();
    void LinkFacebookAccount();
    void CheckIfFirstTitleLogin(const std::string& id, bool fb);
    void setInitNewAccountData(bool fb);
    bool signInStarted() const { return signInStarted_; }
    void CloseCredentialsNotice();
    // Reads the player record once every account write of the login has been answered.
    void getPlayerDataRequest();
    // A sign-in that failed: back to the login canvas, the connection-lost dialog on top.
    void signInFailed();
    void showConnectionLost();

private:
    void readPlayerRecord();
    void updateDisplayNameToId();
    void afterGuestLogin(const platform::LoginResult& result);
    void afterEmailLogin(const platform::LoginResult& result, const std::string& email,
                         const std::string& password);
    void emailLoginRefused(const platform::BackendError& error, bool remembered);
    void afterRegistration(const platform::LoginResult& result, const std::string& email,
                           const std::string& password, const std::string& nickname);
    void afterFacebookLogin(const platform::LoginResult& result);
    void readStoredNameForFacebook();
    void afterLink();
    void socialSignInFailed();
    // After a lost connection: the next automatic login is scheduled, with its delay; false
    // when no recovery runs.
    bool retryLostSession();
    void signInAgain();
    void rememberCredentials(const std::string& email, const std::string& password);
    void storeLoggedType(std::string_view type);
    void showLoadingCanvas();
    // Account writes and reads of a login are counted; the player record is read once they have
    // all been answered, so it holds the new account's initial record.
    void beginAccountWork();
    void endAccountWork();
    void writeAccountChanges(const std::map<std::string, std::string>& changes);

    int accountWorkInFlight_ = 0;
    bool signInStarted_ = false;
    bool recordReadWaiting_ = false;
};

}  // namespace ludo
