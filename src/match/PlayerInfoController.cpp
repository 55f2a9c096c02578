/*
 * Fills and opens the statistics window for one participant, taken either from values handed in or
 * from the shared GameManager by index. Both routes set the two buttons, open the window and end
 * in fill, which turns the record into texts and works out the games won and the win rate. Start
 * has to run before the first fill, because it keeps the picture that stands in for a missing
 * avatar.
 */
#include "match/PlayerInfoController.h"

#include "board/PlayerObject.h"
#include "platform/App.h"
#include "state/CoinText.h"
#include "state/GameManager.h"
#include "state/MyPlayerData.h"
#include "state/StaticStrings.h"

namespace ludo {

PlayerInfoController::PlayerInfoController(platform::App& app, platform::UiObject& object)
    : Component(app, object),
      window(wire("window")),
      avatar(wire("avatar")),
      playername(wire("playername")),
      TotalEarningsValue(wire("TotalEarningsValue")),
      CurrentMoneyValue(wire("CurrentMoneyValue")),
      GamesWonValue(wire("GamesWonValue")),
      WinRateValue(wire("WinRateValue")),
      TwoPlayerWinsValue(wire("TwoPlayerWinsValue")),
      FourPlayerWinsValue(wire("FourPlayerWinsValue")),
      GamesPlayedValue(wire("GamesPlayedValue")),
      FourPlayerWinsText(wire("FourPlayerWinsText")),
      addFriendButton(wire("addFriendButton")),
      editProfileButton(wire("editProfileButton")) {}

void PlayerInfoController::Start() {
    if (!StaticStrings::isFourPlayerModeEnabled) {
        FourPlayerWinsValue.setActive(false);
        FourPlayerWinsText.setActive(false);
    }
    // Read before a participant's picture replaces it; fill falls back on it when a picture is
    // empty.
    defaultAvatar = avatar.picture();
    window.setActive(false);
    object().setActive(false);
}

std::string PlayerInfoController::WinRateText(long long gamesWon, long long gamesPlayed) {
    // This also keeps the division below from meeting zero games.
    if (gamesWon <= 0 || gamesPlayed <= 0) {
        return "0%";
    }
    // Integer arithmetic, so a half is exactly a half.
    const long long scaled = gamesWon * 100;
    // 3 wins in 8 games: 300 / 8 gives 37, rest 4.
    long long rate = scaled / gamesPlayed;
    const long long twiceRest = (scaled % gamesPlayed) * 2;
    // Twice the rest against the divisor tells below, at or above a half. For 3 of 8 it is 8
    // against 8, an exact half, and 37 is odd, so the result is 38%. For 1 of 8 the rate is 12,
    // already even, and stays 12%.
    if (twiceRest > gamesPlayed || (twiceRest == gamesPlayed && rate % 2 != 0)) {
        ++rate;
    }
    return std::to_string(rate) + "%";
}

void PlayerInfoController::open() {
    object().setActive(true);
    window.setActive(true);
}

void PlayerInfoController::HideWindow() {
    window.setActive(false);
    object().setActive(false);
}

void PlayerInfoController::ShowPlayerInfo(const platform::Picture& picture, const std::string& name,
                                          const MyPlayerData* data) {
    // This overload leaves index as it was, since the participant comes without one.
    editProfileButton.setActive(false);
    addFriendButton.setActive(true);
    open();
    fill(picture, name, data);
}

void PlayerInfoController::ShowPlayerInfo(int shownIndex) {
    auto& gm = GameManager::Instance();
    // Handled before the list is looked at, so the player's own statistics open even when
    // playerObjects is empty.
    if (shownIndex == 0) {
        index = 0;
        open();
        fill(gm.avatarMy, gm.nameMy.value_or(""), gm.myPlayerData.get());
        addFriendButton.setActive(false);
        editProfileButton.setActive(true);
        return;
    }
    // The sign is tested before the cast, which would turn -1 into a huge index. A refusal leaves
    // the window and index unchanged.
    if (shownIndex < 0 || static_cast<std::size_t>(shownIndex) >= gm.playerObjects.size() ||
        gm.playerObjects[static_cast<std::size_t>(shownIndex)] == nullptr) {
        log("Player info refused: no participant " + std::to_string(shownIndex));
        return;
    }
    index = shownIndex;
    open();
    addFriendButton.setActive(true);
    editProfileButton.setActive(false);
    log("Player info " + std::to_string(shownIndex));
    const PlayerObject& player = *gm.playerObjects[static_cast<std::size_t>(shownIndex)];
    fill(player.avatar, player.name, player.data.get());
}

void PlayerInfoController::fill(const platform::Picture& picture, const std::string& name,
                                const MyPlayerData* data) {
    avatar.setPicture(picture.empty() ? defaultAvatar : picture);
    playername.setText(name);
    // Missing values read as the getters' defaults (a record that has not arrived yet).
    const MyPlayerData empty{};
    // A reference avoids copying the record; the empty one is declared outside the expression so
    // that it lives until the end of the method.
    const MyPlayerData& record = data != nullptr ? *data : empty;
    const long long twoPlayerWins = record.GetTwoPlayerWins();
    const long long fourPlayerWins = record.GetFourPlayerWins();
    const long long played = record.GetPlayedGamesCount();
    // Games won is derived from the two win counts: 3 and 2 make 5, and with 8 games played the
    // rate is 62%, the half going to the even side.
    const long long won = twoPlayerWins + fourPlayerWins;
    TotalEarningsValue.setText(coins::plain(record.GetTotalEarnings()));
    GamesPlayedValue.setText(std::to_string(played));
    CurrentMoneyValue.setText(coins::plain(record.GetCoins()));
    GamesWonValue.setText(std::to_string(won));
    log("WON: " + std::to_string(won));
    log("played: " + std::to_string(played));
    WinRateValue.setText(WinRateText(won, played));
    TwoPlayerWinsValue.setText(std::to_string(twoPlayerWins));
    FourPlayerWinsValue.setText(std::to_string(fourPlayerWins));
}

}  // namespace ludo
