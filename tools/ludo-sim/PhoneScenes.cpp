#include "PhoneScenes.h"

#include <string>

#include "match/GameScene.h"
#include "online/TallyhubManager.h"
#include "platform/App.h"
#include "state/StaticGameVariablesController.h"

namespace ludo::sim {

void registerPhoneScenes(platform::App& app) {
    app.registerScene("LoginSplash", [](platform::App&) {});
    app.registerScene("MenuScene", [](platform::App&) {});
    app.run([&app] {
        if (app.findPersistent(std::string(StaticGameVariablesController::ObjectName)) == nullptr) {
            app.addPersistent<StaticGameVariablesController>(
                std::string(StaticGameVariablesController::ObjectName));
        }
        if (app.findPersistent(std::string(TallyhubManager::ObjectName)) == nullptr) {
            app.addPersistent<TallyhubManager>(std::string(TallyhubManager::ObjectName));
        }
    });
    match::registerGameScene(app);
}

}  // namespace ludo::sim
