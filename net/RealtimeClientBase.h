#pragma once
// What both realtime clients share: the protocol (requests out, notifications in), the client's
// view of its connection, lobby and room, the listeners and the keep-alive in background.
// Everything here runs on the App's main thread; a transport feeds received texts in with
// receive() and reports its end with transportClosed().

#include <string>
#include <vector>

#include "platform/App.h"
#include "platform/Engine.h"
#include "platform/RealtimeClient.h"

namespace ludo::platform::net {

class RealtimeClientBase : public RealtimeClient {
public:
    explicit RealtimeClientBase(Engine& engine);
    ~RealtimeClientBase() override;

    void addListener(RealtimeListener* listener) override;
    void removeListener(RealtimeListener* listener) override;

    void connect(const AuthValues& auth, const std::string& appId) override;
    void disconnect() override;
    void setNickName(const std::string& nickName) override;
    void joinLobby() override;
    void leaveLobby() override;
    void joinRandomRoom(const Properties& expected, int expectedMaxPlayers) override;
    bool offersJoinRandomOrCreate() const override { return offersJoinRandomOrCreate_; }
    void joinRandomOrCreateRoom(const Properties& expected, int expectedMaxPlayers,
                                const RoomOptions& options) override;
    void createRoom(const std::optional<std::string>& name, const RoomOptions& options) override;
    void joinRoom(const std::string& name) override;
    void leaveRoom(bool becomeInactive) override;
    void setRoomOpen(bool open) override;
    void setRoomVisible(bool visible) override;
    void raiseEvent(int code, const EventContent& content, bool reliable) override;
    bool serverDrawsDice() const override { return serverDrawsDice_; }
    bool offersRejoinRoom() const override { return offersRejoinRoom_; }
    void rejoinRoom() override;

    void setKeepAliveInBackground(double seconds) override { keepAlive_ = seconds; }
    double keepAliveInBackground() const override { return keepAlive_; }

    bool isConnected() const override { return state_ != State::Disconnected; }
    bool isConnectedAndReady() const override;
    bool inLobby() const override { return inLobby_; }
    bool inRoom() const override { return room_.has_value(); }
    std::optional<RoomState> currentRoom() const override { return room_; }
    std::optional<RealtimePlayer> localPlayer() const override;
    bool isMasterClient() const override;
    std::string nickName() const override { return nickName_; }

protected:
    // The transport: open a connection, queue a text for it, drop it. open() is called once per
    // connect(); texts queued before the connection is up go out once it is.
    virtual void openTransport() = 0;
    virtual void transmit(std::string text) = 0;
    virtual void closeTransport() = 0;

    // Called by the transport on the main thread.
    void receive(const std::string& text);
    void transportClosed(const std::string& reason);

    Engine& engine() { return engine_; }
    App* owner() const { return owner_; }
    // Runs fn with the owning App current (scheduled work must capture the right phone).
    void inOwner(const std::function<void()>& fn);

private:
    enum class State { Disconnected, Connecting, Ready };

    void request(const std::string& text);
    void onPause(bool paused);
    void resetSession();
    template <typename F>
    void notify(F&& call);
    RealtimePlayer playerFromJson(const void* json) const;
    void takeRoom(const void* json);
    void notifyAboutPlayer(int actor, bool back);

    Engine& engine_;
    App* owner_ = nullptr;
    std::vector<RealtimeListener*> listeners_;
    State state_ = State::Disconnected;
    bool inLobby_ = false;
    bool offersJoinRandomOrCreate_ = false;  // as the server's welcome said
    bool serverDrawsDice_ = false;           // the current room's match, as its commitment said
    bool offersRejoinRoom_ = false;
    std::optional<RoomState> room_;
    int localActor_ = 0;
    // "createdRoom" comes before the room's state: it is told once "joinedRoom" has set it, so a
    // listener of OnCreatedRoom finds the room current.
    bool createdRoomPending_ = false;
    std::string userId_;
    std::string nickName_;
    std::string closeReason_;
    double keepAlive_ = 300;
};

}  // namespace ludo::platform::net
