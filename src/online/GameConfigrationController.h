#pragma once
// The game setup screen: shows the chosen game type, steps through the entry fees, picks the game
// mode and starts random matchmaking or a private room. The menu shows it after setting the type.

#include <array>
#include <string_view>

#include "platform/Component.h"
#include "state/Enums.h"

namespace ludo {

class GameConfigrationController : public platform::Component {
public:
    static constexpr std::size_t kModeCount = 3;

    GameConfigrationController(platform::App& app, platform::UiObject& object);
    ~GameConfigrationController() override;

    void Start() override;

    // The screen's own showing and hiding (the menu shows the object; these follow it).
    void OnEnable();
    void OnDisable();

    void IncreaseBid();
    void DecreaseBid();
    void UpdateBid(bool store);
    void ChangeGameMode(bool active, MyGameMode mode);
    // A press of toggle `index`: it is switched on and the others off.
    void SelectToggle(std::size_t index);
    void setCreatedProvateRoom();
    void startGame();
    void HideThisScreen();

    platform::UiObject& TitleText;
    platform::UiObject& bidText;
    platform::UiObject& MinusButton;
    platform::UiObject& PlusButton;
    std::array<platform::UiObject*, kModeCount> Toggles{};
    int currentBidIndex = 0;
    // Toggle i selects entry i.
    const std::array<MyGameMode, kModeCount> modes = {MyGameMode::Classic, MyGameMode::Quick,
                                                      MyGameMode::Master};
    platform::UiObject& privateRoomJoin;

private:
    void showFee();
    bool listening_ = false;
};

}  // namespace ludo
