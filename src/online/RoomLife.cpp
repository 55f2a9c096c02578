// The room's life on this phone until the match starts: entering the room, humans arriving and
// leaving with their names and avatars read from the backend, the master client changing, the
// bots, the start of the match, and leaving.

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>

#include "online/BotMoves.h"
#include "online/ControlAvatars.h"
#include "online/EnumRoomlink.h"
#include "online/RoomEvents.h"
#include "online/RoomLife.h"
#include "online/RoomProperties.h"
#include "online/TallyhubManager.h"
#include "platform/App.h"
#include "platform/Texts.h"
#include "state/GameManager.h"
#include "state/LocalPreferences.h"
#include "state/MyPlayerData.h"
#include "state/StaticStrings.h"
#include "state/TickCount.h"

namespace ludo {

namespace {

constexpr std::string_view kMasterLeftText =
    platform::translatable("Core", "The room's creator left.");

// Each slot has its own timer name, so cancelling the wait for one opponent leaves the others
// running.
std::string recordWaitName(int slot) {
    return "OpponentRecord" + std::to_string(slot);
}

// A missing key gives no value, while a key stored with empty text gives an empty string; callers
// treat the two differently.
std::optional<std::string> recordValue(const platform::UserData& data, std::string_view key) {
    const auto it = data.find(std::string(key));
    return it == data.end() ? std::nullopt : std::optional<std::string>(it->second.value);
}

// The whole text must be one non-negative number: "12" gives 12, while "", "12a", "-1" and a
// number too large for an int give no value.
std::optional<int> parseIndex(const std::string& text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 0) {
        return std::nullopt;
    }
    return value;
}

// "YYYY-MM-DD HH:MM:SS" of a local tick count.
std::string localDateTime(std::int64_t ticks) {
    using namespace std::chrono;
    // Ticks count from the first day of year 1 and sys_days from 1970, so day number 719162 must
    // become day 0, which is 1970-01-01.
    constexpr std::int64_t kDaysFromYearOneTo1970 = 719162;
    constexpr std::int64_t kTicksPerDay = kTicksPerSecond * 86400;
    const std::int64_t dayNumber = ticks / kTicksPerDay;
    // The remainder of the day in whole seconds; 3661, for example, prints as 01:01:01.
    const std::int64_t secondOfDay = (ticks % kTicksPerDay) / kTicksPerSecond;
    const year_month_day date{sys_days{days{dayNumber - kDaysFromYearOneTo1970}}};
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u %02d:%02d:%02d", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(secondOfDay / 3600), static_cast<int>(secondOfDay / 60 % 60),
                  static_cast<int>(secondOfDay % 60));
    return text;
}

}  // namespace

const char* RoomLife::phaseName(Phase phase) {
    switch (phase) {
        case Phase::Outside:
            return "Outside";
        case Phase::Filling:
            return "Filling";
        case Phase::CallingBots:
            return "CallingBots";
        case Phase::Starting:
            return "Starting";
        case Phase::InMatch:
            return "InMatch";
    }
    return "?";
}

// The phase's name doubles as its timer's name, such as "RoomFilling". Invoke and CancelInvoke
// must both build it here, or a cancel would miss its timer.
std::string RoomLife::stepOf(Phase phase) {
    return std::string("Room") + phaseName(phase);
}

// Records and logs the change only. It neither cancels the timers of the phase being left nor
// starts those of the next; the callers do that.
void RoomLife::enter(Phase next) {
    if (next == phase_) {
        return;
    }
    log(std::string("Room phase ") + phaseName(phase_) + " -> " + phaseName(next));
    phase_ = next;
}

ControlAvatars* RoomLife::matchmakingScreen() const {
    return gm().controlAvatars;
}

