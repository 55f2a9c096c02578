#include "Scenes.h"

#include "engine/QtEngine.h"
#include "net/offline/LocalRoomClients.h"
#include "online/TallyhubManager.h"
#include "platform/App.h"
#include "scenes/GameScene.h"
#include "scenes/LoginScene.h"
#include "scenes/MenuScene.h"
#include "state/StaticGameVariablesController.h"

namespace ludo::app {

void registerScenes(platform::App& app, QtEngine& /*engine*/, const LaunchOptions& /*options*/) {
    account::registerLoginScene(app);
    menu::registerMenuScene(app);
    // The avatar and emoji tables every scene reads and the online manager; the login scene makes
    // them once it exists.
    app.run([&app] {
        if (app.findPersistent(std::string(StaticGameVariablesController::ObjectName)) == nullptr) {
            app.addPersistent<StaticGameVariablesController>(
                std::string(StaticGameVariablesController::ObjectName));
        }
        if (app.findPersistent(std::string(TallyhubManager::ObjectName)) == nullptr) {
            app.addPersistent<TallyhubManager>(std::string(TallyhubManager::ObjectName));
        }
    });
    match::registerGameScene(app,
                             match::offlineCapableSceneOptions(
                                 platform::net::loopbackLocalRooms(platform::net::systemSeconds)));
}

}  // namespace ludo::app
