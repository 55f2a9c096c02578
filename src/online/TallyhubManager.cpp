#include "online/TallyhubManager.h"

#include <algorithm>
#include <limits>

#include "account/EmailAddressRule.h"
#include "account/FacebookManager.h"
#include "online/ControlAvatars.h"
#include "online/EnumRoomlink.h"
#include "online/RoomEvents.h"
#include "platform/App.h"
#include "state/GameManager.h"
#include "state/MyPlayerData.h"
#include "state/StaticGameVariablesController.h"
#include "state/StaticStrings.h"

namespace ludo {

namespace {

constexpr const char* kBotTimer = "StartGameWithBots";

std::string packEntry(int index) {
    return ";'" + std::to_string(index) + "'";
}

}  // namespace

TallyhubManager::TallyhubManager(platform::App& app, platform::UiObject& object)
    : Component(app, object) {
    if (platform::BackendClient* client = app.services().backend.get()) {
        client->setTitleId(std::string(StaticStrings::TallyhubTitleID));
    }
    log("Tallyhub awake");
}

TallyhubManager::~TallyhubManager() {
    if (followed_ != nullptr) {
        followed_->removeListener(this);
    }
    closeChat();
    if (gm().tallyhubManager == this) {
        gm().tallyhubManager = nullptr;
    }
}

void TallyhubManager::Start() {
    log("Tallyhub start");
    gm().tallyhubManager = this;
    fbManager = app().findPersistentAs<FacebookManager>(std::string(FacebookManager::ObjectName));
    if (auto* statics = app().findPersistentAs<StaticGameVariablesController>(
            std::string(StaticGameVariablesController::ObjectName))) {
        avatarSprites = statics->avatars;
    }
    followRealtimeClient(realtime());
    if (followed_ != nullptr) {
        followed_->setKeepAliveInBackground(StaticStrings::roomlinkDisconnectTimeoutLong);
    }
}

platform::BackendClient* TallyhubManager::backend() const {
    return app().services().backend.get();
}

bool TallyhubManager::IsValidEmailAddress(std::string_view address) {
    return MatchesEmailAddressRule(address);
}

GameManager& TallyhubManager::gm() const {
    return app().state<GameManager>();
}

platform::RealtimeClient* TallyhubManager::realtime() const {
    return app().services().realtime.get();
}

void TallyhubManager::followRealtimeClient(platform::RealtimeClient* client) {
    if (client == followed_) {
        return;
    }
    if (followed_ != nullptr) {
        followed_->removeListener(this);
    }
    followed_ = client;
    if (followed_ != nullptr) {
        followed_->addListener(this);
    }
}

bool TallyhubManager::isMaster() const {
    const auto* client = realtime();
    return client != nullptr && client->isMasterClient();
}

int TallyhubManager::playersInRoom() const {
    const auto* client = realtime();
    const auto room = client == nullptr ? std::nullopt : client->currentRoom();
    return room ? static_cast<int>(room->players.size()) : 0;
}

void TallyhubManager::closeAndHideRoom() {
    if (auto* client = realtime(); client != nullptr && client->inRoom()) {
        client->setRoomOpen(false);
        client->setRoomVisible(false);
    }
}

// --- realtime notifications

void TallyhubManager::OnEvent(int code, const platform::EventContent& content, int) {
    switch (code) {
        case eventCode(EnumRoomlink::StartWithBots):
            LoadBots();
            break;
        case eventCode(EnumRoomlink::StartGame):
        case eventCode(EnumRoomlink::BeginPrivateGame):
            LoadGameScene();
            break;
        case eventCode(EnumRoomlink::ReadyToPlay):
            if (parseReadyToPlay(content)) {
                ++gm().readyPlayersCount;
            } else {
                log("Refused ReadyToPlay: bad content");
            }
            break;
        default:
            break;
    }
}

void TallyhubManager::OnLeftRoom() {
    log("OnLeftRoom called");
    cancelRoomTimers();
    roomOwner = false;
    gm().roomOwner = false;
    gm().resetAllData();
}

// --- bots and the start of the match

void TallyhubManager::WaitForNewPlayer() {
    if (!isMaster() || gm().type == MyGameType::Private) {
        return;
    }
    log("START INVOKE");
    CancelInvoke(kBotTimer);
    Invoke(kBotTimer, StaticStrings::WaitTimeUntilStartWithBots, [this] { StartGameWithBots(); });
}

void TallyhubManager::StartGameWithBots() {
    if (!isMaster()) {
        log("Not Master client");
        return;
    }
    if (playersInRoom() < gm().requiredPlayers) {
        log("Master Client");
        LoadBots();
    }
}

void TallyhubManager::LoadBots() {
    log("Close room - add bots");
    closeAndHideRoom();
    if (isMaster()) {
        Invoke("AddBots", kStartDelaySeconds, [this] { AddBots(); });
    } else {
        AddBots();
    }
}

void TallyhubManager::AddBots() {
    log("Add Bots with delay");
    GameManager& g = gm();
    if (playersInRoom() >= g.requiredPlayers) {
        return;
    }
    if (isMaster()) {
        if (auto* client = realtime()) {
            raiseRoomEvent(*client, eventCode(EnumRoomlink::StartWithBots), noEventContent());
        }
    }
    const int lastSlot = std::min(g.requiredPlayers - 2, GameManager::kOpponentSlots - 1);
    for (int slot = 0; slot <= lastSlot; ++slot) {
        const auto index = static_cast<std::size_t>(slot);
        if (index < g.opponentsIDs.size() && !g.opponentsIDs[index]) {
            AddBot(slot);
        }
    }
}

void TallyhubManager::AddBot(int slot) {
    const double wait = slot + app().random().value() * kBotAppearanceSpreadSeconds;
    Invoke("AddBot" + std::to_string(slot), wait, [this, slot] {
        GameManager& g = gm();
        const auto index = static_cast<std::size_t>(slot);
        // Someone took the seat meanwhile (a human shown late): he keeps it.
        if (index >= g.opponentsIDs.size() || g.opponentsIDs[index]) {
            return;
        }
        if (avatarSprites.size() >= 2) {
            const int picture = app().random().range(0, static_cast<int>(avatarSprites.size()) - 1);
            g.opponentsAvatars[index] = avatarSprites[static_cast<std::size_t>(picture)];
        } else if (!avatarSprites.empty()) {
            g.opponentsAvatars[index] = avatarSprites.front();
        }
        const std::string id = "_BOT" + std::to_string(slot);
        const std::string name = "Guest" + std::to_string(app().random().range(100000, 999999));
        g.opponentsIDs[index] = id;
        g.opponentsNames[index] = name;
        log("Name: " + name);
        PlayerJoined(slot, id);
    });
}

void TallyhubManager::PlayerJoined(int slot, const std::string& id) {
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
    if (!isMaster()) {
        return;
    }
    if (g.currentPlayersCount < g.requiredPlayers) {
        WaitForNewPlayer();
        log("INVOKE PLAYJOINED");
    } else {
        StartGame();
    }
}

void TallyhubManager::StartGame() {
    closeAndHideRoom();
    CancelInvoke(kBotTimer);
    Invoke("startGameScene", kStartDelaySeconds, [this] { startGameScene(); });
}

void TallyhubManager::startGameScene() {
    GameManager& g = gm();
    const bool isPrivate = g.type == MyGameType::Private;
    if (g.currentPlayersCount >= g.requiredPlayers || isPrivate) {
        LoadGameScene();
        if (auto* client = realtime()) {
            const auto code = isPrivate ? EnumRoomlink::BeginPrivateGame : EnumRoomlink::StartGame;
            raiseRoomEvent(*client, eventCode(code), noEventContent());
        }
    } else if (isMaster()) {
        // Someone left during the wait: the bot timer fills his seat.
        WaitForNewPlayer();
    }
}

void TallyhubManager::LoadGameScene() {
    GameManager& g = gm();
    g.GameScene = "GameScene";
    if (g.gameSceneStarted) {
        return;
    }
    seatAwaitedOpponentsWithFallback();
    app().loadScene(g.GameScene);
    g.gameSceneStarted = true;
}

int TallyhubManager::GetFirstFreeSlot() const {
    const auto& ids = gm().opponentsIDs;
    const auto free = std::find_if(ids.begin(), ids.end(),
                                   [](const GameManager::OptionalText& id) { return !id; });
    return free == ids.end() ? 0 : static_cast<int>(free - ids.begin());
}

// --- the player's record

void TallyhubManager::addCoinsRequest(int count) {
    addCoinsRequest(count, nullptr);
}

void TallyhubManager::addCoinsRequest(int count, std::function<void(bool ok)> settled) {
    MyPlayerData* data = gm().myPlayerData.get();
    if (data == nullptr) {
        log("No player record: " + std::to_string(count) + " coins not written");
        if (settled) {
            settled(false);
        }
        return;
    }
    // The balance is read back as a 32-bit number: a sum past it is held at the largest one.
    const long long sum = std::min<long long>(static_cast<long long>(data->GetCoins()) + count,
                                              std::numeric_limits<int>::max());
    data->UpdateUserData({{std::string(MyPlayerData::CoinsKey), std::to_string(sum)}},
                         std::move(settled));
}

void TallyhubManager::updateBoughtChats(int index) {
    if (MyPlayerData* data = gm().myPlayerData.get()) {
        appendPack(MyPlayerData::ChatsKey, data->GetChats(), index);
    }
}

void TallyhubManager::UpdateBoughtEmojis(int index) {
    if (MyPlayerData* data = gm().myPlayerData.get()) {
        appendPack(MyPlayerData::EmojiKey, data->GetEmoji(), index);
    }
}

void TallyhubManager::appendPack(std::string_view key, const std::string& current, int index) {
    gm().myPlayerData->UpdateUserData({{std::string(key), current + packEntry(index)}});
}

}  // namespace ludo
