#pragma once
// One seat of a running match, human or bot: who it is, its pieces on the board (pawns, die,
// timer, home lock) and its progress (home entry allowed, pawns home). Its position in
// GameManager::playerObjects is its player index.

#include <array>
#include <memory>
#include <string>

#include "platform/Types.h"
#include "platform/UiObject.h"

namespace ludo {

class MyPlayerData;
class LudoPawnController;
class GameDiceController;
class UpdatePlayerTimer;

class PlayerObject : public std::enable_shared_from_this<PlayerObject> {
public:
    // A bot (an id containing "_BOT") gets invented statistics at once; a human's statistics are
    // asked of the backend and arrive later (the seat is usable before that).
    static std::shared_ptr<PlayerObject> Create(std::string name, std::string id,
                                                platform::Picture avatar);

    PlayerObject(std::string name, std::string id, platform::Picture avatar);

    void getPlayerDataRequest(const std::string& playerId);

    GameDiceController* dice = nullptr;
    std::array<LudoPawnController*, 4> pawns{};
    platform::UiObject* homeLockObjects = nullptr;
    bool canEnterHome = false;
    std::string name;
    platform::Picture avatar;
    std::string id;
    UpdatePlayerTimer* timer = nullptr;
    platform::UiObject* AvatarObject = nullptr;
    platform::UiObject* ChatBubble = nullptr;
    platform::UiObject* ChatBubbleText = nullptr;
    platform::UiObject* ChatbubbleImage = nullptr;
    std::shared_ptr<MyPlayerData> data;
    bool isBot = false;
    int finishedPawns = 0;

private:
    void inventBotStatistics();
};

}  // namespace ludo
