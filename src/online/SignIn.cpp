// Sign-in to the backend: guest, e-mail and social-network logins, registration, linking,
// password recovery, the first-login record and the read of the player record.

#include "online/SignIn.h"
#include "account/EmailAddressRule.h"
#include "account/FacebookManager.h"
#include "account/LoginScreen.h"
#include "account/RememberedCredentials.h"
#include "online/ConnectionLostController.h"
#include "account/SessionRecovery.h"
#include "online/TallyhubManager.h"
#include "platform/App.h"
#include "state/GameManager.h"
#include "state/LocalPreferences.h"
#include "state/MyPlayerData.h"
#include "state/StaticStrings.h"
#include "state/Wallet.h"

namespace ludo {

namespace {

// Compared with characters, not bytes: a password of three two-byte letters is six bytes long but
// is still refused.
constexpr std::size_t kMinPasswordLength = 6;
constexpr const char* kSignInAgain = "SignInAgain";
// Only marked for translation here; rememberCredentials() translates it when the notice is shown.
constexpr std::string_view kCredentialsNoticeText = platform::translatable(
    "Core",
    "Your password could not be saved securely on this device, so you will be asked for it next "
    "time.");

const std::string kPlayerName(MyPlayerData::PlayerName);
const std::string kLoggedType(MyPlayerData::LoggedTypeKey);
const std::string kTitleFirstLogin(MyPlayerData::TitleFirstLoginKey);
const std::string kAvatarIndex(MyPlayerData::AvatarIndexKey);
const std::string kFbAvatar(MyPlayerData::FacebookAvatarIndex);

// Shown once per run of the game when the credential store fails.
struct CredentialsNoticeState {
    // Kept in the app's state, so a later failure in the same run finds it set and shows nothing.
    bool shown = false;
};

// Builds a random version 4 GUID in the 8-4-4-4-12 layout: the dashes follow the digits at indexes
// 7, 11, 15 and 19. Index 12 is fixed to 4, and index 16 is folded into 8 to b: a drawn 13 gives 8
// + 13 % 4 = 9. The upper bound of range() is exclusive, so digit stays inside the 16 characters
// of kHex.
std::string newGuid(platform::Random& random) {
    static constexpr std::string_view kHex = "0123456789abcdef";
    std::string guid;
    for (int i = 0; i < 32; ++i) {
        int digit = random.range(0, 16);
        if (i == 12) {
            digit = 4;  // version 4: random
        } else if (i == 16) {
            digit = 8 + (digit % 4);  // the RFC 4122 variant
        }
        guid += kHex[static_cast<std::size_t>(digit)];
        if (i == 7 || i == 11 || i == 15 || i == 19) {
            guid += '-';
        }
    }
    return guid;
}

// "Guest" and six digits from 0 to 8.
std::string newGuestName(platform::Random& random) {
    std::string name = "Guest";
    for (int i = 0; i < 6; ++i) {
        name += static_cast<char>('0' + random.range(0, 9));
    }
    return name;
}

// Flattens the per-field errors into one line for the log. An entry Email with "bad" and "taken",
// followed by Password with "short", gives "Email: bad taken; Password: short". The separator is
// added only when text already holds something, and an error without details gives an empty
// string.
std::string detailsText(const platform::BackendError& error) {
    std::string text;
    for (const auto& [key, values] : error.details) {
        text += (text.empty() ? "" : "; ") + key + ":";
        for (const auto& value : values) {
            text += " " + value;
        }
    }
    return text;
}

// Counts code points by skipping UTF-8 continuation bytes, whose top two bits are 10. For "é", the
// bytes C3 A9, C3 masks to C0 and counts while A9 masks to 80 and does not, so the result is 1.
// The cast keeps the mask independent of whether char is signed.
std::size_t characterCount(std::string_view utf8) {
    std::size_t count = 0;
    for (char c : utf8) {
        count += (static_cast<unsigned char>(c) & 0xC0U) != 0x80U ? 1 : 0;
    }
    return count;
}

// A refusal of the address and password themselves, as opposed to the service being unreachable.
bool refusesCredentials(const platform::BackendError& error) {
    // Every other code counts as a failure of the service, which lets emailLoginRefused() retry a
    // lost session and keep the remembered login.
    return error.codeName == "InvalidEmailOrPassword" || error.codeName == "AccountNotFound";
}

}  // namespace

// --- guest

void SignIn::Login() {
    platform::Preferences& prefs = app().preferences();
    std::string customId = prefs.getString(LocalPreferences::UniqueIdentifier);
    // The id is what ties this device to its guest account, so it is created once and saved before
    // the request goes out. If the game ends before the answer arrives, the next start still signs
    // in with the same id instead of making another account.
    if (customId.empty()) {
        customId = newGuid(app().random());
        prefs.setString(LocalPreferences::UniqueIdentifier, customId);
        prefs.save();
    }
    platform::BackendClient* client = backend();
    if (client == nullptr) {
        log("Error logging in player with custom ID:no backend client");
        signInFailed();
        return;
    }
    // Disabled while the request runs, so that a second tap cannot start a parallel login. The
    // missing-backend path above returns before this point.
    LoginScreen::setLoginButtonsInteractable(app(), false);
    signInStarted_ = true;
    client->loginWithCustomId(customId, true,
                              guard([this](const platform::LoginResult& r) { afterGuestLogin(r); }),
                              guard([this](const platform::BackendError& error) {
                                  log("Error logging in player with custom ID:" + error.message);
                                  signInFailed();
                              }));
}

// The player id is stored first because updateDisplayNameToId() reads it from the manager. A new
// account gets the initial record and a generated name; an existing one keeps its name and is only
// checked for a first login. GetRoomlinkToken() comes last: by then the writes and the check are
// counted, so getPlayerDataRequest() waits for those still unanswered.
void SignIn::afterGuestLogin(const platform::LoginResult& result) {
    manager().TallyhubId = result.playerId;
    std::map<std::string, std::string> changes;
    if (result.newlyCreated) {
        // Sent before the changes below, so the generated name follows the initial record rather
        // than being followed by it.
        setInitNewAccountData(false);
        changes[kPlayerName] = newGuestName(app().random());
    } else {
        CheckIfFirstTitleLogin(result.playerId, false);
    }
    changes[kLoggedType] = std::string(LocalPreferences::LoggedTypeGuest);
    updateDisplayNameToId();
    writeAccountChanges(changes);
    storeLoggedType(LocalPreferences::LoggedTypeGuest);
    SessionRecovery::keep(app(), LocalPreferences::LoggedTypeGuest);
    showLoadingCanvas();
    manager().GetRoomlinkToken();
}

// --- e-mail

void SignIn::RegisterNewAccountWithID() {
    platform::App& a = app();
    const std::string email = LoginScreen::text(a, LoginScreen::regiterEmail);
    const std::string password = LoginScreen::text(a, LoginScreen::registerPassword);
    const std::string nickname = LoginScreen::text(a, LoginScreen::registerNickname);
    // Hides the message of an earlier attempt, so that it does not stand beside the new one while
    // the request runs.
    LoginScreen::setActive(a, LoginScreen::registerInvalidInput, false);
    // All three inputs are checked before anything is sent, and one shared message covers them
    // all. A nickname of a single character is enough.
    const bool valid = MatchesEmailAddressRule(email) &&
                       characterCount(password) >= kMinPasswordLength &&
                       characterCount(nickname) >= 1;
    if (!valid) {
        LoginScreen::setText(a, LoginScreen::registerInvalidInput,
                             translate("Core", "Invalid input specified"));
        LoginScreen::setActive(a, LoginScreen::registerInvalidInput, true);
        return;
    }
    platform::BackendClient* client = backend();
    if (client == nullptr) {
        LoginScreen::setText(a, LoginScreen::registerInvalidInput,
                             translate("Core", "The service is unavailable"));
        LoginScreen::setActive(a, LoginScreen::registerInvalidInput, true);
        return;
    }
    signInStarted_ = true;
    // The inputs are captured by value, so the answer stores exactly what was sent, even if the
    // player edits the fields or the scene goes away in the meantime.
    client->registerUser(email, password, "", false,
                         guard([this, email, password, nickname](const platform::LoginResult& r) {
                             afterRegistration(r, email, password, nickname);
                         }),
                         guard([this](const platform::BackendError& error) {
                             // The server's message, through the translations too.
                             LoginScreen::setText(app(), LoginScreen::registerInvalidInput,
                                                  translate("Core", error.message));
                             LoginScreen::setActive(app(), LoginScreen::registerInvalidInput, true);
                             log("Error registering new account with email: " + error.message +
                                 "\n" + detailsText(error));
                         }));
}

// Runs once the backend has accepted the new account. The logged type is stored before
// rememberCredentials(), because a credential store that fails makes that method delete the type
// again; in the other order the deletion could be undone. The initial record is written before the
// nickname, so the chosen name is the later write.
void SignIn::afterRegistration(const platform::LoginResult& result, const std::string& email,
                               const std::string& password, const std::string& nickname) {
    manager().TallyhubId = result.playerId;
    LoginScreen::setActive(app(), LoginScreen::idRegisterDialog, false);
    storeLoggedType(LocalPreferences::LoggedTypeEmail);
    rememberCredentials(email, password);
    SessionRecovery::keep(app(), LocalPreferences::LoggedTypeEmail, {{email, password}});
    gm().nameMy = nickname;
    setInitNewAccountData(false);
    updateDisplayNameToId();
    writeAccountChanges(
        {{kLoggedType, std::string(LocalPreferences::LoggedTypeEmail)}, {kPlayerName, nickname}});
    showLoadingCanvas();
    manager().GetRoomlinkToken();
}

// Picks the login in three steps: the remembered credentials, then those the recovering session
// still holds, then the dialog's inputs. The store answers through a callback, so the inputs and
// the backend are read only when that answer arrives.
void SignIn::LoginWithEmailAccount() {
    LoginScreen::setActive(app(), LoginScreen::loginInvalidEmailorPassword, false);
    RememberedCredentials::read(
        app(), guard([this](std::optional<RememberedCredentials::EmailLogin> kept) {
            if (!kept) {
                // A lost session whose password the store could not keep signs in with the one
                // this run still holds.
                kept = SessionRecovery::emailLogin(app());
            }
            // Taken after the fallback, so a login held by the session counts as remembered too.
            // emailLoginRefused() uses the flag to tell a stored login from a typed one.
            const bool remembered = kept.has_value();
            const RememberedCredentials::EmailLogin login =
                remembered ? *kept
                           : RememberedCredentials::EmailLogin{
                                 LoginScreen::text(app(), LoginScreen::loginEmail),
                                 LoginScreen::text(app(), LoginScreen::loginPassword)};
            platform::BackendClient* client = backend();
            if (client == nullptr) {
                // Passes through the common failure path with a code that is not a refusal of
                // credentials, so a lost session can still be retried and nothing stored is
                // forgotten.
                emailLoginRefused(
                    {std::string(platform::translatable("Core", "The service is unavailable")),
                     0,
                     "ServiceUnavailable",
                     {}},
                    false);
                return;
            }
            client->loginWithEmail(login.email, login.password,
                                   guard([this, login](const platform::LoginResult& r) {
                                       afterEmailLogin(r, login.email, login.password);
                                   }),
                                   guard([this, remembered](const platform::BackendError& error) {
                                       emailLoginRefused(error, remembered);
                                   }));
        }));
}

// Separates two kinds of failure. If the service failed during recovery, another try is scheduled
// and the dialog stays closed. If the credentials were refused, retrying cannot help, so recovery
// ends and the e-mail dialog opens with the error. A mistyped password arrives with remembered
// false and therefore leaves the store and the logged type untouched.
void SignIn::emailLoginRefused(const platform::BackendError& error, bool remembered) {
    platform::App& a = app();
    log("Error logging in player with custom ID: " + error.message);
    if (!refusesCredentials(error) && retryLostSession()) {
        return;
    }
    SessionRecovery::end(a);
    if (remembered && refusesCredentials(error)) {
        // The remembered login no longer works (the password changed): forget it, or every start
        // would try it again and the dialog's inputs would never be used.
        RememberedCredentials::forget(a);
        // Removed together with the credentials, since a stored e-mail type without a password has
        // nothing to sign in with.
        a.preferences().deleteKey(LocalPreferences::LoggedType);
        a.preferences().save();
    }
    // The e-mail dialog carries the error label: an automatic login that failed opens it.
    LoginScreen::setActive(a, LoginScreen::splashCanvas, false);
    LoginScreen::setActive(a, LoginScreen::loginCanvas, false);
    LoginScreen::setActive(a, LoginScreen::idLoginDialog, true);
    LoginScreen::setLoginButtonsInteractable(a, true);
    LoginScreen::setText(a, LoginScreen::loginInvalidEmailorPassword,
                         translate("Core", error.message));
    LoginScreen::setActive(a, LoginScreen::loginInvalidEmailorPassword, true);
}

// Follows the order of afterRegistration(): player id, logged type, then credentials, whose
// failure may delete the type. Unlike a registration, the name is not known here and has to be
// read from the server.
void SignIn::afterEmailLogin(const platform::LoginResult& result, const std::string& email,
                             const std::string& password) {
    manager().TallyhubId = result.playerId;
    LoginScreen::setActive(app(), LoginScreen::idLoginDialog, false);
    storeLoggedType(LocalPreferences::LoggedTypeEmail);
    rememberCredentials(email, password);
    SessionRecovery::keep(app(), LocalPreferences::LoggedTypeEmail, {{email, password}});
    if (result.newlyCreated) {
        setInitNewAccountData(false);
    } else {
        CheckIfFirstTitleLogin(result.playerId, false);
    }
    // Counted as account work on its own, next to the first-login check, because the two reads can
    // be answered in either order. Without a backend the read is skipped and nothing is counted.
    if (platform::BackendClient* client = backend()) {
        beginAccountWork();
        client->getUserData(
            result.playerId, guard([this](const platform::UserData& data) {
                if (auto it = data.find(kPlayerName); it != data.end()) {
                    gm().nameMy = it->second.value;
                } else {
                    // The server holds no name yet, so the current one or a new guest name is
                    // written. This write is counted before endAccountWork() below, so the count
                    // cannot reach zero between the two.
                    writeAccountChanges(
                        {{kPlayerName, gm().nameMy.value_or(newGuestName(app().random()))}});
                }
                endAccountWork();
            }),
            guard([this](const platform::BackendError& error) {
                log("Data updated error " + error.message);
                endAccountWork();
            }));
    }
    showLoadingCanvas();
    manager().GetRoomlinkToken();
}

void SignIn::resetPassword() {
    platform::App& a = app();
    LoginScreen::setActive(a, LoginScreen::resetPasswordInformationText, false);
    // Copied by value into both callbacks below, because the local object is gone when the answer
    // arrives. It reaches the label by path again at that time.
    const auto show = [this](std::string_view text) {
        LoginScreen::setText(app(), LoginScreen::resetPasswordInformationText,
                             translate("Core", text));
        LoginScreen::setActive(app(), LoginScreen::resetPasswordInformationText, true);
    };
    platform::BackendClient* client = backend();
    if (client == nullptr) {
        show(platform::translatable("Core", "Account with specified email doesn't exist"));
        return;
    }
    client->sendAccountRecoveryEmail(
        LoginScreen::text(a, LoginScreen::resetPasswordEmail), guard([show] {
            show(platform::translatable("Core", "Email sent to your address. Check your inbox"));
        }),
        guard([show](const platform::BackendError&) {
            show(platform::translatable("Core", "Account with specified email doesn't exist"));
        }));
}

// --- social network

void SignIn::LoginWithFacebook() {
    const auto* sdk = app().services().social.get();
    const auto token = sdk == nullptr ? std::nullopt : sdk->currentAccessToken();
    platform::BackendClient* client = backend();
    // Both a token and a backend are needed. If both are missing, the log names the token, which
    // is tested first.
    if (!token || client == nullptr) {
        log(std::string("Error logging in player with custom ID: ") +
            (token ? "no backend client" : "no social-network access token"));
        socialSignInFailed();
        return;
    }
    // Set only once a request is really going out; the early return above leaves it unchanged.
    signInStarted_ = true;
    client->loginWithSocialToken(
        token->token, true,
        guard([this](const platform::LoginResult& r) { afterFacebookLogin(r); }),
        guard([this](const platform::BackendError& error) {
            log("Error logging in player with custom ID: " + error.message + "\n" +
                detailsText(error));
            socialSignInFailed();
        }));
}

// Differs from the other logins in the name: a new account takes the profile name, while an
// existing one keeps the name stored on the server. That is why kPlayerName enters changes only
// for a new account; for an existing one it would overwrite a name changed in the game.
void SignIn::afterFacebookLogin(const platform::LoginResult& result) {
    manager().TallyhubId = result.playerId;
    SessionRecovery::keep(app(), LocalPreferences::LoggedTypeFacebook);
    GameManager& g = gm();
    if (result.newlyCreated) {
        setInitNewAccountData(true);
        // A separate write after the initial record, so that the social-network avatar is the
        // later value for this key.
        writeAccountChanges({{kAvatarIndex, kFbAvatar}});
    } else {
        CheckIfFirstTitleLogin(result.playerId, true);
    }
    updateDisplayNameToId();
    std::map<std::string, std::string> changes{
        {kLoggedType, std::string(LocalPreferences::LoggedTypeFacebook)},
        {std::string(MyPlayerData::FacebookIDKey), g.facebookIDMy.value_or("")}};
    if (result.newlyCreated) {
        if (!g.nameMy) {
            g.nameMy = newGuestName(app().random());  // the profile name has not arrived
        }
        changes[kPlayerName] = *g.nameMy;
    } else {
        readStoredNameForFacebook();
    }
    // Sent only when a picture address is known, so an absent one does not overwrite the stored
    // address with an empty text.
    if (g.avatarMyUrl) {
        changes[std::string(MyPlayerData::PlayerAvatarUrlKey)] = *g.avatarMyUrl;
    }
    writeAccountChanges(changes);
    manager().GetRoomlinkToken();
}

// Reads the stored name of an existing account. If there is none, the profile name or a new guest
// name is written along with the social-network avatar. Both callbacks end the work begun here;
// otherwise a waiting record read would never start.
void SignIn::readStoredNameForFacebook() {
    platform::BackendClient* client = backend();
    if (client == nullptr || !manager().TallyhubId) {
        return;
    }
    beginAccountWork();
    client->getUserData(*manager().TallyhubId, guard([this](const platform::UserData& data) {
        GameManager& g = gm();
        if (auto it = data.find(kPlayerName); it != data.end()) {
            // A name changed in the game wins over the profile name.
            g.nameMy = it->second.value;
        } else {
            writeAccountChanges({{kPlayerName, g.nameMy.value_or(newGuestName(app().random()))},
                                 {kAvatarIndex, kFbAvatar}});
        }
        endAccountWork();
    }),
                        guard([this](const platform::BackendError& error) {
                            log("Data updated error " + error.message);
                            endAccountWork();
                        }));
}

// Adds the social-network login to the account already signed in, so the player id stays as it is.
// On failure nothing is written and the connection-lost dialog opens.
void SignIn::LinkFacebookAccount() {
    const auto* sdk = app().services().social.get();
    const auto token = sdk == nullptr ? std::nullopt : sdk->currentAccessToken();
    platform::BackendClient* client = backend();
    if (!token || client == nullptr) {
        log(std::string("Error linking facebook account: ") +
            (token ? "no backend client" : "no social-network access token"));
        showConnectionLost();
        return;
    }
    client->linkSocialAccount(
        token->token, true, guard([this] { afterLink(); }),
        guard([this](const platform::BackendError& error) {
            log("Error linking facebook account: " + error.message + "\n" + detailsText(error));
            showConnectionLost();
        }));
}

// Recovery switches to the social-network login first, even when no player record is loaded. The
// rest needs the record: it refreshes the menu's picture and name, stores the link and claims the
// bonus. The menu objects may be null.
void SignIn::afterLink() {
    SessionRecovery::keep(app(), LocalPreferences::LoggedTypeFacebook);
    GameManager& g = gm();
    MyPlayerData* data = g.myPlayerData.get();
    if (data == nullptr) {
        log("No player record: the link bonus is not written");
        return;
    }
    if (g.menuAvatarImage != nullptr) {
        g.menuAvatarImage->setPicture(g.facebookAvatar);
    }
    if (g.menuNameText != nullptr) {
        g.menuNameText->setText(g.nameMy.value_or(""));
    }
    // Goes directly to the record and is not counted as account work, so a waiting record read
    // does not wait for it. Without a profile name the record's own name is sent back, which
    // leaves it unchanged.
    data->UpdateUserData({
        {kLoggedType, std::string(LocalPreferences::LoggedTypeFacebook)},
        {std::string(MyPlayerData::FacebookIDKey), g.facebookIDMy.value_or("")},
        {std::string(MyPlayerData::PlayerAvatarUrlKey), g.avatarMyUrl.value_or("")},
        {kPlayerName, g.nameMy.value_or(data->GetPlayerName())},
        {kAvatarIndex, kFbAvatar},
    });
    // The link bonus is the server's to pay, once per account.
    Wallet(app()).claimReward("social-link", "", nullptr);
    if (g.FacebookLinkButton != nullptr) {
        g.FacebookLinkButton->setActive(false);
    }
}

// --- the record

void SignIn::CheckIfFirstTitleLogin(const std::string& id, bool fb) {
    // Looks for the first-login key in the stored data and writes the initial record when it is
    // absent. With only this check in flight the count goes from 1 to 2 when that write begins,
    // back to 1 when one of them ends and to 0 after both. Ending the check before starting the
    // write would let the record be read without its initial data.
    platform::BackendClient* client = backend();
    if (client == nullptr) {
        return;
    }
    beginAccountWork();
    client->getUserData(id, guard([this, fb](const platform::UserData& data) {
                            if (data.find(kTitleFirstLogin) == data.end()) {
                                log("First login for this title. Set initial data");
                                setInitNewAccountData(fb);
                            }
                            endAccountWork();
                        }),
                        guard([this](const platform::BackendError& error) {
                            log("Data updated error " + error.message);
                            endAccountWork();
                        }));
}

void SignIn::setInitNewAccountData(bool fb) {
    const MyPlayerData::OrderedChanges initial = MyPlayerData::InitialUserData(fb);
    // The map sorts the entries by key and keeps the first of any duplicates, so the order of the
    // initial changes does not survive.
    writeAccountChanges(std::map<std::string, std::string>(initial.begin(), initial.end()));
}

void SignIn::writeAccountChanges(const std::map<std::string, std::string>& changes) {
    GameManager& g = gm();
    if (!g.myPlayerData) {
        // An empty record is enough to send writes during a login; readPlayerRecord() later
        // replaces it with one built from the server's data.
        g.myPlayerData = std::make_shared<MyPlayerData>();
    }
    beginAccountWork();
    // The result is ignored: a failed write also ends its work, so that it cannot hold up the
    // record read.
    g.myPlayerData->UpdateUserData(changes, guard([this](bool) { endAccountWork(); }));
}

// Call this before sending the request, as the answer might come at once. Each call needs exactly
// one endAccountWork(), on success and on failure alike.
void SignIn::beginAccountWork() {
    ++accountWorkInFlight_;
}

void SignIn::endAccountWork() {
    if (accountWorkInFlight_ > 0) {
        --accountWorkInFlight_;
    }
    // The last answer starts the waiting read. The flag is cleared first, so one request leads to
    // one read even if more account work ends later.
    if (accountWorkInFlight_ == 0 && recordReadWaiting_) {
        recordReadWaiting_ = false;
        readPlayerRecord();
    }
}

// Needs the player id, so the logins store that first. The update is not counted as account work,
// and a failure is only logged.
void SignIn::updateDisplayNameToId() {
    platform::BackendClient* client = backend();
    if (client == nullptr || !manager().TallyhubId) {
        return;
    }
    client->updateDisplayName(
        *manager().TallyhubId, guard([this] { log("Title Display name updated successfully"); }),
        guard([this](const platform::BackendError& error) {
            log("Title Display name updated error: " + std::to_string(error.code));
        }));
}

// --- the login screen's state

void SignIn::storeLoggedType(std::string_view type) {
    platform::Preferences& prefs = app().preferences();
    prefs.setString(LocalPreferences::LoggedType, type);
    prefs.save();
}

void SignIn::showLoadingCanvas() {
    LoginScreen::showLoadingCanvas(app());
}

// During recovery a failure only schedules the next try and the loading canvas stays. Otherwise
// the login canvas returns first, so that the dialog lies on top of it.
void SignIn::signInFailed() {
    if (retryLostSession()) {
        return;
    }
    LoginScreen::backToLoginCanvas(app());
    showConnectionLost();
}

void SignIn::socialSignInFailed() {
    // The social-network login counts as started until it ends: without this the buttons would
    // do nothing (the guest button) or start a match (the social one) for a player not signed in.
    if (FacebookManager* facebook = gm().facebookManager) {
        facebook->LoggedIn = false;
    }
    signInFailed();
}

// Keeps the recovery loop going: after the delay signInAgain() starts a login, and a failure of it
// comes back here to schedule the next. Callers must stop when this returns true, or they would
// bring up the login screen or dialog over the recovery window. The loop stops once
// SessionRecovery is no longer active.
bool SignIn::retryLostSession() {
    platform::App& a = app();
    if (!SessionRecovery::active(a)) {
        return false;
    }
    const double delay = SessionRecovery::nextDelay(a);
    log("Signing in again in " + std::to_string(delay) + " s");
    // Nothing is being sent during the wait, so signInStarted() answers false until a login sets
    // the flag again.
    signInStarted_ = false;
    // The splash stays behind the window: the automatic login is not over.
    LoginScreen::showLoadingCanvas(a);
    SessionRecovery::show(a, SessionRecovery::ServerUnreachableText);
    Invoke(kSignInAgain, delay, [this] { signInAgain(); });
    return true;
}

// Guest and e-mail sessions also come back through the social-network manager. Without it the loop
// stops here, since no further try is scheduled.
void SignIn::signInAgain() {
    if (FacebookManager* facebook = gm().facebookManager) {
        facebook->initSession();
    } else {
        log("No social-network manager: cannot sign in again");
    }
}

void SignIn::showConnectionLost() {
    // Also asked here because callers such as readPlayerRecord() arrive without passing through
    // signInFailed().
    if (retryLostSession()) {
        return;  // a lost session keeps trying until it is back
    }
    if (ConnectionLostController* dialog = gm().connectionLost) {
        dialog->showDialog();
    } else {
        log("Connection-lost dialog missing");
    }
}

void SignIn::rememberCredentials(const std::string& email, const std::string& password) {
    RememberedCredentials::remember(
        app(), {email, password}, guard([this](bool ok) {
            if (ok) {
                return;
            }
            log("Credential store refused the e-mail login: it is not remembered");
            // Without the password an automatic login could only fail: the next start asks.
            platform::Preferences& prefs = app().preferences();
            // The store answers later, and another kind of login may have been stored by then;
            // only an e-mail type is removed.
            if (prefs.getString(LocalPreferences::LoggedType) ==
                LocalPreferences::LoggedTypeEmail) {
                prefs.deleteKey(LocalPreferences::LoggedType);
                prefs.save();
            }
            auto& notice = app().state<CredentialsNoticeState>();
            if (notice.shown) {
                return;
            }
            // Set before the panel is looked up, so the notice counts as shown even if the scene
            // has no such object.
            notice.shown = true;
            if (platform::UiObject* text =
                    engine().find(object().path() + "/credentialsNotice/message")) {
                text->setText(translate("Core", kCredentialsNoticeText));
            }
            if (platform::UiObject* panel = engine().find(object().path() + "/credentialsNotice")) {
                panel->setActive(true);
            }
        }));
}

void SignIn::CloseCredentialsNotice() {
    if (platform::UiObject* panel = engine().find(object().path() + "/credentialsNotice")) {
        panel->setActive(false);
    }
}

// --- the player record, read once the account work is answered

void SignIn::getPlayerDataRequest() {
    // The read waits for outstanding writes, or it could fetch a record without the new account's
    // initial data. The flag is not a counter: several requests during the wait lead to a single
    // read.
    if (accountWorkInFlight_ > 0) {
        recordReadWaiting_ = true;
        return;
    }
    readPlayerRecord();
}

void SignIn::readPlayerRecord() {
    platform::BackendClient* client = backend();
    if (client == nullptr || !manager().TallyhubId) {
        log("Data updated error no signed-in player");
        showConnectionLost();
        return;
    }
    client->getUserData(*manager().TallyhubId, guard([this](const platform::UserData& data) {
        // The new record replaces the one used for the login's writes, and must be in place before
        // the menu starts loading.
        gm().myPlayerData = std::make_shared<MyPlayerData>(data, true);
        manager().startMenuLoader();
    }),
                        guard([this](const platform::BackendError& error) {
                            log("Data updated error " + error.message);
                            // Without the record the menu cannot open: say so rather than keep the
                            // splash.
                            showConnectionLost();
                        }));
}

}  // namespace ludo
