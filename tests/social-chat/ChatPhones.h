#pragma once
// Online phones that also reach the chat service: the server's own ChatService in-process,
// with the presence rule the server runs (the backend's friend lists). Every chat connection
// goes through a transport the test can cut, or refuse while it plays an outage.

#include <memory>
#include <string>
#include <vector>

#include "net/ChatNetClient.h"
#include "net/ChatTransport.h"
#include "online/OnlinePhones.h"
#include "online/RoomlinkChatListener.h"
#include "server/app/BackendStack.h"
#include "server/chat/ChatService.h"

namespace ludo::test {

class CuttableChatTransport;

// What the phones' chat connections meet: attempts are counted, with the virtual time of each.
struct ChatLine {
    bool down = false;
    std::vector<double> opens;
    std::vector<CuttableChatTransport*> live;
};

class CuttableChatTransport final : public platform::net::ChatTransport {
public:
    CuttableChatTransport(std::unique_ptr<platform::net::ChatTransport> inner,
                          std::shared_ptr<ChatLine> line, std::function<double()> now)
        : inner_(std::move(inner)), line_(std::move(line)), now_(std::move(now)) {
        line_->live.push_back(this);
    }
    ~CuttableChatTransport() override { std::erase(line_->live, this); }
    void open(std::function<void(platform::net::ChatEvent)> onEvent) override {
        line_->opens.push_back(now_());
        if (line_->down) {
            onEvent({platform::net::ChatEvent::Kind::Closed, "connection refused"});
            return;
        }
        inner_->open(std::move(onEvent));
    }
    void send(std::string text) override { inner_->send(std::move(text)); }
    void close() override { inner_->close(); }
    // The connection drops as if the network went.
    void cut() { inner_->close(); }

private:
    std::unique_ptr<platform::net::ChatTransport> inner_;
    std::shared_ptr<ChatLine> line_;
    std::function<double()> now_;
};

class ChatPhones : public OnlinePhones {
protected:
    void SetUp() override {
        OnlinePhones::SetUp();
        if (IsSkipped()) {
            return;
        }
        server::ChatConfig config;
        config.appId = std::string(StaticStrings::RoomlinkChatID);
        config.appVersion = std::string(StaticStrings::RoomlinkChatVersion);
        chat_ = std::make_shared<server::ChatService>(
            config,
            [this](std::string_view token, std::string_view user) {
                return tokens.check(token, user, StaticStrings::RoomlinkChatID,
                                    ServiceFixture::now.load());
            },
            server::presenceOfFriends(*store, *social), log.sink());
    }

    void addPhoneServices(OnlinePhone&, platform::Services& services) override {
        services.makeChatClient = [this]() -> std::unique_ptr<platform::ChatClient> {
            return std::make_unique<platform::net::ChatNetClient>(
                std::make_unique<CuttableChatTransport>(
                    platform::net::makeChatLoopbackTransport(chat_), line_,
                    [this] { return OnlinePhones::now(); }));
        };
    }

    // A phone in the menu whose chat is connected, subscribed and online.
    OnlinePhone& chatPhone(const std::string& device) {
        OnlinePhone& p = phone(device);
        EXPECT_TRUE(until([&p] { return p.logged("Subscribed to CHAT - set online status!"); }))
            << device;
        return p;
    }

    // `user` lets `follower` see his presence; the follower's phone then follows him.
    void follow(OnlinePhone& follower, const OnlinePhone& user) {
        ASSERT_EQ(store->addFriend(user.id, follower.id, ServiceFixture::now.load()),
                  server::FriendChange::Done);
        follower.run([&] { follower.gm().chatClient->addFriends({user.id}); });
    }

    static std::vector<std::array<std::string, 2>> entriesFor(const OnlinePhone& p,
                                                              const std::string& user) {
        std::vector<std::array<std::string, 2>> found;
        for (const auto& entry : p.gm().friendsStatuses) {
            if (entry[0] == user) {
                found.push_back(entry);
            }
        }
        return found;
    }

    // Sends `text` as a private chat message from `from` to `to`, as a challenge does.
    void sendPrivate(OnlinePhone& from, const OnlinePhone& to, const std::string& text) {
        from.run([&] { from.gm().chatClient->sendPrivateMessage(to.id, text); });
    }

    static RoomlinkChatListener* dialogOf(const OnlinePhone& p) {
        return p.app->findSceneComponent<RoomlinkChatListener>();
    }
    static bool dialogShown(const OnlinePhone& p) {
        RoomlinkChatListener* dialog = dialogOf(p);
        return dialog != nullptr && dialog->animator.active() &&
               dialog->animator.currentAnimation() == "InvitationDialogShow";
    }

    int countLogged(const OnlinePhone& p, std::string_view line) const {
        int n = 0;
        for (const std::string& l : p.app->log().lines()) {
            n += l.find(line) != std::string::npos ? 1 : 0;
        }
        return n;
    }

    std::shared_ptr<ChatLine> line_ = std::make_shared<ChatLine>();
    std::shared_ptr<server::ChatService> chat_;
};

}  // namespace ludo::test