void RoomLife::OnJoinedRoom() {
    log("OnJoinedRoom");
    // This comes before any game state is touched: a room reached for a search the player has
    // already cancelled is left again at once.
    if (manager().matchmaking_->answerOfCancelledRequest()) {
        if (platform::RealtimeClient* client = realtime(); client != nullptr && client->inRoom()) {
            client->leaveRoom();
        }
        return;
    }
    manager().matchmaking_->roomReached();
    GameManager& g = gm();
    platform::RealtimeClient* client = realtime();
    const auto room = client == nullptr ? std::nullopt : client->currentRoom();
    if (!room) {
        log("Joined a room the client does not hold");
        return;
    }
    log("Room: " + room->name);
    enter(Phase::Filling);
    if (const auto moves = propertyText(room->properties, RoomPropertyKeys::BotMoves)) {
        extractBotMoves(*moves);
    }
    g.firstPlayerInGame = firstPlayerOf(room->properties, g.requiredPlayers, &app().log());
    if (g.type == MyGameType::Private && g.JoinedByID) {
        g.mode = privateRoomModeOf(room->properties, &app().log());
    }
    g.avatarOpponent = {};
    const int players = static_cast<int>(room->players.size());
    log("Players in room " + std::to_string(players));
    // The count starts with this phone's own player; PlayerJoined adds one for each opponent or
    // bot it is told of.
    g.currentPlayersCount = 1;
    ControlAvatars* screen = matchmakingScreen();
    if (screen != nullptr) {
        screen->setCancelButton();
    }
    // Alone in the room, this player becomes its owner and the wait for bots begins. If the room
    // is already full on arrival, it is closed to further players instead.
    if (players == 1) {
        g.roomOwner = true;
        WaitForNewPlayer();
    } else if (players >= g.requiredPlayers) {
        closeAndHideRoom();
    }
    // The creator seats nobody here; his opponents come later through OnPlayerEnteredRoom. A phone
    // that joined must seat the players who were there before it, since they raise no arrival for
    // it.
    if (manager().matchmaking_->createdTheRoom()) {
        return;
    }
    if (g.backButtonMatchPlayers != nullptr) {
        g.backButtonMatchPlayers->setActive(false);
    }
    for (const platform::RealtimePlayer& player : room->players) {
        if (!player.isLocal) {
            takeSlotFor(player.nickName);
        }
    }
}

void RoomLife::OnPlayerEnteredRoom(const platform::RealtimePlayer& player) {
    // Bots must not be called while the newcomer's record is being read. The timer starts again
    // from PlayerJoined if seats are still missing, or from OnPlayerLeftRoom if he goes before he
    // is shown.
    CancelInvoke(stepOf(Phase::Filling));
    GameManager& g = gm();
    log("New player joined " + player.nickName);
    log("Players Count: " + std::to_string(g.currentPlayersCount));
    if (playersInRoom() >= g.requiredPlayers) {
        closeAndHideRoom();
    }
    if (ControlAvatars* screen = matchmakingScreen()) {
        screen->startButtonPrivate.setInteractable(true);
    }
    takeSlotFor(player.nickName);
}

void RoomLife::takeSlotFor(const std::string& id) {
    GameManager& g = gm();
    const int slot = GetFirstFreeSlot();
    const auto index = static_cast<std::size_t>(slot);
    // With every slot taken GetFirstFreeSlot answers 0: that opponent keeps his slot.
    if (index >= g.opponentsIDs.size() || g.opponentsIDs[index]) {
        log("No free opponent slot for " + id);
        return;
    }
    // The id reserves the slot before the record is read, so a second arrival in the meantime gets
    // the next free one.
    g.opponentsIDs[index] = id;
    fetchOpponent(slot, id);
}

// --- opponent records

