// From launch to the menu in the real window, on the services the game hosts itself: a new player
// presses the guest button (a real click on the window) or registers by e-mail through the
// dialog's fields, and a returning player is signed in without touching anything.

#include <QFile>
#include <QQuickItem>
#include <QTemporaryDir>

#include "EngineFixture.h"
#include "GameLaunch.h"
#include "GameServices.h"
#include "Scenes.h"
#include "online/TallyhubManager.h"
#include "platform/App.h"
#include "services/DesktopServices.h"
#include "services/KeyringCredentialStore.h"
#include "services/SandboxSignInWindow.h"
#include "state/GameManager.h"

namespace ludo::app::test {
namespace {

// Signs players in through real clicks and keys and then launches the game a second time on the
// same folder to see what it remembers. The folder holds both the server's data and the game's
// preferences, so one account can be followed over two launches. Each test makes its Launch
// objects locally, and they are gone before TearDown stops the server they use. The guest and
// social tests run anywhere, while the two keyring fixtures skip themselves unless an environment
// variable says that the session suits them. Registration by e-mail is shared by both keyring
// tests through one helper.
class LoginFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        server_ =
            std::make_unique<EmbeddedServer>(dir_.filePath(QStringLiteral("server")).toStdString());
    }
    void TearDown() override { server_.reset(); }

    QTemporaryDir dir_;
    std::unique_ptr<EmbeddedServer> server_;
};

// The two launches share nothing but the folder and the server, so the equal player id at the end
// shows that the account was stored and found again.
TEST_F(LoginFlowTest, GuestButtonLeadsToTheMenuAndTheNextLaunchSignsInByItself) {
    std::string firstId;
    {
        // The inner block ends the first game before the second starts, so the two never run side
        // by side.
        Launch game(dir_, *server_);
        ASSERT_TRUE(waitFor([&] { return game.active("FacebookManager/loginCanvas"); }))
            << game.logText();
        EXPECT_FALSE(game.active("FacebookManager/splashCanvas"));
        EXPECT_EQ(game.item("StartScriptController/fbLoginCoinText")->property("text"), "20000");
        EXPECT_EQ(game.item("StartScriptController/guestLoginCoinText")->property("text"), "5000");
        game.clickOn("FacebookManager/guestLoginButton");
        // Everything read below is known only after sign-in, hence the stop here when the menu is
        // not reached.
        ASSERT_TRUE(game.reachesMenu()) << game.logText();
        EXPECT_EQ(game.loggedType(), "Guest");
        firstId = game.playerId();
        EXPECT_FALSE(firstId.empty());
        EXPECT_FALSE(game.active("ConnectionLostController/canvas"));
    }
    Launch again(dir_, *server_);
    // The splash is waited for first. The check for the login buttons would say little before the
    // first screen is up.
    EXPECT_TRUE(waitFor([&] { return again.active("FacebookManager/splashCanvas"); }))
        << "a returning player sees the splash, not the login buttons";
    EXPECT_FALSE(again.active("FacebookManager/loginCanvas"));
    ASSERT_TRUE(again.reachesMenu()) << again.logText();
    EXPECT_EQ(again.playerId(), firstId) << "the same guest account";
}

// The item of the sandbox window with that name.
QQuickItem* sandboxItem(SandboxSignInWindow& window, const QString& name) {
    // A breadth-first search over the visual tree, in which the vector is both the queue and the
    // list of visited items.
    std::vector<QQuickItem*> queue{window.content()};
    // Walks by index because the insert below can move the vector's storage, which would leave an
    // iterator dangling.
    for (std::size_t i = 0; i < queue.size(); ++i) {
        if (queue[i] != nullptr && queue[i]->objectName() == name) {
            return queue[i];
        }
        // A null entry, such as a window without content, counts as having no children, so the
        // search ends with null.
        const auto kids = queue[i] != nullptr ? queue[i]->childItems() : QList<QQuickItem*>{};
        queue.insert(queue.end(), kids.begin(), kids.end());
    }
    return nullptr;
}

// Presses the middle of the item. A null item is reported as a failure and no click is sent.
void clickIn(QQuickWindow& window, QQuickItem* item) {
    ASSERT_NE(item, nullptr);
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(&window, Qt::LeftButton, {}, centre.toPoint());
}

