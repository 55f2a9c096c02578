#pragma once
// Small steps the setup, table and join-by-code screens share.

#include "platform/App.h"
#include "state/GameManager.h"

namespace ludo {

// The local player's coins; nobody signed in holds none.
int playerCoins(const GameManager& gm);
// The menu's not-enough-coins dialog, through its transition when the menu has one.
void showNotEnoughCoins(GameManager& gm);
// The whole selection of a search, so that nothing of the last match's is inherited.
void selectMatch(GameManager& gm, MyGameType type, MyGameMode mode, int fee);
// Random matchmaking through the social-network manager's random-game start.
void startRandomMatchmaking(platform::App& app);
class TallyhubManager;
// The online manager while it exists.
TallyhubManager* onlineManager(platform::App& app);
// A private room this phone creates, through the online manager.
void createPrivateRoom(platform::App& app);

}  // namespace ludo
