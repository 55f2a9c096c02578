/*
 * Sets up the shared state and resets the part of it that belongs to one match, giving
 * construction and reset the same empty opponent slots.
 */
#include "state/GameManager.h"

#include "platform/App.h"
#include "state/MyPlayerData.h"

namespace ludo {

GameManager::GameManager() : myPlayerData(std::make_shared<MyPlayerData>()) {
    clearOpponentSlots();
}

GameManager::~GameManager() = default;

GameManager& GameManager::Instance() {
    // Needs a current App, whose own state object is returned, so separate Apps do not share one.
    return platform::App::requireCurrent().state<GameManager>();
}

void GameManager::clearOpponentSlots() {
    // Fresh lists: whoever still holds the old ones keeps them unchanged.
    opponentsIDs = std::vector<OptionalText>(kOpponentSlots);
    opponentsNames = std::vector<OptionalText>(kOpponentSlots);
    opponentsAvatars = std::vector<Picture>(kOpponentSlots);
}

void GameManager::resetAllData() {
    gameSceneStarted = false;
    readyPlayersCount = 1;
    clearOpponentSlots();
    stopTimer = false;
    opponentDisconnected = false;
    offlineMode = false;
    currentPlayersCount = 0;
}

void GameManager::resetTurnVariables() {
    stopTimer = false;
}

}  // namespace ludo
