/*
 * Brings a player back into a match that kept their seat, or settles one that ended meanwhile.
 * After sign-in askAfterSignIn sends the request; a failure goes on to the menu, a success reaches
 * OnRejoinedRoom with the match as text. A match still open for this player passes through
 * enterMatch, which fills GameManager, then fetchNamesThenPlay and play, which loads the game
 * scene. A finished one goes to settleEndedMatch, which pays any prize, queues a menu notice and
 * leaves the room.
 */
#include "online/MatchRejoin.h"

#include <algorithm>
#include <memory>

#include "account/LoginScreen.h"
#include "account/SessionRecovery.h"
#include "online/BotMoves.h"
#include "online/RoomProperties.h"
#include "online/TallyhubManager.h"
#include "platform/App.h"
#include "platform/Preferences.h"
#include "platform/Texts.h"
#include "rules/MatchRules.h"
#include "state/CoinText.h"
#include "state/GameManager.h"
#include "state/MatchSnapshot.h"
#include "state/MenuNotices.h"
#include "state/MyPlayerData.h"

namespace ludo {

namespace {

constexpr const char* kMenuLoader = "MenuLoader";
constexpr const char* kNoticeWait = "RejoinNotice";
constexpr double kNoticeCheckSeconds = 0.2;
// With a check each 0.2 seconds, 150 waits give the menu about 30 seconds to appear.
constexpr int kMostNoticeChecks = 150;
constexpr const char* kNamesWait = "RejoinNames";
constexpr double kNamesWaitSeconds = TallyhubManager::kOpponentRecordWaitSeconds;

constexpr std::string_view kEndedText =
    platform::translatable("Core", "Your match ended while you were away: %1 place, %2");
constexpr std::array<std::string_view, 4> kPlaces = {
    platform::translatable("Core", "1st"), platform::translatable("Core", "2nd"),
    platform::translatable("Core", "3rd"), platform::translatable("Core", "4th")};

struct RoomMatch {
    MyGameMode mode = MyGameMode::Classic;
    MyGameType type = MyGameType::TwoPlayer;
    int fee = 0;
};

// The mode, type and fee a room's properties give its match: "m" of a random room
// (ClassicTwoPlayer500), or a private room's "pc" and "md".
std::optional<RoomMatch> matchOfRoom(const platform::Properties& props, platform::Log& log) {
    RoomMatch match;
    if (const auto key = propertyText(props, RoomPropertyKeys::Matchmaking)) {
        for (const MyGameMode mode : {MyGameMode::Classic, MyGameMode::Master, MyGameMode::Quick}) {
            for (const MyGameType type : {MyGameType::TwoPlayer, MyGameType::FourPlayer}) {
                const std::string prefix =
                    std::string(toString(mode)) + std::string(toString(type));
                if (key->starts_with(prefix)) {
                    // For ClassicTwoPlayer500 this leaves 500, the fee. Nine digits at most keep
                    // std::stoi within int, as 999999999 still fits; an empty, longer or non-digit
                    // rest means no match.
                    const std::string digits = key->substr(prefix.size());
                    if (digits.empty() || digits.size() > 9 ||
                        !std::all_of(digits.begin(), digits.end(),
                                     [](char c) { return c >= '0' && c <= '9'; })) {
                        return std::nullopt;
                    }
                    match = {mode, type, std::stoi(digits)};
                    return match;
                }
            }
        }
        return std::nullopt;
    }
    const auto fee = privateRoomFeeOf(props, &log);
    if (!fee) {
        return std::nullopt;
    }
    match.type = MyGameType::Private;
    match.mode = privateRoomModeOf(props, &log);
    match.fee = *fee;
    return match;
}

}  // namespace

bool MatchRejoin::askAfterSignIn() {
    platform::RealtimeClient* client = realtime();
    if (asked_ || client == nullptr || !client->offersRejoinRoom() || client->inRoom() ||
        gm().gameSceneStarted) {
        return false;
    }
    // Set before the request goes out. Leaving the room later returns to the master server, where
    // the sign-in resumes; without the flag the same seat could be asked for again.
    asked_ = true;
    log("Asking for a kept seat");
    client->rejoinRoom();
    return true;
}

void MatchRejoin::OnRejoinRoomFailed(int /*code*/, const std::string& message) {
    log("No match to rejoin: " + message);
    goOnToTheMenu();
}

// Resumes the sign-in at the manager's handler for reaching the master server.
void MatchRejoin::goOnToTheMenu() {
    manager().OnConnectedToMaster();
}

void MatchRejoin::OnRejoinedRoom(const std::string& match) {
    platform::RealtimeClient* client = realtime();
    const auto room = client != nullptr ? client->currentRoom() : std::nullopt;
    std::string why;
    const auto snapshot = MatchSnapshot::parse(match, &why);
    // The seat is found by our nickname; -1 covers an unreadable snapshot or a lost client, and
    // any negative seat leads to the refusal below.
    const int mySeat = snapshot && client != nullptr ? snapshot->seatOf(client->nickName()) : -1;
    if (!room || !snapshot || mySeat < 0) {
        log("Rejoin refused: " + (snapshot ? std::string("no seat of ours") : why));
        if (client != nullptr && client->inRoom()) {
            client->leaveRoom();  // back on the master server: the sign-in goes on from there
        }
        return;
    }
    // A player with a place has finished even if others still play, so they are settled with and
    // not seated again.
    if (snapshot->over || snapshot->placeOf(mySeat) > 0) {
        settleEndedMatch(*room, *snapshot, mySeat);
        return;
    }
    enterMatch(*room, *snapshot, mySeat);
}

void MatchRejoin::enterMatch(const platform::RoomState& room, const MatchSnapshot& snapshot,
                             int mySeat) {
    GameManager& g = gm();
    const auto match = matchOfRoom(room.properties, app().log());
    // Checked before anything is written, so a refused room leaves GameManager as it was.
    if (!match) {
        log("Rejoin refused: the room's properties name no match");
        if (platform::RealtimeClient* client = realtime()) {
            client->leaveRoom();
        }
        return;
    }
    log("Rejoining " + room.name + " in seat " + std::to_string(mySeat) + ": turn " +
        std::to_string(snapshot.turn) + ", bot cursor " + std::to_string(snapshot.botCursor) +
        ", die " + std::to_string(snapshot.die) + ", sixes " + std::to_string(snapshot.sixes));
    g.mode = match->mode;
    g.type = match->type;
    g.payoutCoins = match->fee;
    g.requiredPlayers = static_cast<int>(snapshot.seats.size());
    g.firstPlayerInGame = firstPlayerOf(room.properties, g.requiredPlayers, &app().log());
    if (const auto moves = propertyText(room.properties, RoomPropertyKeys::BotMoves)) {
        extractBotMoves(*moves);
    }
    std::size_t slot = 0;
    for (const MatchSnapshot::Seat& seat : snapshot.seats) {
        // The address difference gives the seat's index. Our own seat is skipped without using up
        // a slot: in seat 1 of four, seats 0, 2 and 3 go to slots 0, 1 and 2.
        if (static_cast<int>(&seat - snapshot.seats.data()) == mySeat ||
            slot >= g.opponentsIDs.size()) {
            continue;
        }
        g.opponentsIDs[slot] = seat.id;
        // A person's id serves as the name until fetchNamesThenPlay replaces it; without a backend
        // it stays.
        g.opponentsNames[slot] =
            seat.bot ? std::string(TallyhubManager::kFallbackOpponentName) : seat.id;
        if (!manager().avatarSprites.empty()) {
            g.opponentsAvatars[slot] =
                manager().avatarSprites[slot % manager().avatarSprites.size()];
        }
        ++slot;
    }
    g.currentPlayersCount = g.requiredPlayers;
    g.roomOwner = false;
    // Copied, because the name requests outlast this call, and set before them, because play does
    // nothing without it.
    g.rejoinSnapshot = std::make_shared<const MatchSnapshot>(snapshot);
    // The menu is not the way on: the match is.
    StopTask(kMenuLoader);
    fetchNamesThenPlay();
}

// The other players' names, as their records give them, before the board is built; a record
// that does not come in time leaves the fallback name.
void MatchRejoin::fetchNamesThenPlay() {
    GameManager& g = gm();
    platform::BackendClient* client = backend();
    // Counts the answers still due. The last answer or the time limit, whichever comes first,
    // brings it to 0 and starts play.
    awaitedNames_ = 0;
    for (std::size_t slot = 0; slot < g.opponentsIDs.size() && client != nullptr; ++slot) {
        const auto& id = g.opponentsIDs[slot];
        // No record is asked for under a bot's id, so a bot keeps the name it was given.
        if (!id || id->find("_BOT") != std::string::npos) {
            continue;
        }
        g.opponentsNames[slot] = std::string(TallyhubManager::kFallbackOpponentName);
        ++awaitedNames_;
        const std::string wanted = *id;
        auto arrived = [this, slot, wanted](std::optional<std::string> name) {
            GameManager& state = gm();
            // The slot may have changed hands since the request, so the name is stored only if the
            // same id is still there.
            if (slot < state.opponentsIDs.size() && state.opponentsIDs[slot] == wanted && name) {
                state.opponentsNames[slot] = *name;
            }
            // Once the time limit has set the count to 0, a late answer can still fill in a name
            // but must not start play again.
            if (awaitedNames_ > 0 && --awaitedNames_ == 0) {
                play();
            }
        };
        client->getUserData(
            wanted, guard([arrived](const platform::UserData& data) mutable {
                const auto it = data.find(std::string(MyPlayerData::PlayerName));
                arrived(it == data.end() ? std::nullopt
                                         : std::optional<std::string>(it->second.value));
            }),
            guard([this, arrived, wanted](const platform::BackendError& error) mutable {
                log("Rejoin: the record of " + wanted + " is unreadable: " + error.message);
                arrived(std::nullopt);
            }));
    }
    // With no person to ask about, or no backend, no answer will come to start play, so it starts
    // here.
    if (awaitedNames_ == 0) {
        play();
        return;
    }
    Invoke(kNamesWait, kNamesWaitSeconds, [this] {
        if (awaitedNames_ > 0) {
            log("Rejoin: opponents' records did not come; fallback names");
            awaitedNames_ = 0;
            play();
        }
    });
}

void MatchRejoin::play() {
    CancelInvoke(kNamesWait);
    // Several paths lead here; the started flag keeps the scene from being loaded over a running
    // game.
    if (!gm().rejoinSnapshot || gm().gameSceneStarted) {
        return;
    }
    LoginScreen::setActive(app(), LoginScreen::splashCanvas, false);
    LoginScreen::setActive(app(), LoginScreen::loginCanvas, false);
    SessionRecovery::end(app());
    manager().LoadGameScene();
}

// The place was earned while the phone was away: its prize is paid here, once for the match
// however often the phone comes back, and the menu says what happened.
void MatchRejoin::settleEndedMatch(const platform::RoomState& room, const MatchSnapshot& snapshot,
                                   int mySeat) {
    const int place = snapshot.placeOf(mySeat);
    const auto match = matchOfRoom(room.properties, app().log());
    // Unreadable room properties count as a fee of 0; the place is still reported.
    const int fee = match ? match->fee : 0;
    const rules::Prizes prizes =
        rules::prizesFor(static_cast<int>(snapshot.seats.size()), std::max(0, fee));
    const int prize = place == 1 ? prizes.first : place == 2 ? prizes.second : 0;
    platform::Preferences& prefs = app().preferences();
    const std::string marker =
        room.name + "/" + snapshot.seats[static_cast<std::size_t>(mySeat)].id;
    log("The match " + room.name + " ended while away: place " + std::to_string(place));
    // Saved before the coins are requested, so an app closed in between does not pay again on the
    // next return. The notice below lies outside this check and is queued each time.
    if (prefs.getString(kSettledKey) != marker) {
        prefs.setString(kSettledKey, marker);
        prefs.save();
        if (prize > 0) {
            manager().addCoinsRequest(prize);
        }
    }
    // Place 2 reads kPlaces[1], 2nd. A match that ended without a place for us gives no notice.
    if (place >= 1 && place <= static_cast<int>(kPlaces.size())) {
        tellInTheMenu(platform::fillPlaceholders(
            translate("Core", kEndedText),
            {translate("Core", kPlaces[static_cast<std::size_t>(place - 1)]), coins::gain(prize)}));
    }
    if (platform::RealtimeClient* client = realtime(); client != nullptr && client->inRoom()) {
        client->leaveRoom();  // back on the master server: the sign-in goes on to the menu
    }
}

// Polls for the menu, which may not exist yet while the sign-in is under way; a notice still
// waiting is dropped for the new one.
void MatchRejoin::tellInTheMenu(std::string text) {
    int checks = 0;
    StopTask(kNoticeWait);
    StartTask(kNoticeWait, [this, text, checks]() mutable -> std::optional<double> {
        if (MenuNotices* menu = gm().initMenuScript) {
            menu->showNotice(text);
            return std::nullopt;
        }
        if (++checks > kMostNoticeChecks) {
            log("Rejoin notice dropped: no menu");
            return std::nullopt;
        }
        return kNoticeCheckSeconds;
    });
}

}  // namespace ludo
