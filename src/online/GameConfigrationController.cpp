/*
 * Turns the setup screen's fee, mode and start controls into GameManager state that the start of a
 * match reads. OnEnable expects the game type to be set and puts fee and mode back to their first
 * entries; presses then pass through UpdateBid and SelectToggle, which keep widgets and state in
 * step. OnDisable resets the widgets alone, so the choices outlive the screen. startGame also
 * serves the join-by-code dialog and branches on type and JoinedByID.
 */
#include "online/GameConfigrationController.h"

#include "online/SetMyData.h"
#include "online/SetupShared.h"
#include "platform/App.h"
#include "state/GameManager.h"
#include "state/StaticStrings.h"

namespace ludo {

namespace {

constexpr int kLastBidIndex = static_cast<int>(StaticStrings::bidValues.size()) - 1;

std::string_view titleFor(MyGameType type) {
    switch (type) {
        case MyGameType::TwoPlayer:
            return platform::translatable("Core", "Two Players");
        case MyGameType::FourPlayer:
            return platform::translatable("Core", "Four Players");
        case MyGameType::Private:
            return platform::translatable("Core", "Private Room");
    }
    return "";
}

}  // namespace

GameConfigrationController::GameConfigrationController(platform::App& app,
                                                       platform::UiObject& object)
    : Component(app, object),
      TitleText(wire("TitleText")),
      bidText(wire("bidText")),
      MinusButton(wire("MinusButton")),
      PlusButton(wire("PlusButton")),
      privateRoomJoin(wire("privateRoomJoin")) {
    for (std::size_t i = 0; i < kModeCount; ++i) {
        Toggles[i] = &wire("Toggles/" + std::to_string(i));
    }
}

GameConfigrationController::~GameConfigrationController() = default;

void GameConfigrationController::Start() {
    MinusButton.addClickListener([this] { DecreaseBid(); });
    PlusButton.addClickListener([this] { IncreaseBid(); });
    for (std::size_t i = 0; i < kModeCount; ++i) {
        Toggles[i]->addClickListener([this, i] { SelectToggle(i); });
    }
    privateRoomJoin.setActive(false);
}

void GameConfigrationController::OnEnable() {
    auto& gm = app().state<GameManager>();
    object().setActive(true);
    // Must come before SelectToggle, which stores a mode only while this is set.
    listening_ = true;
    // The join-by-code dialog marks a join again when it is used.
    gm.JoinedByID = false;
    currentBidIndex = 0;
    UpdateBid(true);
    SelectToggle(0);
    gm.mode = MyGameMode::Classic;
    TitleText.setText(translate("Core", titleFor(gm.type)));
    privateRoomJoin.setActive(gm.type == MyGameType::Private);
}

void GameConfigrationController::OnDisable() {
    listening_ = false;
    privateRoomJoin.setActive(false);
    currentBidIndex = 0;
    // Shows the first fee without storing it, so payoutCoins keeps the fee the player chose.
    UpdateBid(false);
    for (std::size_t i = 0; i < kModeCount; ++i) {
        Toggles[i]->setOn(i == 0);
    }
}

void GameConfigrationController::IncreaseBid() {
    if (currentBidIndex < kLastBidIndex) {
        ++currentBidIndex;
        UpdateBid(true);
    }
}

void GameConfigrationController::DecreaseBid() {
    if (currentBidIndex >= 1) {
        --currentBidIndex;
        UpdateBid(true);
    }
}

// currentBidIndex picks from two parallel tables and must stay between 0 and kLastBidIndex, which
// the two step methods see to. At 0 minus is disabled, at the last entry plus is.
void GameConfigrationController::UpdateBid(bool store) {
    const auto index = static_cast<std::size_t>(currentBidIndex);
    bidText.setText(std::string(StaticStrings::bidValuesStrings[index]));
    if (store) {
        app().state<GameManager>().payoutCoins = StaticStrings::bidValues[index];
    }
    MinusButton.setInteractable(currentBidIndex != 0);
    PlusButton.setInteractable(currentBidIndex != kLastBidIndex);
}

void GameConfigrationController::ChangeGameMode(bool active, MyGameMode mode) {
    if (active) {
        app().state<GameManager>().mode = mode;
    }
}

// Pressing toggle 2 switches 0 and 1 off and stores modes[2], Master; an index of 3 or more
// changes nothing.
void GameConfigrationController::SelectToggle(std::size_t index) {
    if (index >= kModeCount) {
        return;
    }
    for (std::size_t i = 0; i < kModeCount; ++i) {
        Toggles[i]->setOn(i == index);
    }
    // The toggles' listeners are off while the screen is hidden.
    if (listening_) {
        ChangeGameMode(true, modes[index]);
    }
}

// Makes a later startGame with the private type create a room.
void GameConfigrationController::setCreatedProvateRoom() {
    app().state<GameManager>().JoinedByID = false;
}

void GameConfigrationController::startGame() {
    auto& gm = app().state<GameManager>();
    // Coins equal to the fee are enough. For a joined room the join-by-code dialog has put the fee
    // in payoutCoins, so a shortage found there is reported here.
    if (playerCoins(gm) < gm.payoutCoins) {
        showNotEnoughCoins(gm);
        return;
    }
    // A joined room's fee is its creator's choice, not this player's.
    if (gm.type != MyGameType::Private || !gm.JoinedByID) {
        gm.setupFeeChosen = gm.payoutCoins;
    }
    if (gm.type != MyGameType::Private) {
        startRandomMatchmaking(app());
        return;
    }
    if (!gm.JoinedByID) {
        log("Joined and created");
        createPrivateRoom(app());
    } else {
        log("Joined by id!");
    }
    // Both private cases get here; the dialog has already asked for a joined room, so nothing is
    // created for it.
    if (auto* setMyData = app().findSceneComponent<SetMyData>()) {
        setMyData->MatchPlayer();
    }
}

void GameConfigrationController::HideThisScreen() {
    OnDisable();
    object().setActive(false);
}

}  // namespace ludo
