#include "online/SelectedTabluButtonClicked.h"

#include "online/SetupShared.h"
#include "platform/App.h"
#include "state/GameManager.h"
#include "state/MyPlayerData.h"

namespace ludo {

SelectedTabluButtonClicked::SelectedTabluButtonClicked(platform::App& app,
                                                       platform::UiObject& object, int tableNumber_,
                                                       int fee_)
    : Component(app, object), tableNumber(tableNumber_), fee(fee_) {}

void SelectedTabluButtonClicked::Start() {
    log("start");
    object().addClickListener([this] { startGame(); });
}

void SelectedTabluButtonClicked::startGame() {
    auto& gm = app().state<GameManager>();
    const bool signedIn = gm.myPlayerData && gm.myPlayerData->data;
    const int coins = playerCoins(gm);
    gm.GameScene = "GameScene";
    gm.requiredPlayers = tableNumber;
    log("Fee: " + std::to_string(fee) + "  Coins: " + std::to_string(coins));
    // Offline play with nobody signed in has no coins to charge: the table is free, not closed.
    const int charged = gm.offlineMode && !signedIn ? 0 : fee;
    if (coins < charged) {
        showNotEnoughCoins(gm);
        return;
    }
    if (gm.inviteFriendActivated) {
        // Nothing in the game names a friend to challenge from here.
        log("No friend to invite to this table");
        return;
    }
    // The tables play Classic.
    selectMatch(gm, tableNumber == 4 ? MyGameType::FourPlayer : MyGameType::TwoPlayer,
                MyGameMode::Classic, charged);
    if (gm.offlineMode) {
        if (!gm.gameSceneStarted) {
            gm.gameSceneStarted = true;
            app().loadScene(gm.GameScene);
        }
        return;
    }
    startRandomMatchmaking(app());
}

}  // namespace ludo
