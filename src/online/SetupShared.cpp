#include "online/SetupShared.h"

#include "account/FacebookManager.h"
#include "menu/InitMenuScript.h"
#include "platform/App.h"
#include "state/MyPlayerData.h"

namespace ludo {

int playerCoins(const GameManager& gm) {
    return gm.myPlayerData && gm.myPlayerData->data ? gm.myPlayerData->GetCoins() : 0;
}

void showNotEnoughCoins(GameManager& gm) {
    if (gm.dialog == nullptr) {
        return;
    }
    if (gm.initMenuScript != nullptr) {
        gm.initMenuScript->showWindow(*gm.dialog);
    } else {
        gm.dialog->setActive(true);
    }
}

void startRandomMatchmaking(platform::App& app) {
    FacebookManager* facebook = app.state<GameManager>().facebookManager;
    if (facebook == nullptr || facebook->isDestroyed()) {
        facebook = app.findPersistentAs<FacebookManager>(std::string(FacebookManager::ObjectName));
    }
    if (facebook == nullptr) {
        app.log().write("No social-network manager: random matchmaking cannot start");
        return;
    }
    facebook->startRandomGame();
}

void createPrivateRoom(platform::App& app) {
    // The online manager's room creation arrives with the room roads; until then it is refused.
    app.log().write("Private room creation is not available in this build");
}

}  // namespace ludo
