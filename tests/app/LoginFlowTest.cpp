// From launch to the menu in the real window, on the services the game hosts itself: a new player
// presses the guest button (a real click on the window) or registers by e-mail through the
// dialog's fields, and a returning player is signed in without touching anything.

#include <QQuickItem>
#include <QTemporaryDir>

#include "EngineFixture.h"
#include "GameServices.h"
#include "Scenes.h"
#include "online/TallyhubManager.h"
#include "platform/App.h"
#include "services/KeyringCredentialStore.h"
#include "state/GameManager.h"

namespace ludo::app::test {
namespace {

constexpr int kSignInMs = 60000;  // loopback services on a loaded machine: generous

// The game as `ludo` starts it, on an embedded server kept by the test between launches.
class Launch {
public:
    Launch(const QTemporaryDir& dir, EmbeddedServer& server) {
        QtEngine::Options options;
        options.settingsFile = dir.filePath(QStringLiteral("ludo.conf"));
        auto owned = std::make_unique<QtEngine>(options);
        engine_ = owned.get();
        engine_->log().setCapture(true);
        app_ = std::make_unique<platform::App>(std::move(owned), platform::Services{});
        // Made inside the App, as the game does, so the clients' work runs in it.
        app_->run([&] {
            auto services =
                makeServerServices(*engine_, "127.0.0.1", server.port(), server.ids(),
                                   dir.filePath(QStringLiteral("device")).toStdString());
            services.credentials =
                std::make_unique<KeyringCredentialStore>(engine_->scheduler(), engine_->log());
            app_->services() = std::move(services);
        });
        engine_->setDispatcher([this](const std::function<void()>& run) { app_->run(run); });
        registerScenes(*app_, *engine_, LaunchOptions{});
        engine_->window().show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&engine_->window()));
        engine_->start();
        app_->run([this] { app_->loadSceneNow("LoginSplash"); });
    }
    ~Launch() {
        // The clients stop before the window: their last callbacks find the engine still there.
        app_.reset();
    }

    QtEngine& engine() { return *engine_; }
    platform::App& app() { return *app_; }
    QQuickItem* item(std::string_view path) {
        auto* found = engine_->find(path);
        return found != nullptr ? static_cast<QtUiObject*>(found)->item() : nullptr;
    }
    bool active(std::string_view path) {
        QQuickItem* at = item(path);
        return at != nullptr && at->isVisible();
    }
    // A press of the mouse at the centre of the item, as a player makes it.
    void clickOn(std::string_view path) {
        QQuickItem* at = item(path);
        ASSERT_NE(at, nullptr) << path;
        const QPointF centre = at->mapToScene(QPointF(at->width() / 2, at->height() / 2));
        QTest::mouseClick(&engine_->window(), Qt::LeftButton, {}, centre.toPoint());
    }
    void typeInto(std::string_view path, const std::string& text) {
        clickOn(path);
        for (char c : text) {
            QTest::keyClick(&engine_->window(), c);
        }
    }
    bool reachesMenu() {
        return waitFor([this] { return engine_->sceneName() == "MenuScene"; }, kSignInMs);
    }
    std::string loggedType() { return engine_->preferences().getString("LoggedType", ""); }
    std::string playerId() {
        std::string id;
        app_->run([&] {
            if (auto* th = app_->findPersistentAs<TallyhubManager>(
                    std::string(TallyhubManager::ObjectName))) {
                id = th->TallyhubId.value_or("");
            }
        });
        return id;
    }
    std::string logText() {
        std::string all;
        for (const auto& line : engine_->log().lines()) {
            all += line + "\n";
        }
        return all;
    }

private:
    QtEngine* engine_ = nullptr;
    std::unique_ptr<platform::App> app_;
};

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

TEST_F(LoginFlowTest, GuestButtonLeadsToTheMenuAndTheNextLaunchSignsInByItself) {
    std::string firstId;
    {
        Launch game(dir_, *server_);
        ASSERT_TRUE(waitFor([&] { return game.active("FacebookManager/loginCanvas"); }))
            << game.logText();
        EXPECT_FALSE(game.active("FacebookManager/splashCanvas"));
        EXPECT_EQ(game.item("StartScriptController/fbLoginCoinText")->property("text"), "20000");
        EXPECT_EQ(game.item("StartScriptController/guestLoginCoinText")->property("text"), "5000");
        game.clickOn("FacebookManager/guestLoginButton");
        ASSERT_TRUE(game.reachesMenu()) << game.logText();
        EXPECT_EQ(game.loggedType(), "Guest");
        firstId = game.playerId();
        EXPECT_FALSE(firstId.empty());
        EXPECT_FALSE(game.active("ConnectionLostController/canvas"));
    }
    Launch again(dir_, *server_);
    EXPECT_TRUE(waitFor([&] { return again.active("FacebookManager/splashCanvas"); }))
        << "a returning player sees the splash, not the login buttons";
    EXPECT_FALSE(again.active("FacebookManager/loginCanvas"));
    ASSERT_TRUE(again.reachesMenu()) << again.logText();
    EXPECT_EQ(again.playerId(), firstId) << "the same guest account";
}

TEST_F(LoginFlowTest, RegistrationThroughTheDialogFieldsLeadsToTheMenu) {
    Launch game(dir_, *server_);
    ASSERT_TRUE(waitFor([&] { return game.active("FacebookManager/loginCanvas"); }));
    game.clickOn("FacebookManager/IDLoginButtonPressed");
    ASSERT_TRUE(waitFor([&] { return game.active("FacebookManager/idLoginDialog"); }));
    game.clickOn("FacebookManager/showRegisterDialog");
    ASSERT_TRUE(waitFor([&] { return game.active("FacebookManager/idRegisterDialog"); }));

    // A refused address first: the dialog says so and stays.
    game.typeInto("TallyhubManager/regiterEmail", "Ana@example.org");
    game.typeInto("TallyhubManager/registerPassword", "secret1");
    game.typeInto("TallyhubManager/registerNickname", "Ana");
    QTest::keyClick(&game.engine().window(), Qt::Key_Return);  // Enter submits
    ASSERT_TRUE(waitFor([&] { return game.active("TallyhubManager/registerInvalidInput"); }));
    EXPECT_EQ(game.item("TallyhubManager/registerInvalidInput")->property("text"),
              "Invalid input specified");
    EXPECT_TRUE(game.active("FacebookManager/idRegisterDialog"));

    game.item("TallyhubManager/regiterEmail")->setProperty("text", "");
    game.typeInto("TallyhubManager/regiterEmail", "ana@example.org");
    game.clickOn("TallyhubManager/RegisterNewAccountWithID");
    ASSERT_TRUE(game.reachesMenu()) << game.logText();
    // Without a keyring that keeps the password the login is not remembered, login type included
    // (an automatic e-mail login could only fail); the store may answer before or after this.
    const bool refused =
        game.logText().find("Credential store refused the e-mail login") != std::string::npos;
    EXPECT_EQ(game.loggedType(), refused ? "" : "EmailAccount") << game.logText();
}

}  // namespace
}  // namespace ludo::app::test