void RoomLife::fetchOpponent(int slot, const std::string& id) {
    // The entry marks the record as still wanted, and the answer, the error and the timeout all
    // check it, so the first to arrive settles the opponent. It must be set before the request
    // goes out, or an immediate answer would be dropped.
    awaitedRecords_[static_cast<std::size_t>(slot)] = id;
    Invoke(recordWaitName(slot), TallyhubManager::kOpponentRecordWaitSeconds, [this, slot, id] {
        if (awaitingRecord(slot, id)) {
            showFallbackOpponent(slot, id, "no answer");
        }
    });
    platform::BackendClient* client = backend();
    // Without a client no answer can come, so the fallback is shown now instead of after the full
    // wait.
    if (client == nullptr) {
        showFallbackOpponent(slot, id, "no backend client");
        return;
    }
    client->getUserData(id, guard([this, slot, id](const platform::UserData& data) {
                            opponentRecordArrived(slot, id, data);
                        }),
                        guard([this, slot, id](const platform::BackendError& error) {
                            if (awaitingRecord(slot, id)) {
                                log("Get user data error: " + error.message);
                                showFallbackOpponent(slot, id, "record unreadable");
                            }
                        }));
}

// The id is compared as well as the slot, because a slot can be freed and given to another player
// while the first player's request is still running.
bool RoomLife::awaitingRecord(int slot, const std::string& id) const {
    const auto index = static_cast<std::size_t>(slot);
    return index < awaitedRecords_.size() && awaitedRecords_[index] == id;
}

// Clears the entry and its timer together. Afterwards a late answer or error for this slot fails
// awaitingRecord and changes nothing.
void RoomLife::stopAwaitingRecord(int slot) {
    const auto index = static_cast<std::size_t>(slot);
    if (index < awaitedRecords_.size()) {
        awaitedRecords_[index].reset();
    }
    CancelInvoke(recordWaitName(slot));
}

void RoomLife::opponentRecordArrived(int slot, const std::string& id,
                                     const platform::UserData& data) {
    if (!awaitingRecord(slot, id)) {
        return;  // he left, or was shown with the fallback already
    }
    const auto loggedType = recordValue(data, MyPlayerData::LoggedTypeKey);
    const auto name = recordValue(data, MyPlayerData::PlayerName);
    if (!loggedType) {
        log("ERROR");
        showFallbackOpponent(slot, id, "no LoggedType");
        return;
    }
    // A name is required unless the login type is Facebook; such a player without one keeps his
    // avatar and is shown under the fallback name.
    if (*loggedType != LocalPreferences::LoggedTypeFacebook && !name) {
        log("ERROR");
        showFallbackOpponent(slot, id, "no PlayerName");
        return;
    }
    // The record is settled here, before any picture is downloaded, so the timeout can no longer
    // replace this opponent with the fallback during the download.
    stopAwaitingRecord(slot);
    const std::string shownName =
        name.value_or(std::string(TallyhubManager::kFallbackOpponentName));
    // A record without an avatar index is read as index 0, not as a failure.
    const std::string avatarText = recordValue(data, MyPlayerData::AvatarIndexKey).value_or("0");
    const auto url = recordValue(data, MyPlayerData::PlayerAvatarUrlKey);
    // The picture's address is used only when the avatar index is the Facebook marker and the
    // address is not empty; every other case goes on to the built-in avatars.
    if (avatarText == MyPlayerData::FacebookAvatarIndex && url && !url->empty()) {
        engine().downloadPicture(
            *url, guard([this, slot, id, shownName](std::optional<platform::Picture> picture,
                                                    const std::string& error) {
                // The awaited entry is already cleared by now, so the seat itself shows whether
                // the same player is still there.
                const auto& ids = gm().opponentsIDs;
                if (static_cast<std::size_t>(slot) >= ids.size() ||
                    ids[static_cast<std::size_t>(slot)] != id) {
                    return;  // he left while his picture was on its way
                }
                // A failed download costs only the picture: the opponent keeps his own name and
                // gets the first built-in avatar.
                if (!picture || picture->empty()) {
                    log("Opponent picture not downloaded: " + error);
                    showOpponent(slot, id, shownName, avatarAt(0));
                    return;
                }
                showOpponent(slot, id, shownName, *picture);
            }));
        return;
    }
    int avatarIndex = 0;
    // The Facebook marker without a usable address stays at 0. Any other text must be an index
    // into the sprites: with 10 of them "9" is taken, while "10" or "x" is logged and leaves 0.
    if (avatarText != MyPlayerData::FacebookAvatarIndex) {
        const auto parsed = parseIndex(avatarText);
        if (!parsed || static_cast<std::size_t>(*parsed) >= manager().avatarSprites.size()) {
            log("Opponent avatar index refused: " + avatarText);
        } else {
            avatarIndex = *parsed;
        }
    }
    log("GET OPPONENT DATA: " + std::to_string(avatarIndex));
    showOpponent(slot, id, shownName, avatarAt(avatarIndex));
}

