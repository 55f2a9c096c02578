/*
 * Fills the results window from the lists of participants. The constructor looks up the widgets of
 * each row, Start hides the rows, and showWindow switches on one per participant: finishers first,
 * then those still playing, then those who left. One row counter runs through all three lists, so
 * a row's number fixes the place it stands for and tells when the rows run out. The outcome and
 * coin texts come from static helpers that use no window state.
 */
#include "match/GameFinishWindowController.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "board/PlayerObject.h"
#include "state/CoinText.h"

namespace ludo {

GameFinishWindowController::GameFinishWindowController(platform::App& app,
                                                       platform::UiObject& object)
    : Component(app, object),
      Window(wire("Window")),
      roomCode(wire("roomCode")),
      roomCodeRow(wire("roomCodeRow")),
      Outcome(wire("Outcome")),
      CoinsResult(wire("CoinsResult")) {
    for (int i = 0; i < kRows; ++i) {
        // Widgets are found by row number, as in "Names/0" up to "Names/3", so the scene needs a
        // child with each of these names in every group.
        const auto r = static_cast<std::size_t>(i);
        const std::string n = "/" + std::to_string(i);
        AvatarsMain[r] = &wire("AvatarsMain" + n);
        AvatarsImage[r] = &wire("AvatarsImage" + n);
        Names[r] = &wire("Names" + n);
        Backgrounds[r] = &wire("Backgrounds" + n);
        placeIndicators[r] = &wire("placeIndicators" + n);
    }
    for (int i = 0; i < 2; ++i) {
        PrizeMainObjects[static_cast<std::size_t>(i)] =
            &wire("PrizeMainObjects/" + std::to_string(i));
        prizeText[static_cast<std::size_t>(i)] = &wire("prizeText/" + std::to_string(i));
    }
}

std::string GameFinishWindowController::outcomeText(const MyOutcome& outcome) {
    if (outcome.place == 1) {
        // translatable marks the English text here; the translation itself happens in showWindow,
        // so callers of this helper get English.
        return std::string(platform::translatable("Core", "You won"));
    }
    // A place between the first and the last is a place, not a loss. Whole sentences, so a
    // language words each place its own way.
    if (outcome.place >= 2 && outcome.place < outcome.participants) {
        static constexpr std::array<std::string_view, 3> kPlaces{
            platform::translatable("Core", "You finished 2nd"),
            platform::translatable("Core", "You finished 3rd"),
            platform::translatable("Core", "You finished 4th")};
        // Places 2, 3 and 4 map to entries 0, 1 and 2; min keeps a higher place on the last entry
        // instead of past the array's end.
        return std::string(kPlaces[static_cast<std::size_t>(std::min(outcome.place, 4) - 2)]);
    }
    return std::string(platform::translatable("Core", "You lost"));
}

std::string GameFinishWindowController::coinsText(long long coins) {
    // Signed, so the label's short form keeps the sign ("+15k", "-3M").
    return coins::change(coins);
}

void GameFinishWindowController::Start() {
    // fillRow switches on the rows it fills, so a match of two leaves the other two hidden.
    for (platform::UiObject* row : AvatarsMain) {
        row->setActive(false);
    }
}

// The row must be below kRows, which the loops in showWindow check before each call.
void GameFinishWindowController::fillRow(int row, const PlayerObject& player,
                                         const std::string& myId) {
    const auto r = static_cast<std::size_t>(row);
    AvatarsMain[r]->setActive(true);
    AvatarsImage[r]->setPicture(player.avatar);
    Names[r]->setText(player.name);
    // The highlight compares ids, not shown names, so two participants with the same name are told
    // apart.
    Backgrounds[r]->setActive(player.id == myId);
}

void GameFinishWindowController::showWindow(const Players& playersFinished,
                                            const Players& otherPlayers, int firstPlacePrize,
                                            int secondPlacePrize, const std::string& txtRoomCOde,
                                            const std::string& myId, const MyOutcome& outcome,
                                            const Players& departedPlayers) {
    Outcome.setText(translate("Core", outcomeText(outcome)));
    CoinsResult.setText(coinsText(outcome.coins));
    roomCodeRow.setActive(outcome.showRoomCode);
    roomCode.setActive(outcome.showRoomCode);
    // Without a second prize its whole object is hidden; the text set below is then simply not
    // seen.
    if (secondPlacePrize == 0) {
        PrizeMainObjects[1]->setActive(false);
    }
    prizeText[0]->setText(coins::plain(firstPlacePrize));
    prizeText[1]->setText(coins::plain(secondPlacePrize));
    log("ActiveRoomName: " + txtRoomCOde);
    roomCode.setText(txtRoomCOde);
    Window.setActive(true);

    // More participants than rows cannot happen in a match; extra ones are not drawn.
    int row = 0;
    // The order of playersFinished is the ranking: the first entry goes to row 0, the first place.
    for (const auto& player : playersFinished) {
        if (row >= kRows) {
            break;
        }
        fillRow(row++, *player, myId);
    }
    for (const auto& player : otherPlayers) {
        if (row >= kRows) {
            break;
        }
        // Row 1 stands for the second place. If it goes to someone still playing, as with one
        // finisher and two others, nobody has earned the second prize, so it is hidden.
        if (row == 1) {
            PrizeMainObjects[1]->setActive(false);
        }
        fillRow(row, *player, myId);
        // Those still playing have no ranking among themselves; a single one is the last place.
        if (otherPlayers.size() >= 2) {
            placeIndicators[static_cast<std::size_t>(row)]->setActive(false);
        }
        ++row;
    }
    // Those who left have no place: their row says that they went.
    for (const auto& player : departedPlayers) {
        if (row >= kRows) {
            break;
        }
        // The same holds when the only finisher is followed directly by someone who left.
        if (row == 1) {
            PrizeMainObjects[1]->setActive(false);
        }
        fillRow(row, *player, myId);
        // This has to follow fillRow, which has just written the plain name into the same label.
        Names[static_cast<std::size_t>(row)]->setText(
            platform::fillPlaceholders(translate("Core", kLeftTheMatch), {player->name}));
        placeIndicators[static_cast<std::size_t>(row)]->setActive(false);
        ++row;
    }
}

}  // namespace ludo
