/*
 * Lets a test read back what the code under test asked of the realtime connection. Requests are
 * appended to public vectors in call order, while queries answer from public fields the test may
 * set beforehand, or from fixed values. Apart from the keep-alive time, no request changes what a
 * query answers. The listeners are kept but not called from here, so a test plays the server by
 * calling them itself.
 */
#pragma once
// A realtime client for tests that records the events raised, the room requests and the
// keep-alive time, and keeps its listeners; every other operation does nothing.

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
    // Plain pointers, not owned. Removal erases from this same vector, so a test whose callbacks
    // may unregister a listener has to loop over a copy.
    std::vector<platform::RealtimeListener*> listeners;
    // True from the start, and no join or leave request touches it: a test sets it by hand.
    // currentRoom() stays nullopt even while this is true.
    bool room = true;
    std::string nick = "me";
    struct Creation {
        // Stays nullopt when the caller gave no name, which keeps such a request distinct from one
        // with an empty name.
        std::optional<std::string> name;
        platform::RoomOptions options;
    };
    std::vector<platform::Properties> randomJoins;
    std::vector<Creation> creations;
    std::vector<std::string> joinsByName;
    // The one-step search, when the client is told to offer it.
    bool offersCombinedSearch = false;
    struct CombinedSearch {
        platform::Properties expected;
        platform::RoomOptions options;
    };
    std::vector<CombinedSearch> combinedSearches;
    double keepAlive = 0;

    void addListener(platform::RealtimeListener* l) override { listeners.push_back(l); }
    // Drops every equal pointer, so a listener added twice is gone after one removal; an unknown
    // one changes nothing.
    void removeListener(platform::RealtimeListener* l) override { std::erase(listeners, l); }
    void raiseEvent(int code, const platform::EventContent& content, bool reliable) override {
        raised.push_back({code, content, reliable});
    }
    bool inRoom() const override { return room; }
    std::string nickName() const override { return nick; }

    void connect(const platform::AuthValues&, const std::string&) override {}
    void disconnect() override {}
    void setNickName(const std::string&) override {}
    void joinLobby() override {}
    void leaveLobby() override {}
    // The number is dropped, so a test can check just the expected properties.
    void joinRandomRoom(const platform::Properties& expected, int) override {
        randomJoins.push_back(expected);
    }
    bool offersJoinRandomOrCreate() const override { return offersCombinedSearch; }
    bool drawsDice = false;  // the room's match has the server's dice
    bool serverDrawsDice() const override { return drawsDice; }
    void joinRandomOrCreateRoom(const platform::Properties& expected, int,
                                const platform::RoomOptions& options) override {
        combinedSearches.push_back({expected, options});
    }
    void createRoom(const std::optional<std::string>& name,
                    const platform::RoomOptions& options) override {
        creations.push_back({name, options});
    }
    void joinRoom(const std::string& name) override { joinsByName.push_back(name); }
    void leaveRoom(bool) override {}
    void setRoomOpen(bool) override {}
    void setRoomVisible(bool) override {}
    void setKeepAliveInBackground(double seconds) override { keepAlive = seconds; }
    double keepAliveInBackground() const override { return keepAlive; }
    void sendOutgoingCommands() override {}
    bool isConnected() const override { return true; }
    bool isConnectedAndReady() const override { return true; }
    bool inLobby() const override { return false; }
    std::optional<platform::RoomState> currentRoom() const override { return std::nullopt; }
    std::optional<platform::RealtimePlayer> localPlayer() const override { return std::nullopt; }
    bool isMasterClient() const override { return false; }
};

}  // namespace ludo::test