TEST_F(LoginFlowTest, SocialButtonOpensTheSandboxWindowAndItsNewAccountReachesTheMenu) {
    Launch game(dir_, *server_);
    ASSERT_TRUE(waitFor([&] { return game.active("FacebookManager/loginCanvas"); }));

    // Cancelled in the sandbox: both buttons take presses again, nothing is stored.
    game.clickOn("FacebookManager/facebookLoginButton");
    ASSERT_TRUE(waitFor([&] { return game.socialSignIn().isOpen(); })) << game.logText();
    // The sandbox is a window of its own. A click sent before it is on the screen might reach
    // nothing.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(game.socialSignIn().window()));
    clickIn(*game.socialSignIn().window(),
            sandboxItem(game.socialSignIn(), QStringLiteral("SandboxCancel")));
    // The log line marks the end of the cancelled attempt, so the buttons are looked at only after
    // it.
    ASSERT_TRUE(
        waitFor([&] { return game.logText().find("User cancelled login") != std::string::npos; }));
    EXPECT_TRUE(
        game.item("FacebookManager/facebookLoginButton")->property("interactable").toBool());
    EXPECT_TRUE(game.item("FacebookManager/guestLoginButton")->property("interactable").toBool());
    // An empty type means that no kind of login was stored for the next launch.
    EXPECT_EQ(game.loggedType(), "");

    game.clickOn("FacebookManager/facebookLoginButton");
    ASSERT_TRUE(waitFor([&] { return game.socialSignIn().isOpen(); }));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(game.socialSignIn().window()));
    // The click puts the keyboard focus into the name field. The characters below go to the
    // window, which passes them to the focused item.
    clickIn(*game.socialSignIn().window(),
            sandboxItem(game.socialSignIn(), QStringLiteral("newAccountName")));
    for (char c : std::string("Cleo Sandbox")) {
        QTest::keyClick(game.socialSignIn().window(), c);
    }
    QTest::keyClick(game.socialSignIn().window(), Qt::Key_Return);  // Enter continues
    ASSERT_TRUE(game.reachesMenu()) << game.logText();
    EXPECT_EQ(game.loggedType(), "Facebook");
    // The name typed in the sandbox has to arrive in the game as the player's own.
    EXPECT_NE(game.logText().find("My name Cleo Sandbox"), std::string::npos) << game.logText();
}

// Opens the registration dialog from the login canvas and registers through its fields, a
// refused address first.
void registerThroughTheDialog(Launch& game, const std::string& email, const std::string& password) {
    ASSERT_TRUE(waitFor([&] { return game.active("FacebookManager/loginCanvas"); }));
    game.clickOn("FacebookManager/IDLoginButtonPressed");
    ASSERT_TRUE(waitFor([&] { return game.active("FacebookManager/idLoginDialog"); }));
    game.clickOn("FacebookManager/showRegisterDialog");
    ASSERT_TRUE(waitFor([&] { return game.active("FacebookManager/idRegisterDialog"); }));

    game.typeInto("TallyhubManager/regiterEmail", "A" + email);
    game.typeInto("TallyhubManager/registerPassword", password);
    game.typeInto("TallyhubManager/registerNickname", "Ana");
    // The nickname is the field typed into last, so Enter is pressed there.
    QTest::keyClick(&game.engine().window(), Qt::Key_Return);  // Enter submits
    ASSERT_TRUE(waitFor([&] { return game.active("TallyhubManager/registerInvalidInput"); }));
    EXPECT_EQ(game.item("TallyhubManager/registerInvalidInput")->property("text"),
              "Invalid input specified");
    EXPECT_TRUE(game.active("FacebookManager/idRegisterDialog")) << "the dialog stays";

    // The refused address is still in the field and has to go before the good one is typed.
    // Password and nickname are not entered again, so the dialog must have kept them.
    game.item("TallyhubManager/regiterEmail")->setProperty("text", "");
    game.typeInto("TallyhubManager/regiterEmail", email);
    // The second attempt uses the button, so one registration covers both ways to submit.
    game.clickOn("TallyhubManager/RegisterNewAccountWithID");
    ASSERT_TRUE(game.reachesMenu()) << game.logText();
}

