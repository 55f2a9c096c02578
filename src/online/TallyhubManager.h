#pragma once
// The phone's online manager, kept across scenes: it runs a room from its filling with bots to
// the start of the match (the start events and the game scene's loading), counts the phones that
// are ready to play, resets the shared state when the phone leaves a room, and is the one way the
// rest of the game changes the coin balance and records bought chat and emoji packs.
//
// The room is followed on the App's realtime client; offline play, which swaps in a local client
// for the length of a match, hands the manager over with followRealtimeClient.

#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/RealtimeClient.h"
#include "platform/Types.h"

namespace ludo {

class GameManager;

class TallyhubManager : public platform::Component, public platform::RealtimeListener {
public:
    static constexpr std::string_view ObjectName = "TallyhubManager";
    static constexpr double kStartDelaySeconds = 3;
    static constexpr double kBotAppearanceSpreadSeconds = 0.9;

    TallyhubManager(platform::App& app, platform::UiObject& object);
    ~TallyhubManager() override;

    void Start() override;
    // Listens to `client` instead of the one followed so far; both must still be alive.
    void followRealtimeClient(platform::RealtimeClient* client);

    // --- realtime notifications
    void OnEvent(int code, const platform::EventContent& content, int senderActor) override;
    void OnLeftRoom() override;

    // --- bots and the start of the match
    void WaitForNewPlayer();
    void StartGameWithBots();
    void LoadBots();
    void AddBots();
    void AddBot(int slot);
    // A newly shown opponent (a bot here; humans once the matchmaking screen shows them).
    void PlayerJoined(int slot, const std::string& id);
    void StartGame();
    void startGameScene();
    void LoadGameScene();
    int GetFirstFreeSlot() const;

    // --- the player's record
    void addCoinsRequest(int count);
    void updateBoughtChats(int index);
    void UpdateBoughtEmojis(int index);

    bool roomOwner = false;
    std::vector<platform::Picture> avatarSprites;

private:
    GameManager& gm() const;
    platform::RealtimeClient* realtime() const;
    bool isMaster() const;
    int playersInRoom() const;
    void closeAndHideRoom();
    void appendPack(std::string_view key, const std::string& current, int index);

    platform::RealtimeClient* followed_ = nullptr;
};

}  // namespace ludo
