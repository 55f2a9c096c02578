#pragma once
// The online manager's chat presence: the chat connection and its reconnection, the player's
// own presence, his friends' presence, and incoming private-room invitations. The connection
// authenticates with a chat token from the backend (tokens are bound to one service).

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "online/OnlinePart.h"
#include "online/PrivateInvitation.h"
#include "platform/ChatClient.h"

namespace ludo {

// An invitation that arrived while no scene had a dialog for it.
struct HeldInvitation {
    std::string sender;
    PrivateInvitation invitation;
    double receivedAt = 0;
};

class ChatPresence : public OnlinePart, public platform::ChatListener {
public:
    explicit ChatPresence(TallyhubManager& manager) : OnlinePart(manager) {}

    void connectToChat();
    void closeChat();
    void OnChatConnected() override;
    void OnChatSubscribed(const std::vector<std::string>& channels) override;
    void OnStatusUpdate(const std::string& user, int status, bool gotMessage,
                        const std::string& message) override;
    void OnPrivateMessage(const std::string& sender, const std::string& message,
                          const std::string& channel) override;
    void OnChatDisconnected() override;
    void OnChatError(const std::string& code, const std::string& request,
                     const std::string& target) override;
    static double chatReconnectDelay(int failures, double unit);
    std::optional<HeldInvitation> takeHeldInvitation();
    int chatFailures() const { return chatFailures_; }
    platform::ChatClient* client() const { return chatClient.get(); }

private:
    void openChat(const std::string& token);
    void chatAttemptFailed();
    void serviceChat();

    std::unique_ptr<platform::ChatClient> chatClient;
    int chatFailures_ = 0;
    std::optional<double> chatConnectedAt_;
    bool chatFrameUpdate_ = false;
    std::optional<HeldInvitation> heldInvitation_;
};

}  // namespace ludo
