/*
 * Carries a setup screen from the choice of a match to its start: it reads the coins, records the
 * selection in GameManager and hands over to the manager that runs the search or creates the room.
 * Managers are looked up at each call. A missing one ends the step with a log line or a null
 * result.
 */
#include "online/SetupShared.h"

#include "account/FacebookManager.h"
#include "online/TallyhubManager.h"
#include "platform/App.h"
#include "state/MenuNotices.h"
#include "state/MyPlayerData.h"

namespace ludo {

int playerCoins(const GameManager& gm) {
    // Both the record and its data must exist before GetCoins() is called.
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

void selectMatch(GameManager& gm, MyGameType type, MyGameMode mode, int fee) {
    gm.type = type;
    gm.mode = mode;
    gm.payoutCoins = fee;
    gm.JoinedByID = false;
    gm.GameScene = "GameScene";
}

void startRandomMatchmaking(platform::App& app) {
    FacebookManager* facebook = app.state<GameManager>().facebookManager;
    // The registered manager can be null or already destroyed; then the persistent object is
    // looked up by name.
    if (facebook == nullptr || facebook->isDestroyed()) {
        facebook = app.findPersistentAs<FacebookManager>(std::string(FacebookManager::ObjectName));
    }
    if (facebook == nullptr) {
        app.log().write("No social-network manager: random matchmaking cannot start");
        return;
    }
    facebook->startRandomGame();
}

TallyhubManager* onlineManager(platform::App& app) {
    if (TallyhubManager* registered = app.state<GameManager>().tallyhubManager;
        registered != nullptr && !registered->isDestroyed()) {
        return registered;
    }
    return app.findPersistentAs<TallyhubManager>(std::string(TallyhubManager::ObjectName));
}

void createPrivateRoom(platform::App& app) {
    if (TallyhubManager* manager = onlineManager(app)) {
        manager->CreatePrivateRoom();
    } else {
        app.log().write("No online manager: the private room cannot be created");
    }
}

}  // namespace ludo
