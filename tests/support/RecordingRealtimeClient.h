/*
 * Keeps raised events and registered listeners in public lists that a test reads directly. Nothing
 * here calls a listener: a test that wants an incoming event takes the pointer from the list and
 * calls it. The connection and room answers are fixed or come from public fields, so they don't
 * follow calls such as leaveRoom.
 */
#pragma once
// A realtime client for tests that only records the events raised and keeps its listeners;
// every other operation does nothing.

#include <optional>
#include <string>
#include <vector>

#include "platform/RealtimeClient.h"

namespace ludo::test {

class RecordingRealtimeClient final : public platform::RealtimeClient {
public:
    struct Raised {
        int code;
        platform::EventContent content;
        bool reliable;
    };
    std::vector<Raised> raised;
    // Borrowed pointers, so a listener must remove itself or outlive its use here.
    std::vector<platform::RealtimeListener*> listeners;
    // Set by the test; creating, joining or leaving a room does not change it.
    bool room = true;
    std::string nick = "me";

    void addListener(platform::RealtimeListener* l) override { listeners.push_back(l); }
    // Removes each matching entry, so a listener added twice is gone after one call.
    void removeListener(platform::RealtimeListener* l) override { std::erase(listeners, l); }
    void raiseEvent(int code, const platform::EventContent& content, bool reliable) override {
        raised.push_back({code, content, reliable});
    }
    bool inRoom() const override { return room; }
    std::string nickName() const override { return nick; }

    void connect(const platform::AuthValues&, const std::string&) override {}
    void disconnect() override {}
    // Ignored: nickName() keeps returning the nick field.
    void setNickName(const std::string&) override {}
    void joinLobby() override {}
    void leaveLobby() override {}
    void joinRandomRoom(const platform::Properties&, int) override {}
    void createRoom(const std::optional<std::string>&, const platform::RoomOptions&) override {}
    void joinRoom(const std::string&) override {}
    void leaveRoom(bool) override {}
    void setRoomOpen(bool) override {}
    void setRoomVisible(bool) override {}
    void setKeepAliveInBackground(double) override {}
    double keepAliveInBackground() const override { return 0; }
    void sendOutgoingCommands() override {}
    bool isConnected() const override { return true; }
    bool isConnectedAndReady() const override { return true; }
    bool inLobby() const override { return false; }
    // Empty even while inRoom() is true.
    std::optional<platform::RoomState> currentRoom() const override { return std::nullopt; }
    std::optional<platform::RealtimePlayer> localPlayer() const override { return std::nullopt; }
    bool isMasterClient() const override { return false; }
};

}  // namespace ludo::test
