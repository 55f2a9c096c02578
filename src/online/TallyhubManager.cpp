/*
 * Ties the online manager's object to the backend, the realtime client and GameManager. The
 * constructor gives the backend its title id, Start() registers the manager and attaches the
 * realtime client, and the destructor detaches and unregisters. Coin and pack requests go through
 * Wallet, so this class never computes a balance itself.
 */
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
#include "state/Wallet.h"

namespace ludo {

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
    // Clears only its own registration, so another manager that has registered since stays
    // reachable.
    if (gm().tallyhubManager == this) {
        gm().tallyhubManager = nullptr;
    }
}

void TallyhubManager::Start() {
    log("Tallyhub start");
    // Until this runs, onlineManager() in SetupShared.cpp finds the manager by its object name
    // instead.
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

// Coins change only on the server, which booked the change the caller expects: the local copy
// follows the balance the server holds.
void TallyhubManager::addCoinsRequest(int count, std::function<void(bool ok)> settled) {
    log("Coins change of " + std::to_string(count) + ": following the server's balance");
    // The count serves only the log; refresh() takes no amount. settled is moved into the callback
    // because the answer can come after this call has returned, and it may be empty, as from the
    // overload above.
    Wallet(app()).refresh([settled = std::move(settled)](const Wallet::Outcome& outcome) {
        if (settled) {
            settled(outcome.ok);
        }
    });
}

void TallyhubManager::updateBoughtChats(int index) {
    Wallet(app()).buyPack(Wallet::Pack::Chat, index, nullptr);
}

void TallyhubManager::UpdateBoughtEmojis(int index) {
    Wallet(app()).buyPack(Wallet::Pack::Emoji, index, nullptr);
}

}  // namespace ludo
