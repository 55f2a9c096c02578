#pragma once
// The room's life on this phone after joining it: the seats of arriving and leaving opponents
// with their records, the bots, the start of the match and leaving.
//
//   phase        | entered when                                | leaves for
//   -------------+---------------------------------------------+------------------------------
//   Outside      | the manager starts; the room is left        | Filling: a room is joined
//   Filling      | a room is joined; the master's bot timer    | CallingBots: the bot timer ran
//                | waits for the next player (step: bot timer) |   out, or StartWithBots came
//                |                                             | Starting: the room is full
//   CallingBots  | the room is closed for bots; the master     | Starting: every seat is taken
//                | waits, raises StartWithBots (step: bots)    |
//                | and every phone seats its bots one by one   |
//   Starting     | the master's room is full: closed, hidden,  | InMatch: the game scene loads
//                | the start event after a wait (step: start)  | Filling: someone left meanwhile
//   InMatch      | the game scene loads (our start or the      | Outside: the room is left
//                | creator's StartGame/BeginPrivateGame)       |
//
// A phase's pending step is one scheduler call named after the phase (stepOf); the bots' own
// spread-out seating and the opponents' record waits are per seat. Leaving cancels them all.

#include <array>
#include <optional>
#include <string>

#include "online/OnlinePart.h"
#include "platform/BackendClient.h"
#include "platform/RealtimeClient.h"
#include "platform/Types.h"

namespace ludo {

class ControlAvatars;

class RoomLife : public OnlinePart {
public:
    explicit RoomLife(TallyhubManager& manager) : OnlinePart(manager) {}

    enum class Phase { Outside, Filling, CallingBots, Starting, InMatch };
    static const char* phaseName(Phase phase);
    Phase phase() const { return phase_; }

    void OnJoinedRoom();
    void OnPlayerEnteredRoom(const platform::RealtimePlayer& player);
    void OnPlayerLeftRoom(const platform::RealtimePlayer& player);
    void OnMasterClientSwitched(const platform::RealtimePlayer& newMaster);
    void OnRoomPropertiesUpdate(const platform::Properties& changed);
    void OnEvent(int code, const platform::EventContent& content, int senderActor);
    void OnLeftRoom();

    void WaitForNewPlayer();
    void StartGameWithBots();
    void LoadBots();
    void AddBots();
    void AddBot(int slot);
    void PlayerJoined(int slot, const std::string& id);
    void StartGame();
    void startGameScene();
    void LoadGameScene();
    int GetFirstFreeSlot() const;
    // Every pending wait of the room stops: bot timers, the start, the records on their way.
    void cancelRoomTimers();

private:
    static std::string stepOf(Phase phase);
    // The one place the phase changes.
    void enter(Phase next);
    bool isMaster() const;
    int playersInRoom() const;
    void closeAndHideRoom();
    ControlAvatars* matchmakingScreen() const;
    void takeSlotFor(const std::string& id);
    void fetchOpponent(int slot, const std::string& id);
    void opponentRecordArrived(int slot, const std::string& id, const platform::UserData& data);
    // The fallback name and first avatar, when the record failed, lacks keys or never came.
    void showFallbackOpponent(int slot, const std::string& id, const std::string& reason);
    // The match may start (the creator's button) before a joiner's record arrives: his seat then
    // takes the fallback too, never an empty name. The count no longer matters then.
    void seatAwaitedOpponentsWithFallback();
    void showOpponent(int slot, const std::string& id, const std::string& name,
                      const platform::Picture& avatar);
    bool awaitingRecord(int slot, const std::string& id) const;
    void stopAwaitingRecord(int slot);
    platform::Picture avatarAt(int index) const;

    // Per opponent slot: the id whose record is on its way.
    std::array<std::optional<std::string>, 3> awaitedRecords_{};
    Phase phase_ = Phase::Outside;
};

}  // namespace ludo
