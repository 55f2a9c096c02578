#pragma once
// The game as `ludo` starts it, in a window of the given size, on an embedded server the test
// keeps between launches.

#include <QQuickItem>
#include <QTemporaryDir>
#include <memory>
#include <string>

#include "EngineFixture.h"
#include "GameServices.h"
#include "Scenes.h"
#include "online/TallyhubManager.h"
#include "platform/App.h"
#include "services/DesktopServices.h"
#include "services/SandboxSignInWindow.h"

namespace ludo::app::test {

constexpr int kSignInMs = 60000;  // loopback services on a loaded machine: generous

class Launch {
public:
    Launch(const QTemporaryDir& dir, EmbeddedServer& server, QSize windowSize = QSize(360, 640)) {
        QtEngine::Options options;
        options.settingsFile = dir.filePath(QStringLiteral("ludo.conf"));
        options.windowSize = windowSize;
        auto owned = std::make_unique<QtEngine>(options);
        engine_ = owned.get();
        engine_->log().setCapture(true);
        socialSignIn_ = std::make_unique<SandboxSignInWindow>(engine_->qmlEngine());
        app_ = std::make_unique<platform::App>(std::move(owned), platform::Services{});
        // Made inside the App, as the game does, so the clients' work runs in it.
        app_->run([&] {
            auto services =
                makeServerServices(*engine_, "127.0.0.1", server.port(), server.ids(),
                                   dir.filePath(QStringLiteral("device")).toStdString());
            addDesktopServices(services, *engine_, *socialSignIn_);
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
    SandboxSignInWindow& socialSignIn() { return *socialSignIn_; }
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
    std::unique_ptr<SandboxSignInWindow> socialSignIn_;  // outlives the App's clients
    std::unique_ptr<platform::App> app_;
};

}  // namespace ludo::app::test
