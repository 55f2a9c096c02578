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

std::string packEntry(int index) {
    return ";'" + std::to_string(index) + "'";
}

}  // namespace

TallyhubManager::TallyhubManager(platform::App& app, platform::UiObject& object)
    : Component(app, object), roomOwner(app.state<GameManager>().roomOwner) {
    if (platform::BackendClient* client = app.services().backend.get()) {
        client->setTitleId(std::string(StaticStrings::TallyhubTitleID));
    }
    log("Tallyhub awake");
}

TallyhubManager::~TallyhubManager() {
    session_->followRealtimeClient(nullptr);
    chatPresence_->closeChat();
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
    setBackgroundTimeout(StaticStrings::roomlinkDisconnectTimeoutLong);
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