void RoomLife::showFallbackOpponent(int slot, const std::string& id, const std::string& reason) {
    // Ending the wait first makes a record that arrives later count for nothing, so the opponent
    // is not shown and counted a second time.
    stopAwaitingRecord(slot);
    log("Opponent " + id + " shown with the fallback name: " + reason);
    showOpponent(slot, id, std::string(TallyhubManager::kFallbackOpponentName), avatarAt(0));
}

// Fills in the opponents whose records are still missing when the match scene loads. It writes the
// name and avatar directly instead of calling PlayerJoined, which would count them and could
// restart the bot timer or the start delay.
void RoomLife::seatAwaitedOpponentsWithFallback() {
    GameManager& g = gm();
    for (std::size_t index = 0; index < awaitedRecords_.size(); ++index) {
        if (!awaitedRecords_[index] || index >= g.opponentsNames.size() ||
            index >= g.opponentsAvatars.size()) {
            continue;
        }
        log("Opponent " + *awaitedRecords_[index] +
            " seated with the fallback name: the match starts before his record");
        // This resets the entry, so the log line above has to read the id before it.
        stopAwaitingRecord(static_cast<int>(index));
        g.opponentsNames[index] = std::string(TallyhubManager::kFallbackOpponentName);
        g.opponentsAvatars[index] = avatarAt(0);
    }
}

void RoomLife::showOpponent(int slot, const std::string& id, const std::string& name,
                            const platform::Picture& avatar) {
    GameManager& g = gm();
    const auto index = static_cast<std::size_t>(slot);
    // Name and avatar are stored before PlayerJoined, which tells the matchmaking screen to show
    // this slot.
    g.opponentsNames[index] = name;
    g.opponentsAvatars[index] = avatar;
    PlayerJoined(slot, id);
}

// An index past the end, including any index when no sprites are loaded, gives an empty picture
// instead of reading out of range.
platform::Picture RoomLife::avatarAt(int index) const {
    const auto at = static_cast<std::size_t>(index);
    return at < manager().avatarSprites.size() ? manager().avatarSprites[at] : platform::Picture{};
}

// --- leaving and the master client

void RoomLife::OnPlayerLeftRoom(const platform::RealtimePlayer& player) {
    GameManager& g = gm();
    // Set before the screen is checked, so it is recorded during a match as well as while players
    // gather.
    g.opponentDisconnected = true;
    ControlAvatars* screen = matchmakingScreen();
    if (screen == nullptr) {
        return;  // the match has started: it handles leavers itself
    }
    log("PLAYER DISCONNECTED " + player.nickName);
    // The private start button stays usable only while someone besides this player is in the room.
    screen->startButtonPrivate.setInteractable(playersInRoom() > 1);
    // Opponents are seated under their realtime nickname, so the leaver is looked up by it;
    // someone who never got a slot is ignored.
    const auto it = std::find(g.opponentsIDs.begin(), g.opponentsIDs.end(),
                              GameManager::OptionalText(player.nickName));
    if (it == g.opponentsIDs.end()) {
        return;
    }
    const int slot = static_cast<int>(it - g.opponentsIDs.begin());
    if (awaitingRecord(slot, player.nickName)) {
        // Never shown, so never counted: only his slot is freed.
        stopAwaitingRecord(slot);
        const auto index = static_cast<std::size_t>(slot);
        g.opponentsIDs[index].reset();
        g.opponentsNames[index].reset();
        g.opponentsAvatars[index] = {};
        // His arrival stopped the bot timer, and he will never be shown to restart it.
        WaitForNewPlayer();
        return;
    }
    screen->PlayerDisconnected(slot);
}

