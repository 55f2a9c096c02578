#pragma once
// ChatClient over the chat service's JSON frames. Frames are sent as the calls are made
// (queued until the service has accepted the authentication); what arrives is dispatched to
// the listener from service(), on the thread that calls it.

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ChatTransport.h"
#include "platform/ChatClient.h"

namespace ludo::platform::net {

class ChatNetClient final : public ChatClient {
public:
    explicit ChatNetClient(std::unique_ptr<ChatTransport> transport);
    ~ChatNetClient() override;

    void setListener(ChatListener* listener) override { listener_ = listener; }
    void connect(const std::string& appId, const std::string& appVersion,
                 const AuthValues& auth) override;
    void disconnect() override;
    bool isConnected() const override { return connected_; }
    void service() override;
    void subscribe(const std::vector<std::string>& channels) override;
    void setOnlineStatus(int status) override;
    void sendPrivateMessage(const std::string& target, const std::string& message,
                            bool encrypt = false) override;
    void addFriends(const std::vector<std::string>& userIds) override;
    void removeFriends(const std::vector<std::string>& userIds) override;

    // The last error frame's code ("AuthFailed", "RateLimited"...), for diagnostics.
    const std::string& lastError() const { return lastError_; }

private:
    struct Inbox {
        std::mutex mutex;
        std::deque<ChatEvent> events;
    };
    void sendOrQueue(std::string frame);
    void dispatch(const ChatEvent& event);
    void dispatchFrame(const std::string& text);
    void dispatchParsed(const std::string& text);

    std::unique_ptr<ChatTransport> transport_;
    std::shared_ptr<Inbox> inbox_ = std::make_shared<Inbox>();
    ChatListener* listener_ = nullptr;
    std::string authFrame_;
    std::vector<std::string> pending_;
    bool opened_ = false;
    bool connected_ = false;
    bool connecting_ = false;
    std::string lastError_;
};

}  // namespace ludo::platform::net
