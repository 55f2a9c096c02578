#pragma once
// One seat's die: the tap that rolls it for the local player, the bot's scheduled roll, the roll
// animation, and the look of a waiting turn (arrow, shadow, turn sound, vibration).

#include <array>
#include <string>

#include "platform/Component.h"

namespace ludo {

class GameManager;
class LudoGameController;

class GameDiceController : public platform::Component {
public:
    static constexpr const char* kRollAnimation = "RollDiceAnimation";

    GameDiceController(platform::App& app, platform::UiObject& object, bool isMine);
    ~GameDiceController() override;

    void Start() override;
    void setController(LudoGameController* value) { controller = value; }

    void EnableShot();
    void DisableShot();
    void EnableDiceShadow();
    void DisableDiceShadow();
    void RollDice();
    void RollDice1() { rollLocal(1); }
    void RollDice2() { rollLocal(2); }
    void RollDice3() { rollLocal(3); }
    void RollDice4() { rollLocal(4); }
    void RollDice5() { rollLocal(5); }
    void RollDice6() { rollLocal(6); }
    void RollDiceBot(int value);
    void RollDiceStart(int value);
    void SetDiceValue();
    // The server draws online dice: the die spins from the tap until the drawn value comes.
    bool awaitingDrawnValue() const { return awaitingDrawnValue_; }
    void landOn(int value);

    std::array<platform::Picture, 6> diceValueSprites{
        {{"dice:1"}, {"dice:2"}, {"dice:3"}, {"dice:4"}, {"dice:5"}, {"dice:6"}}};
    platform::UiObject& arrowObject;
    platform::UiObject& diceValueObject;
    platform::UiObject& diceAnim;
    platform::UiObject& selectDiceValuePanel;
    bool isMyDice = false;
    LudoGameController* controller = nullptr;
    int player = 1;
    platform::UiObject& button;
    platform::UiObject& notInteractable;
    int steps = 0;
    std::string rollSound = "diceRoll";

private:
    static constexpr const char* kDrawnValueLate = "DrawnValueLate";
    void rollLocal(int value);
    void askServerToRoll();
    void drawnValueLate();
    GameManager& gm_;
    bool awaitingDrawnValue_ = false;
};

// Sits on the die's roll animation; the animation's end hands the value back to the die.
class DiceController2 : public platform::Component {
public:
    DiceController2(platform::App& app, platform::UiObject& object, GameDiceController& die);
    ~DiceController2() override;
    void FinishAnim();

    GameDiceController* mainDice;
};

}  // namespace ludo
