/*
 * Walks the e-mail account dialogs on simulated phones: registration, login, password recovery and
 * closing. Phones in one test share the fixture's backend, so an account registered on one can be
 * used or refused on the next, while each phone has its own preferences and credential store.
 * Input is typed and buttons are clicked by object path; the tests then wait for the menu or for
 * an error label. Several also check what is kept on the device, because that decides whether the
 * next start signs in by itself.
 */
#include "SignInFixture.h"
#include "account/LoginScreen.h"

namespace ludo::test {
namespace {

namespace screen = LoginScreen;

class EmailLoginTest : public SignInFixture {
protected:
    // Opens the registration dialog by way of the login dialog and fills it in without sending.
    // The phone has to be showing the login canvas when this is called.
    void fillRegistration(SignInPhone& p, const std::string& email, const std::string& password,
                          const std::string& nickname) {
        p.click("FacebookManager/IDLoginButtonPressed");
        p.click("FacebookManager/showRegisterDialog");
        p.type(screen::regiterEmail, email);
        p.type(screen::registerPassword, password);
        p.type(screen::registerNickname, nickname);
    }
    // Returns right after the register button is pressed, with the answer still outstanding.
    // Callers wait for the menu or for the error label before checking results.
    SignInPhone& registered(const std::string& email, const std::string& password,
                            const std::string& nickname, PhoneOptions options = {}) {
        SignInPhone& p = phone(std::move(options));
        fillRegistration(p, email, password, nickname);
        p.click("TallyhubManager/RegisterNewAccountWithID");
        return p;
    }
};

// One set of registration inputs that the phone itself must turn down; the expected message is the
// same for each, so it is not part of the row.
struct RefusedInput {
    const char* email;
    const char* password;
    const char* nickname;
};

// The fixture already brings the googletest base class, so only the parameter interface is added
// here.
class RegistrationRefusalTest : public EmailLoginTest,
                                public ::testing::WithParamInterface<RefusedInput> {};

TEST_P(RegistrationRefusalTest, ShowsInvalidInputAndSendsNothing) {
    SignInPhone& p = phone();
    const RefusedInput& in = GetParam();
    fillRegistration(p, in.email, in.password, in.nickname);
    EXPECT_TRUE(p.active(screen::idRegisterDialog));
    p.click("TallyhubManager/RegisterNewAccountWithID");
    // Checked without waiting, since the refusal comes from the phone and not from an answer.
    EXPECT_TRUE(p.active(screen::registerInvalidInput));
    EXPECT_EQ(p.text(screen::registerInvalidInput), "Invalid input specified");
    // Gives a wrongly sent request time to arrive, without which the count of 0 would prove
    // little.
    settle();
    EXPECT_EQ(backendCalls("/api/v1/register"), 0);
    EXPECT_EQ(p.scene(), "LoginSplash");
}

// Each row breaks one rule and is otherwise valid: a capital first letter, two dots in a row, a
// dot before the at sign, a final label of one character, a password of five characters and an
// empty nickname.
INSTANTIATE_TEST_SUITE_P(Inputs, RegistrationRefusalTest,
                         ::testing::Values(RefusedInput{"Anna@example.org", "secret1", "Anna"},
                                           RefusedInput{"an..na@example.org", "secret1", "Anna"},
                                           RefusedInput{"anna.@example.org", "secret1", "Anna"},
                                           RefusedInput{"anna@example.c", "secret1", "Anna"},
                                           RefusedInput{"anna@example.org", "12345", "Anna"},
                                           RefusedInput{"anna@example.org", "secret1", ""}));

TEST_F(EmailLoginTest, RegistrationSignsInAndRemembersTheLoginOnlyInTheCredentialStore) {
    SignInPhone& p = registered("anna@example.org", "secret1", "Anna");
    ASSERT_TRUE(reachesMenu(p));
    EXPECT_EQ(backendCalls("/api/v1/register"), 1);
    EXPECT_EQ(p.record("PlayerName"), "Anna");
    EXPECT_EQ(p.record("LoggedType"), "EmailAccount");
    EXPECT_EQ(p.record("Coins"), "5000");
    EXPECT_EQ(p.record("TitleFirstLogin"), "1");
    EXPECT_FALSE(p.active(screen::idRegisterDialog));
    EXPECT_EQ(p.engine->preferences().getString(LocalPreferences::LoggedType), "EmailAccount");
    // The preferences hold only the kind of login; the address and password must appear in the
    // credential store alone.
    EXPECT_FALSE(p.engine->preferences().has(LocalPreferences::Password));
    EXPECT_FALSE(p.engine->preferences().has(LocalPreferences::EmailAccount));
    EXPECT_EQ(p.credentials->values.at("email_account"), "anna@example.org");
    EXPECT_EQ(p.credentials->values.at("password"), "secret1");
    // The backend's display name is the player id, while the chosen nickname is kept in the record
    // as "PlayerName".
    EXPECT_EQ(displayNameOf(*p.tallyhub()->TallyhubId), *p.tallyhub()->TallyhubId);

    // The next start signs in with the remembered login, to the same account.
    SignInPhone& again = phone(sameDevice(p));
    EXPECT_TRUE(again.active(screen::splashCanvas));
    ASSERT_TRUE(reachesMenu(again));
    EXPECT_EQ(again.tallyhub()->TallyhubId, p.tallyhub()->TallyhubId);
    EXPECT_EQ(again.gm().nameMy, "Anna");
    // Still one registration, so the second start logged in to the account instead of creating it
    // again.
    EXPECT_EQ(backendCalls("/api/v1/register"), 1);
}

TEST_F(EmailLoginTest, ARefusalByTheBackendShowsItsMessage) {
    SignInPhone& first = registered("anna@example.org", "secret1", "Anna");
    ASSERT_TRUE(reachesMenu(first));

    // The address is taken but well formed, and the password is long enough, so the phone's own
    // check passes and the backend has to refuse.
    SignInPhone& p = registered("anna@example.org", "secret2", "Other");
    ASSERT_TRUE(until([&] { return p.active(screen::registerInvalidInput); }));
    const std::string message = p.text(screen::registerInvalidInput);
    EXPECT_FALSE(message.empty());
    // Tells the backend's message apart from the text of the phone's own input check.
    EXPECT_NE(message, "Invalid input specified");
    EXPECT_TRUE(p.logged("Error registering new account with email: " + message));
    EXPECT_EQ(p.scene(), "LoginSplash");
    // A refused registration must leave no login kind behind, or the next start would try an
    // automatic login.
    EXPECT_FALSE(p.engine->preferences().has(LocalPreferences::LoggedType));
}

TEST_F(EmailLoginTest, TheLoginDialogSignsInAndARefusedOneShowsTheErrorLabel) {
    // Registering on a separate phone leaves the one below with an empty credential store.
    ASSERT_TRUE(reachesMenu(registered("anna@example.org", "secret1", "Anna")));

    SignInPhone& p = phone();
    p.click("FacebookManager/IDLoginButtonPressed");
    EXPECT_FALSE(p.active(screen::loginCanvas));
    p.type(screen::loginEmail, "anna@example.org");
    p.type(screen::loginPassword, "wrong-password");
    p.click("TallyhubManager/LoginWithEmailAccount");
    ASSERT_TRUE(until([&] { return p.active(screen::loginInvalidEmailorPassword); }));
    EXPECT_TRUE(p.active(screen::idLoginDialog));
    EXPECT_TRUE(p.logged("Error logging in player with custom ID: "));
    // Credentials are stored only after a login succeeds, so the wrong password is not remembered.
    EXPECT_TRUE(p.credentials->values.empty());

    p.type(screen::loginPassword, "secret1");
    p.click("TallyhubManager/LoginWithEmailAccount");
    // The old error label goes away at the press itself, before the new answer arrives.
    EXPECT_FALSE(p.active(screen::loginInvalidEmailorPassword));
    ASSERT_TRUE(reachesMenu(p));
    EXPECT_EQ(p.gm().nameMy, "Anna");
    EXPECT_EQ(p.credentials->values.at("password"), "secret1");
}

TEST_F(EmailLoginTest, ARefusedRememberedLoginOpensTheDialogAndIsForgotten) {
    ASSERT_TRUE(reachesMenu(registered("anna@example.org", "secret1", "Anna")));
    // The password was changed on another device.
    SignInPhone& p = phone(
        {.preferences = {{"LoggedType", "EmailAccount"}},
         .credentials = {{"email_account", "anna@example.org"}, {"password", "old-password"}}});
    EXPECT_TRUE(p.active(screen::splashCanvas));
    ASSERT_TRUE(until([&] { return p.active(screen::loginInvalidEmailorPassword); }));
    EXPECT_FALSE(p.active(screen::splashCanvas));
    EXPECT_TRUE(p.active(screen::idLoginDialog));
    settle();
    EXPECT_TRUE(p.credentials->values.empty());
    // With the login kind gone as well, a later start does not repeat the refused login.
    EXPECT_FALSE(p.engine->preferences().has(LocalPreferences::LoggedType));

    // Now the dialog's inputs count.
    p.type(screen::loginEmail, "anna@example.org");
    p.type(screen::loginPassword, "secret1");
    p.click("TallyhubManager/LoginWithEmailAccount");
    ASSERT_TRUE(reachesMenu(p));
}

TEST_F(EmailLoginTest, AFailingCredentialStoreIsToldOnceAndThePasswordIsNotKept) {
    SignInPhone& p =
        registered("anna@example.org", "secret1", "Anna", {.failCredentialWrites = true});
    // The login itself succeeds: a failing credential store costs only the remembered password.
    ASSERT_TRUE(reachesMenu(p));
    ASSERT_TRUE(until([&] { return p.active("TallyhubManager/credentialsNotice"); }));
    EXPECT_FALSE(p.text("TallyhubManager/credentialsNotice/message").empty());
    EXPECT_TRUE(p.credentials->values.empty());
    EXPECT_FALSE(p.engine->preferences().has(LocalPreferences::Password));
    // Without the password the next start asks instead of failing.
    EXPECT_FALSE(p.engine->preferences().has(LocalPreferences::LoggedType));
    p.click("TallyhubManager/CloseCredentialsNotice");
    EXPECT_FALSE(p.active("TallyhubManager/credentialsNotice"));

    // A second e-mail login in the same run: the notice stays closed.
    p.run([&] { p.tallyhub()->switchUser(); });
    ASSERT_TRUE(until([&] { return p.scene() == "LoginSplash"; }));
    p.click("FacebookManager/IDLoginButtonPressed");
    p.type(screen::loginEmail, "anna@example.org");
    p.type(screen::loginPassword, "secret1");
    p.click("TallyhubManager/LoginWithEmailAccount");
    ASSERT_TRUE(reachesMenu(p));
    settle();
    EXPECT_FALSE(p.active("TallyhubManager/credentialsNotice"));
    // Both logins tried to store the password and were refused; only the notice is limited to once
    // per run.
    EXPECT_EQ(p.loggedCount("Credential store refused"), 2);
}

// One password recovery attempt: the address typed, whether the phone can reach the backend, and
// the text that must appear.
struct RecoveryCase {
    const char* email;
    bool unreachable;
    const char* shown;
};

class RecoveryTest : public EmailLoginTest, public ::testing::WithParamInterface<RecoveryCase> {};

TEST_P(RecoveryTest, ReportsTheOutcome) {
    if (!GetParam().unreachable) {
        ASSERT_TRUE(reachesMenu(registered("anna@example.org", "secret1", "Anna")));
    }
    SignInPhone& p = phone({.unreachableBackend = GetParam().unreachable});
    p.click("FacebookManager/IDLoginButtonPressed");
    p.click("FacebookManager/showForgetPasswordDialog");
    EXPECT_TRUE(p.active(screen::forgetPasswordDialog));
    EXPECT_FALSE(p.active(screen::idLoginDialog));
    p.type(screen::resetPasswordEmail, GetParam().email);
    p.click("TallyhubManager/resetPassword");
    ASSERT_TRUE(until([&] { return p.active(screen::resetPasswordInformationText); }));
    EXPECT_EQ(p.text(screen::resetPasswordInformationText), GetParam().shown);

    // Closing must clear the address and the result text, so that reopening the dialog does not
    // show the previous attempt.
    p.click("FacebookManager/CloseForgetPasswordDialog");
    EXPECT_FALSE(p.active(screen::forgetPasswordDialog));
    EXPECT_FALSE(p.active(screen::resetPasswordInformationText));
    EXPECT_EQ(p.text(screen::resetPasswordEmail), "");
    EXPECT_TRUE(p.active(screen::loginCanvas));
}

// The table expects this text for every failure, including a malformed or empty address and an
// unreachable backend.
constexpr const char* kNoAccount = "Account with specified email doesn't exist";
INSTANTIATE_TEST_SUITE_P(
    Outcomes, RecoveryTest,
    ::testing::Values(RecoveryCase{"anna@example.org", false,
                                   "Email sent to your address. Check your inbox"},
                      RecoveryCase{"nobody@example.org", false, kNoAccount},
                      RecoveryCase{"not an address", false, kNoAccount},
                      RecoveryCase{"", false, kNoAccount},
                      RecoveryCase{"anna@example.org", true, kNoAccount}));

TEST_F(EmailLoginTest, DialogNavigationEmptiesTheInputsOnClose) {
    SignInPhone& p = phone();
    p.click("FacebookManager/IDLoginButtonPressed");
    p.type(screen::loginEmail, "x@y.zz");
    p.type(screen::loginPassword, "pw");
    // Switched on by hand, so that closing has a label to hide without a refused login first.
    p.object(screen::loginInvalidEmailorPassword).setActive(true);
    p.click("FacebookManager/CloseLoginDialog");
    EXPECT_EQ(p.text(screen::loginEmail), "");
    EXPECT_EQ(p.text(screen::loginPassword), "");
    EXPECT_FALSE(p.active(screen::loginInvalidEmailorPassword));
    EXPECT_TRUE(p.active(screen::loginCanvas));
    EXPECT_FALSE(p.active(screen::idLoginDialog));

    // Starts from the login canvas that the close above brought back, and passes through the login
    // dialog again, which must give way to the registration dialog.
    fillRegistration(p, "a@b.cd", "secret1", "N");
    EXPECT_FALSE(p.active(screen::idLoginDialog));
    EXPECT_TRUE(p.active(screen::idRegisterDialog));
    p.click("FacebookManager/CloseRegisterDialog");
    for (auto path : {screen::regiterEmail, screen::registerPassword, screen::registerNickname}) {
        EXPECT_EQ(p.text(path), "") << path;
    }
    EXPECT_FALSE(p.active(screen::idRegisterDialog));
    EXPECT_TRUE(p.active(screen::loginCanvas));
}

}  // namespace
}  // namespace ludo::test