void RoomLife::OnMasterClientSwitched(const platform::RealtimePlayer& newMaster) {
    GameManager& g = gm();
    ControlAvatars* screen = matchmakingScreen();
    if (screen != nullptr && g.type == MyGameType::Private) {
        // A private room does not outlive its creator while players are still gathering.
        log("Private room's master left");
        manager().leaveRoom();
        screen->ShowJoinFailed(kMasterLeftText);
        return;
    }
    const auto* client = realtime();
    // Every phone may be told of the switch, but only the one whose nickname matches the new
    // master takes over.
    if (client == nullptr || newMaster.nickName != client->nickName()) {
        return;
    }
    log("Im new master client");
    // Once the match runs its own rules handle a leaver; bots are for a gathering room only.
    if (!g.gameSceneStarted) {
        // The bot timer ran on the former master's phone, so the new master has to start his own
        // or the room could wait without end.
        WaitForNewPlayer();
    }
}

void RoomLife::OnRoomPropertiesUpdate(const platform::Properties&) {
    log("Custom properties changed: " + localDateTime(engine().localTicks()));
}

// Stops whatever could still act on the room: the phase timers, the bots due to appear and the
// waits for records. Without it a step from the old room could run in the next one.
void RoomLife::cancelRoomTimers() {
    for (const Phase phase : {Phase::Filling, Phase::CallingBots, Phase::Starting}) {
        CancelInvoke(stepOf(phase));
    }
    for (int slot = 0; slot < GameManager::kOpponentSlots; ++slot) {
        CancelInvoke("AddBot" + std::to_string(slot));
        stopAwaitingRecord(slot);
    }
}

bool RoomLife::isMaster() const {
    const auto* client = realtime();
    return client != nullptr && client->isMasterClient();
}

// Counts the players the realtime client lists, this one included, and gives 0 outside a room.
// This differs from currentPlayersCount, which also counts bots and grows only once an opponent is
// shown.
int RoomLife::playersInRoom() const {
    const auto* client = realtime();
    const auto room = client == nullptr ? std::nullopt : client->currentRoom();
    return room ? static_cast<int>(room->players.size()) : 0;
}

// There is no master check: a phone that joins and finds the room full calls this too. Outside a
// room it does nothing.
void RoomLife::closeAndHideRoom() {
    if (auto* client = realtime(); client != nullptr && client->inRoom()) {
        client->setRoomOpen(false);
        client->setRoomVisible(false);
    }
}

// --- realtime notifications

void RoomLife::OnEvent(int code, const platform::EventContent& content, int) {
    switch (code) {
        // On a phone that is not the master, LoadBots goes straight to AddBots, which raises the
        // event only as master, so it is not passed on again.
        case eventCode(EnumRoomlink::StartWithBots):
            LoadBots();
            break;
        // Both codes lead to the same scene; a ready message only raises the count, and codes not
        // listed are left alone.
        case eventCode(EnumRoomlink::StartGame):
        case eventCode(EnumRoomlink::BeginPrivateGame):
            LoadGameScene();
            break;
        case eventCode(EnumRoomlink::ReadyToPlay):
            if (!countReadyToPlay(gm(), content)) {
                log("Refused ReadyToPlay: bad content");
            }
            break;
        default:
            break;
    }
}

