#include "board/GameDiceController.h"

#include "board/LudoGameController.h"
#include "board/PlayerObject.h"
#include "online/RoomEvents.h"
#include "platform/App.h"
#include "rules/MatchEvents.h"
#include "state/GameManager.h"
#include "state/StaticStrings.h"

namespace ludo {

namespace {
// Far beyond any round trip a match survives: the heartbeat drops a connection after 20 s.
constexpr double kLongestDrawWaitSeconds = 10;
}  // namespace

GameDiceController::GameDiceController(platform::App& app, platform::UiObject& object, bool isMine)
    : Component(app, object),
      arrowObject(wire("arrowObject")),
      diceValueObject(wire("diceValueObject")),
      diceAnim(wire("diceAnim")),
      selectDiceValuePanel(wire("selectDiceValuePanel")),
      isMyDice(isMine),
      button(wire("button")),
      notInteractable(wire("notInteractable")),
      gm_(app.state<GameManager>()) {
    button.setInteractable(false);
    button.addClickListener([this]() { RollDice(); });
    // The plain button ends up passing 0 to rollLocal, which stands for a random value, while
    // these six choices pass their own number.
    for (int v = 1; v <= 6; ++v) {
        platform::UiObject& choice = wire("selectDiceValuePanel/" + std::to_string(v));
        choice.addClickListener([this, v]() { rollLocal(v); });
    }
    diceAnim.setActive(false);
    arrowObject.setActive(false);
    selectDiceValuePanel.setActive(false);
}

GameDiceController::~GameDiceController() {
    // The click listeners capture this, so they are removed before the die goes away.
    button.clearClickListeners();
    for (int v = 1; v <= 6; ++v) {
        if (platform::UiObject* choice = selectDiceValuePanel.child(std::to_string(v))) {
            choice->clearClickListeners();
        }
    }
}

void GameDiceController::Start() {
    if (controller == nullptr) {
        controller = app().findSceneComponent<LudoGameController>();
    }
    if (controller == nullptr) {
        throw platform::MissingSceneObject("GameSpecific (turn controller for " + object().path() +
                                           ")");
    }
}

void GameDiceController::EnableShot() {
    const PlayerObject* seat = gm_.currentPlayer.get();
    if (seat != nullptr && seat->isBot) {
        // Passing false keeps the count of sixes, so a bot's extra roll still counts towards three
        // in a row. The button is left alone, since a bot does not tap.
        if (gm_.miniGame != nullptr) {
            gm_.miniGame->BotTurn(false);
        }
        notInteractable.setActive(false);
        return;
    }
    // A stored 0, which is also the default for a missing key, means vibrate; any other value
    // turns vibration off.
    if (app().preferences().getInt(StaticStrings::VibrationsKey, 0) != 0) {
        log("Vibrations OFF");
    } else {
        log("Vibrate");
        engine().vibrate();
    }
    controller->flow().PlayMyTurnSound();
    notInteractable.setActive(false);
    button.setInteractable(true);
    arrowObject.setActive(true);
}

void GameDiceController::DisableShot() {
    notInteractable.setActive(true);
    button.setInteractable(false);
    arrowObject.setActive(false);
}

void GameDiceController::EnableDiceShadow() {
    notInteractable.setActive(true);
}

void GameDiceController::DisableDiceShadow() {
    notInteractable.setActive(false);
}

void GameDiceController::RollDice() {
    rollLocal(0);
}

void GameDiceController::rollLocal(int value) {
    if (!isMyDice) {
        return;
    }
    selectDiceValuePanel.setActive(false);
    controller->nextShotPossible = false;
    controller->flow().PauseTimers();
    button.setInteractable(false);
    log("Roll Dice");
    arrowObject.setActive(false);
    if (auto* realtime = app().services().realtime.get();
        realtime != nullptr && realtime->serverDrawsDice() && realtime->inRoom()) {
        askServerToRoll();
        return;
    }
    steps = value == 0 ? app().random().range(1, 7) : value;
    RollDiceStart(steps);
    if (auto* realtime = app().services().realtime.get()) {
        const rules::EncodedEvent event =
            rules::encode(rules::DiceRollEvent{controller->flow().currentPlayerIndex(), steps});
        realtime->raiseEvent(event.code, event.content, event.reliable);
    }
    log("Value: " + std::to_string(steps));
}

// The roll is a request; the die spins until the room's DiceRoll brings the drawn value back.
void GameDiceController::askServerToRoll() {
    awaitingDrawnValue_ = true;
    const int seat = controller->flow().currentPlayerIndex();
    const rules::EncodedEvent event = rules::encode(rules::DiceRollEvent{seat, 0});
    app().services().realtime->raiseEvent(event.code, event.content, event.reliable);
    log("Roll Dice: asked the server");
    RollDiceStart(0);
    Invoke(kDrawnValueLate, kLongestDrawWaitSeconds, [this]() { drawnValueLate(); });
}

void GameDiceController::landOn(int value) {
    CancelInvoke(kDrawnValueLate);
    awaitingDrawnValue_ = false;
    steps = value;
    log("Value: " + std::to_string(value) + " (drawn by the server)");
    // Still spinning: the animation's end shows it. Otherwise it has spun one round already.
    if (!diceAnim.active()) {
        RollDiceStart(value);
    }
}

// No answer (the connection failed, or the server refused the roll): the die is offered again
// rather than spinning for ever.
void GameDiceController::drawnValueLate() {
    if (!awaitingDrawnValue_) {
        return;
    }
    awaitingDrawnValue_ = false;
    log("Roll Dice: no value from the server; the die is offered again");
    diceAnim.setActive(false);
    diceValueObject.setActive(true);
    controller->nextShotPossible = true;
    controller->flow().restartTimer();
    EnableShot();
}

void GameDiceController::RollDiceBot(int value) {
    controller->nextShotPossible = false;
    controller->flow().PauseTimers();
    log("Roll Dice bot");
    steps = value;
    RollDiceStart(value);
}

void GameDiceController::RollDiceStart(int value) {
    engine().playSound(rollSound);
    steps = value;
    diceValueObject.setActive(false);
    diceAnim.setActive(true);
    diceAnim.playAnimation(kRollAnimation);
}

void GameDiceController::SetDiceValue() {
    if (awaitingDrawnValue_) {
        diceAnim.playAnimation(kRollAnimation);  // one more round while the value is on its way
        return;
    }
    if (steps < 1 || steps > 6) {
        // A round that ended after the wait for the server's value was given up: no value.
        log("Set dice value called without a value");
        return;
    }
    log("Set dice value called");
    diceValueObject.setPicture(diceValueSprites[static_cast<std::size_t>(steps - 1)]);
    diceValueObject.setActive(true);
    diceAnim.setActive(false);
    controller->flow().restartTimer();
    const PlayerObject* seat = gm_.currentPlayer.get();
    // Only the current bot's own die plays its value here: another phone's roll can still be
    // spinning when its hand-over has already passed the turn to a bot. One hand-over even if
    // the local die somehow rolled for a bot: two would move twice.
    const bool currentBotsDie = seat != nullptr && seat->isBot && seat->dice == this;
    if (isMyDice || currentBotsDie) {
        controller->HighlightPawnsToMove(player, steps);
    }
}

DiceController2::DiceController2(platform::App& app, platform::UiObject& object,
                                 GameDiceController& die)
    : Component(app, object), mainDice(&die) {
    object.addAnimationEndListener([this](const std::string& state) {
        // Other animation states on the same object must not count as a finished roll, and a
        // destroyed component must not reach the die.
        if (state == GameDiceController::kRollAnimation && !isDestroyed()) {
            FinishAnim();
        }
    });
}

DiceController2::~DiceController2() {
    object().clearAnimationEndListeners();
}

void DiceController2::FinishAnim() {
    if (mainDice != nullptr) {
        mainDice->SetDiceValue();
    }
}

}  // namespace ludo
