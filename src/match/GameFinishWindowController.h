#pragma once
// The results window: one row per participant (finishers in order, then those still playing),
// the local player's row highlighted, the two prizes and the room code.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"

namespace ludo {

class PlayerObject;

class GameFinishWindowController : public platform::Component {
public:
    static constexpr int kRows = 4;
    using Players = std::vector<std::shared_ptr<PlayerObject>>;

    GameFinishWindowController(platform::App& app, platform::UiObject& object);

    void Start() override;
    // `myId` is the local player's nickname (its row is highlighted).
    void showWindow(const Players& playersFinished, const Players& otherPlayers,
                    int firstPlacePrize, int secondPlacePrize, const std::string& txtRoomCOde,
                    const std::string& myId);

    platform::UiObject& Window;
    std::array<platform::UiObject*, kRows> AvatarsMain{};
    std::array<platform::UiObject*, kRows> AvatarsImage{};
    std::array<platform::UiObject*, kRows> Names{};
    std::array<platform::UiObject*, kRows> Backgrounds{};
    std::array<platform::UiObject*, 2> PrizeMainObjects{};
    std::array<platform::UiObject*, 2> prizeText{};
    std::array<platform::UiObject*, kRows> placeIndicators{};
    platform::UiObject& roomCode;

private:
    void fillRow(int row, const PlayerObject& player, const std::string& myId);
};

}  // namespace ludo
