/*
 * Runs an offline match by swapping the App's realtime client for one that serves a local room, so
 * code using services().realtime needs no offline branch. open parks the App's client, installs
 * the local one, prepares bots and turn data in GameManager, and connects. The connection callback
 * then creates the room from the stored schedule. restore undoes the swap, triggered by a scene
 * change, another open or destruction. Between open and restore, client_ is a plain pointer to the
 * client owned by the App's services.
 */
#include "match/LocalRoom.h"

#include <memory>
#include <string>
#include <utility>

#include "online/BotMoves.h"
#include "online/RoomEvents.h"
#include "online/RoomProperties.h"
#include "platform/App.h"
#include "platform/RealtimeFollower.h"
#include "state/GameManager.h"
#include "state/StaticGameVariablesController.h"
#include "state/StaticStrings.h"

namespace ludo::match {

namespace {

// Used as the user id when the App has no realtime client or that client has an empty nickname.
constexpr const char* kFallbackPlayerId = "0000000000000000";

// What an offline match keeps on the App while it runs.
class LocalRoomState : public platform::RealtimeListener {
public:
    ~LocalRoomState() override { restore(); }

    void open(platform::App& app, const platform::LocalRoomClientFactory& makeClient) {
        // A match still open is undone first. Otherwise its local client would be taken below for
        // the App's own and parked, and the real one lost.
        restore();
        app_ = &app;
        auto& gm = app.state<GameManager>();
        const std::string appId(StaticStrings::RoomlinkAppID);
        std::unique_ptr<platform::RealtimeClient> own = std::move(app.services().realtime);
        userId_ = own != nullptr && !own->nickName().empty() ? own->nickName() : kFallbackPlayerId;
        platform::LocalRoomClient made = makeClient(app, userId_, appId);
        // The plain pointer is taken before ownership moves to the services. Only made.client is
        // moved from, so made.auth is still usable for connect.
        client_ = made.client.get();
        parked_ = std::move(own);
        app.services().realtime = std::move(made.client);
        if (auto* manager = onlineManager(app)) {
            manager->followRealtimeClient(client_);
        }

        fillBots(app, gm);
        // The schedule is kept in a member because the room is created later, in
        // OnConnectedToMaster. It is also unpacked here, so this phone plays from the same text
        // that goes into the room properties.
        schedule_ = generateBotMoves(gm.playerTime, app.random());
        extractBotMoves(schedule_);
        gm.firstPlayerInGame = app.random().range(0, gm.requiredPlayers);
        gm.roomOwner = true;

        // Listening starts before connect, so the connected callback that creates the room cannot
        // be missed. The game scene must be current by the first frame update after this, or the
        // check below closes the room again.
        client_->addListener(this);
        client_->connect(made.auth, appId);
        client_->setNickName(userId_);
        // Back to the App's own client once the game scene has gone.
        app.scheduler().addFrameUpdate(this, [this](double) {
            if (app_ != nullptr && app_->sceneName() != "GameScene") {
                restore();
            }
        });
    }

    // A repeated callback while already in the room, or one after restore, does nothing. One place
    // is enough for maxPlayers because the bots fill opponent slots in GameManager and do not join
    // as clients.
    void OnConnectedToMaster() override {
        if (client_ == nullptr || client_->inRoom()) {
            return;
        }
        auto& gm = app_->state<GameManager>();
        platform::RoomOptions options;
        options.maxPlayers = 1;
        options.properties = {{std::string(RoomPropertyKeys::BotMoves), schedule_},
                              {std::string(RoomPropertyKeys::FirstPlayer), gm.firstPlayerInGame}};
        client_->createRoom(std::nullopt, options);
    }

    // Clearing client_ at the end makes a second call harmless, so the frame update, open and the
    // destructor can all call it. The follower is moved to the parked client, which may be null,
    // before the assignment to services destroys the local one it was following.
    void restore() {
        if (app_ == nullptr || client_ == nullptr) {
            return;
        }
        app_->scheduler().removeFrameUpdates(this);
        client_->removeListener(this);
        client_->disconnect();
        // The local client goes; the App's own comes back.
        if (auto* manager = onlineManager(*app_)) {
            manager->followRealtimeClient(parked_.get());
        }
        app_->services().realtime = std::move(parked_);
        client_ = nullptr;
    }

private:
    // Looked up among the persistent components rather than through the shared state, which may
    // already be gone when the App is being destroyed.
    static platform::RealtimeFollower* onlineManager(platform::App& app) {
        return app.findPersistentAs<platform::RealtimeFollower>(
            std::string(platform::RealtimeFollower::kObjectName));
    }

    static void fillBots(platform::App& app, GameManager& gm) {
        auto* pictures = app.findPersistentAs<StaticGameVariablesController>(
            std::string(StaticGameVariablesController::ObjectName));
        gm.opponentsIDs.resize(GameManager::kOpponentSlots);
        gm.opponentsNames.resize(GameManager::kOpponentSlots);
        gm.opponentsAvatars.resize(GameManager::kOpponentSlots);
        // One seat is the local player's and slots count from zero, hence the 2: four required
        // players fill slots 0 to 2, two fill only slot 0. A slot that already has an id keeps its
        // id, name and avatar.
        for (int slot = 0; slot <= gm.requiredPlayers - 2 && slot < GameManager::kOpponentSlots;
             ++slot) {
            const auto i = static_cast<std::size_t>(slot);
            if (gm.opponentsIDs[i] && !gm.opponentsIDs[i]->empty()) {
                continue;
            }
            gm.opponentsIDs[i] = botId(slot);
            gm.opponentsNames[i] = "Guest" + std::to_string(app.random().range(100000, 999999));
            const int avatars =
                pictures != nullptr ? static_cast<int>(pictures->avatars.size()) : 12;
            // The upper bound is held at 1 or more even for an empty picture list. The pick <
            // avatars test then keeps the index inside the list, and a pick that fails it becomes
            // a picture named by number, such as "avatar:0".
            const int pick = app.random().range(0, std::max(1, avatars - 1));
            gm.opponentsAvatars[i] = pictures != nullptr && pick < avatars
                                         ? pictures->avatars[static_cast<std::size_t>(pick)]
                                         : platform::Picture{"avatar:" + std::to_string(pick)};
        }
    }

    platform::App* app_ = nullptr;
    platform::RealtimeClient* client_ = nullptr;
    std::unique_ptr<platform::RealtimeClient> parked_;
    std::string userId_;
    std::string schedule_;
};

}  // namespace

void openLocalRoom(platform::App& app, const platform::LocalRoomClientFactory& makeClient) {
    // The state lives on the App rather than in this call, because the listener and the frame
    // update keep pointing at it after the function returns.
    app.state<LocalRoomState>().open(app, makeClient);
}

}  // namespace ludo::match
