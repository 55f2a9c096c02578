#pragma once
// The results window: one row per participant (finishers in order, then those still playing),
// the local player's row highlighted, the two prizes, what the match meant for the local player
// (outcome and coins), and the room code of an online room.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Texts.h"

namespace ludo {

class PlayerObject;

class GameFinishWindowController : public platform::Component {
public:
    static constexpr int kRows = 4;
    using Players = std::vector<std::shared_ptr<PlayerObject>>;

    // The local player's side of the match: `place` 0 while he has none (he left or is last
    // among those still playing), `coins` what this match gave (prize) minus what it cost (fee).
    struct MyOutcome {
        int place = 0;
        int participants = 0;
        long long coins = 0;
        bool showRoomCode = true;
    };

    GameFinishWindowController(platform::App& app, platform::UiObject& object);

    // The outcome line in English; the window shows it translated.
    static std::string outcomeText(const MyOutcome& outcome);
    static std::string coinsText(long long coins);
    // The row of a participant who left, and the board's banner when he goes.
    static constexpr std::string_view kLeftTheMatch =
        platform::translatable("Core", "%1 left the match");

    void Start() override;
    // `myId` is the local player's nickname (its row is highlighted).
    void showWindow(const Players& playersFinished, const Players& otherPlayers,
                    int firstPlacePrize, int secondPlacePrize, const std::string& txtRoomCOde,
                    const std::string& myId, const MyOutcome& outcome,
                    const Players& departedPlayers = {});

    platform::UiObject& Window;
    std::array<platform::UiObject*, kRows> AvatarsMain{};
    std::array<platform::UiObject*, kRows> AvatarsImage{};
    std::array<platform::UiObject*, kRows> Names{};
    std::array<platform::UiObject*, kRows> Backgrounds{};
    std::array<platform::UiObject*, 2> PrizeMainObjects{};
    std::array<platform::UiObject*, 2> prizeText{};
    std::array<platform::UiObject*, kRows> placeIndicators{};
    platform::UiObject& roomCode;
    platform::UiObject& roomCodeRow;
    platform::UiObject& Outcome;
    platform::UiObject& CoinsResult;

private:
    void fillRow(int row, const PlayerObject& player, const std::string& myId);
};

}  // namespace ludo