// A file that cannot be opened reads as an empty text.
std::string fileText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string{};
}

// Run by with-keyring.sh: a keyring that keeps what it is given.
class WithKeyringFlow : public LoginFlowTest {
protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("LUDO_TEST_KEYRING")) {
            // The skip returns before the base SetUp runs, so no server is started. TearDown then
            // resets an empty pointer, which does nothing.
            GTEST_SKIP() << "needs the private keyring session of with-keyring.sh";
        }
        LoginFlowTest::SetUp();
    }
};

// Follows the password to the three places that matter: present in the keyring, absent from the
// preferences file, and good enough to sign the player in on the next launch.
TEST_F(WithKeyringFlow, RegistrationIsKeptInTheKeyringAndTheNextLaunchSignsInByEmail) {
    std::string firstId;
    {
        Launch game(dir_, *server_);
        registerThroughTheDialog(game, "ana@example.org", "secret-kept-1");
        firstId = game.playerId();
        // A second store, separate from the game's own, reads back what was really written. It
        // borrows the game's scheduler and log and so lives inside the same block.
        KeyringCredentialStore keyring(game.engine().scheduler(), game.engine().log());
        std::optional<std::string> kept;
        // The answer comes through a callback while waitFor lets events run. A missing entry looks
        // like no answer yet, and both end in the timeout.
        keyring.read("password", [&](std::optional<std::string> value) { kept = value; });
        ASSERT_TRUE(waitFor([&] { return kept.has_value(); }, kSignInMs));
        EXPECT_EQ(*kept, "secret-kept-1");
        EXPECT_EQ(game.loggedType(), "EmailAccount");
        EXPECT_FALSE(game.active("Notices/credentialsNotice"));
    }
    // Read after the first game is gone, so whatever it writes while closing is covered too.
    EXPECT_EQ(fileText(dir_.filePath(QStringLiteral("ludo.conf"))).find("secret-kept-1"),
              std::string::npos)
        << "the password is in the keyring, never in the preferences file";
    Launch again(dir_, *server_);
    EXPECT_TRUE(waitFor([&] { return again.active("FacebookManager/splashCanvas"); }));
    ASSERT_TRUE(again.reachesMenu()) << again.logText();
    EXPECT_EQ(again.playerId(), firstId) << "signed in by e-mail with the kept password";
}

// Run with a session bus address that leads nowhere.
class WithoutKeyringFlow : public LoginFlowTest {
protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("LUDO_TEST_NO_KEYRING")) {
            GTEST_SKIP() << "needs a session with no keyring";
        }
        LoginFlowTest::SetUp();
    }
};

// The counterpart of the keyring test: registration itself must still succeed, and only the
// remembering is lost.
TEST_F(WithoutKeyringFlow, RegistrationReachesTheMenuTellsThePlayerOnceAndIsNotRemembered) {
    {
        Launch game(dir_, *server_);
        registerThroughTheDialog(game, "bo@example.org", "secret-lost-1");
        // The menu is already reached at this point. The notice has its own wait because it
        // follows the attempt to store the password.
        ASSERT_TRUE(waitFor([&] { return game.active("Notices/credentialsNotice"); }, kSignInMs))
            << "the player is told the password is not kept";
        EXPECT_NE(game.item("Notices/credentialsNotice/message")->property("text").toString(),
                  QString());
        game.clickOn("TallyhubManager/CloseCredentialsNotice");
        EXPECT_TRUE(waitFor([&] { return !game.active("Notices/credentialsNotice"); }));
        // The login type is left empty on purpose: with a type but no password, the next launch
        // would try a sign-in it cannot finish.
        EXPECT_EQ(game.loggedType(), "") << "no automatic login that could only fail";
        EXPECT_NE(game.logText().find("Keyring: cannot write"), std::string::npos);
    }
    EXPECT_EQ(fileText(dir_.filePath(QStringLiteral("ludo.conf"))).find("secret-lost-1"),
              std::string::npos);
    // The login canvas appears where the keyring test sees the splash, as no stored login is
    // found.
    Launch again(dir_, *server_);
    EXPECT_TRUE(waitFor([&] { return again.active("FacebookManager/loginCanvas"); }))
        << "the next launch asks again";
}

}  // namespace
}  // namespace ludo::app::test
