#pragma once
// Client of the chat service: presence and private messages. Incoming notifications are
// dispatched from service(), which the game calls every frame.

#include <string>
#include <vector>

#include "platform/RealtimeClient.h"  // AuthValues

namespace ludo::platform {

class ChatListener {
public:
    virtual ~ChatListener() = default;
    virtual void OnChatConnected() {}
    virtual void OnChatSubscribed(const std::vector<std::string>& /*channels*/) {}
    virtual void OnStatusUpdate(const std::string& /*user*/, int /*status*/, bool /*gotMessage*/,
                                const std::string& /*message*/) {}
    virtual void OnPrivateMessage(const std::string& /*sender*/, const std::string& /*message*/,
                                  const std::string& /*channel*/) {}
    virtual void OnChatDisconnected() {}
    // A request the service refused: `code` as documented, `request` the op, `target` the
    // user it was about when the service says (a refused private message's recipient).
    virtual void OnChatError(const std::string& /*code*/, const std::string& /*request*/,
                             const std::string& /*target*/) {}
};

class ChatClient {
public:
    virtual ~ChatClient() = default;
    virtual void setListener(ChatListener* listener) = 0;
    virtual void connect(const std::string& appId, const std::string& appVersion,
                         const AuthValues& auth) = 0;
    virtual void disconnect() = 0;
    virtual bool isConnected() const = 0;
    // Sends what is queued and dispatches what arrived.
    virtual void service() = 0;
    virtual void subscribe(const std::vector<std::string>& channels) = 0;
    virtual void setOnlineStatus(int status) = 0;
    virtual void sendPrivateMessage(const std::string& target, const std::string& message,
                                    bool encrypt = false) = 0;
    virtual void addFriends(const std::vector<std::string>& userIds) = 0;
    virtual void removeFriends(const std::vector<std::string>& userIds) = 0;
};

}  // namespace ludo::platform