void RoomLife::OnLeftRoom() {
    log("OnLeftRoom called");
    enter(Phase::Outside);
    // Timers go before the data is reset, so no pending bot or start step finds the cleared slots
    // and fills them.
    cancelRoomTimers();
    manager().matchmaking_->roomLeft();
    gm().roomOwner = false;
    // A search's room can finish leaving after the player has already chosen an offline table:
    // the room's data goes, the offline match being set up stays.
    const bool offlineMatchStarting = gm().offlineMode && app().sceneName() != "GameScene";
    // Read before resetAllData, so that the value put back below is the one from before the reset.
    const bool sceneStarted = gm().gameSceneStarted;
    gm().resetAllData();
    if (offlineMatchStarting) {
        log("Room left while an offline match starts: its setup is kept");
        gm().offlineMode = true;
        gm().gameSceneStarted = sceneStarted;
    }
}

// --- bots and the start of the match

void RoomLife::WaitForNewPlayer() {
    // Only the master calls bots, so the phones do not each start their own wait; private rooms
    // never wait for bots here.
    if (!isMaster() || gm().type == MyGameType::Private) {
        return;
    }
    log("START INVOKE");
    // Cancelling first turns each call into a fresh full wait and keeps a single timer running.
    CancelInvoke(stepOf(Phase::Filling));
    Invoke(stepOf(Phase::Filling), StaticStrings::WaitTimeUntilStartWithBots,
           [this] { StartGameWithBots(); });
}

void RoomLife::StartGameWithBots() {
    // The wait may have outlived this phone's role as master or the free seats, so both are
    // checked again before bots are called.
    if (!isMaster()) {
        log("Not Master client");
        return;
    }
    if (playersInRoom() < gm().requiredPlayers) {
        log("Master Client");
        LoadBots();
    }
}

void RoomLife::LoadBots() {
    log("Close room - add bots");
    enter(Phase::CallingBots);
    closeAndHideRoom();
    // The master pauses before adding bots and raises the event after that pause. The other phones
    // get here through the event, so a second delay would leave them behind.
    if (isMaster()) {
        Invoke(stepOf(Phase::CallingBots), TallyhubManager::kStartDelaySeconds,
               [this] { AddBots(); });
    } else {
        AddBots();
    }
}

void RoomLife::AddBots() {
    log("Add Bots with delay");
    GameManager& g = gm();
    // A human may have taken the last seat during the delay; then no bot is added and no event is
    // sent.
    if (playersInRoom() >= g.requiredPlayers) {
        return;
    }
    if (isMaster()) {
        if (auto* client = realtime()) {
            raiseRoomEvent(*client, eventCode(EnumRoomlink::StartWithBots), noEventContent());
        }
    }
    // One of the required players is this phone's own, and slots count from 0: 4 players use slots
    // 0 to 2, 2 players only slot 0. The second limit keeps within the slots that exist.
    const int lastSlot = std::min(g.requiredPlayers - 2, GameManager::kOpponentSlots - 1);
    for (int slot = 0; slot <= lastSlot; ++slot) {
        const auto index = static_cast<std::size_t>(slot);
        if (index < g.opponentsIDs.size() && !g.opponentsIDs[index]) {
            AddBot(slot);
        }
    }
}

void RoomLife::AddBot(int slot) {
    // The slot number staggers the bots: slot 0 waits only the random part, slot 2 waits 2 seconds
    // more than its random part.
    const double wait =
        slot + app().random().value() * TallyhubManager::kBotAppearanceSpreadSeconds;
    Invoke("AddBot" + std::to_string(slot), wait, [this, slot] {
        GameManager& g = gm();
        const auto index = static_cast<std::size_t>(slot);
        // Someone took the seat meanwhile (a human shown late): he keeps it.
        if (index >= g.opponentsIDs.size() || g.opponentsIDs[index]) {
            return;
        }
        // A random choice needs at least two sprites; a single one is used as it is, and with none
        // the avatar is left untouched.
        if (manager().avatarSprites.size() >= 2) {
            const int picture =
                app().random().range(0, static_cast<int>(manager().avatarSprites.size()) - 1);
            g.opponentsAvatars[index] = manager().avatarSprites[static_cast<std::size_t>(picture)];
        } else if (!manager().avatarSprites.empty()) {
            g.opponentsAvatars[index] = manager().avatarSprites.front();
        }
        // The same form botId builds, so isBotId recognises this seat as a bot.
        const std::string id = "_BOT" + std::to_string(slot);
        const std::string name = "Guest" + std::to_string(app().random().range(100000, 999999));
        // The id must be in its slot before PlayerJoined runs, since that looks for it and
        // otherwise returns without showing the bot.
        g.opponentsIDs[index] = id;
        g.opponentsNames[index] = name;
        log("Name: " + name);
        PlayerJoined(slot, id);
    });
}

