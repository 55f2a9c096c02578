#include "Scenes.h"

#include "engine/QtEngine.h"
#include "platform/App.h"

namespace ludo::app {

void registerScenes(platform::App& app, QtEngine& engine, const LaunchOptions& options) {
    app.registerScene("LoginSplash", [](platform::App&) {});
    app.registerScene("MenuScene", [](platform::App&) {});
    app.registerScene("GameScene", [&engine, offline = options.offline](platform::App& a) {
        // The match components are not part of the window yet: say so instead of pretending.
        const char* notice = offline ? "Offline match is not wired yet: the board is shown "
                                       "without play."
                                     : "The match is not wired yet.";
        a.log().write(notice);
        engine.ui().setStatus(QString::fromUtf8(notice));
    });
}

}  // namespace ludo::app
