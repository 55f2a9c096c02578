#include "PhoneScenes.h"

#include <string>

#include "match/GameScene.h"
#include "menu/MenuScene.h"
#include "net/offline/LocalRoom.h"
#include "online/TallyhubManager.h"
#include "platform/App.h"
#include "state/StaticGameVariablesController.h"

namespace ludo::sim {

void registerPhoneScenes(platform::App& app) {
    app.registerScene("LoginSplash", [](platform::App&) {});
    menu::registerMenuScene(app);
    app.run([&app] {
        if (app.findPersistent(std::string(StaticGameVariablesController::ObjectName)) == nullptr) {
            app.addPersistent<StaticGameVariablesController>(
                std::string(StaticGameVariablesController::ObjectName));
        }
        if (app.findPersistent(std::string(TallyhubManager::ObjectName)) == nullptr) {
            app.addPersistent<TallyhubManager>(std::string(TallyhubManager::ObjectName));
        }
    });
    match::registerGameScene(app, match::offlineCapableSceneOptions());
}

}  // namespace ludo::sim