// Common end of the path for humans and bots: counts the newcomer, shows him while the matchmaking
// screen exists, and on the master decides whether to wait on or start.
void RoomLife::PlayerJoined(int slot, const std::string& id) {
    GameManager& g = gm();
    log("PLAYJOINED");
    ++g.currentPlayersCount;
    const bool stillThere =
        std::any_of(g.opponentsIDs.begin(), g.opponentsIDs.end(),
                    [&id](const GameManager::OptionalText& entry) { return entry == id; });
    if (!stillThere) {
        return;
    }
    if (ControlAvatars* screen = matchmakingScreen()) {
        screen->ShowPlayerJoined(slot, id);
    }
    log("Current players count: " + std::to_string(g.currentPlayersCount) + " (slot " +
        std::to_string(slot) + ")");
    // The other phones stop here; they load the scene when the master's start event arrives.
    if (!isMaster()) {
        return;
    }
    // With 4 required, the count goes from 1 to 2 and 3, each restarting the bot timer, and at 4
    // the start begins.
    if (g.currentPlayersCount < g.requiredPlayers) {
        WaitForNewPlayer();
        log("INVOKE PLAYJOINED");
    } else {
        StartGame();
    }
}

void RoomLife::StartGame() {
    enter(Phase::Starting);
    closeAndHideRoom();
    // The bot timer must not fire during the start delay and move the room back to calling bots.
    CancelInvoke(stepOf(Phase::Filling));
    Invoke(stepOf(Phase::Starting), TallyhubManager::kStartDelaySeconds,
           [this] { startGameScene(); });
}

void RoomLife::startGameScene() {
    GameManager& g = gm();
    const bool isPrivate = g.type == MyGameType::Private;
    // The count is checked again because it can drop during the delay. A private match starts even
    // with fewer players than required.
    if (g.currentPlayersCount >= g.requiredPlayers || isPrivate) {
        LoadGameScene();
        if (auto* client = realtime()) {
            const auto code = isPrivate ? EnumRoomlink::BeginPrivateGame : EnumRoomlink::StartGame;
            // The sender does not receive its own event, which is why this phone loads the scene
            // itself just above.
            raiseRoomEvent(*client, eventCode(code), noEventContent());
        }
    } else if (isMaster()) {
        // Someone left during the wait: the bot timer fills his seat.
        enter(Phase::Filling);
        WaitForNewPlayer();
    }
}

void RoomLife::LoadGameScene() {
    GameManager& g = gm();
    g.GameScene = "GameScene";
    // The scene may be asked for more than once, by the start timer and by an event; only the
    // first request loads it.
    if (g.gameSceneStarted) {
        return;
    }
    enter(Phase::InMatch);
    // Must come before the scene loads, so that the match finds a name and an avatar for opponents
    // whose records are still on their way.
    seatAwaitedOpponentsWithFallback();
    app().loadScene(g.GameScene);
    g.gameSceneStarted = true;
}

int RoomLife::GetFirstFreeSlot() const {
    const auto& ids = gm().opponentsIDs;
    const auto free = std::find_if(ids.begin(), ids.end(),
                                   [](const GameManager::OptionalText& id) { return !id; });
    // 0 means either that the first slot is free or that none is, so a caller must check that the
    // slot is empty before using it.
    return free == ids.end() ? 0 : static_cast<int>(free - ids.begin());
}

}  // namespace ludo
