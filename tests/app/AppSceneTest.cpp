// The game's own scene builders on the window's engine: each scene starts in an App, and every
// object its components looked up is one the scene's QML provides.

#include "EngineFixture.h"
#include "Scenes.h"
#include "platform/App.h"
#include "state/GameManager.h"

namespace ludo::app::test {
namespace {

class AppSceneTest : public ::testing::TestWithParam<const char*> {};

TEST_P(AppSceneTest, SceneStartsAndEveryLookedUpObjectExists) {
    QTemporaryDir dir;
    QtEngine::Options options;
    options.settingsFile = dir.filePath(QStringLiteral("ludo.conf"));
    auto owned = std::make_unique<QtEngine>(options);
    QtEngine& engine = *owned;
    engine.log().setCapture(true);
    platform::App app(std::move(owned), platform::Services{});
    engine.setDispatcher([&app](const std::function<void()>& run) { app.run(run); });
    LaunchOptions launch;
    launch.offline = true;
    registerScenes(app, engine, launch);
    // As `ludo --offline` starts: the game scene then opens its local room and seats bots.
    app.run([&] { applyLaunchOptions(launch, app.state<GameManager>()); });
    engine.window().show();
    engine.start();

    const std::string scene = GetParam();
    ASSERT_TRUE(app.loadSceneNow(scene)) << "see the log for the missing object";
    EXPECT_EQ(engine.sceneName(), scene);
    for (const std::string& path : engine.lookedUpPaths()) {
        // Components kept across scenes have their objects in the kept layer.
        const bool found = engine.resolve(engine.sceneRoot(), path) != nullptr ||
                           engine.resolve(engine.keptLayer(), path) != nullptr;
        EXPECT_TRUE(found) << scene << " has no object " << path;
    }
    QTest::qWait(50);  // a few frames with the scene's components running
    for (const auto& line : engine.log().lines()) {
        EXPECT_EQ(line.find("QML:"), std::string::npos) << line;
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, AppSceneTest,
                         ::testing::Values("LoginSplash", "MenuScene", "GameScene"));

}  // namespace
}  // namespace ludo::app::test
