#pragma once
// Everything this part of ludo-server runs, built from one set of options over the data
// directory: the store (SQLite there, or PostgreSQL), mail, the social sandbox, the sandbox app
// store, the backend and the chat service. The server program makes one and registers it with its
// listener.

#include <filesystem>
#include <memory>

#include "server/backend/BackendService.h"
#include "server/chat/ChatService.h"
#include "server/mail/Mailer.h"
#include "server/shop/ShopService.h"
#include "server/social/SocialSandbox.h"
#include "server/store/StoreFactory.h"

namespace ludo::server {

class PgNotifyChannel;

struct BackendStackOptions {
    std::filesystem::path dataDir;  // holds outbox/ and, with the SQLite store, ludo.sqlite
    std::string store;              // as the server's --store: empty for SQLite
    BackendConfig backend;
    ChatConfig chat;
    SocialSandboxConfig social;
    ShopConfig shop;
    std::string receiptKey;     // signs store receipts; empty: a random key for this process
    SmtpSettings smtp;          // empty url: mails go to outbox/
    AuthTokenMinter mintToken;  // the realtime/chat token code
    ChatTokenCheck checkChatToken;
    ChatRoomCheck usersShareRoom;  // empty: private messages between friends only
    LogSink log;
    UnixClock clock;  // empty: system clock
    // For /metrics; each may be empty.
    BackendMonitor monitor;
    std::function<void(const CommitReport&)> onCommit;
    MailObserver onMail;
};

// The chat service's rule for presence: a player's presence is seen by the players in his own
// backend friend list and by his social-network friends who have an account.
ChatPresenceCheck presenceOfFriends(Store& store, SocialSandbox& social);

class BackendStack {
public:
    explicit BackendStack(BackendStackOptions options);
    ~BackendStack();

    // /api/v1/... requests, /social/..., and the /chat WebSocket.
    void registerAll(ServiceRegistry& registry);

    DurableStore& store() { return *store_; }
    const std::shared_ptr<BackendService>& backend() const { return backend_; }
    const std::shared_ptr<SocialSandbox>& social() const { return social_; }
    const std::shared_ptr<ChatService>& chat() const { return chat_; }
    const std::shared_ptr<ShopService>& shop() const { return shop_; }

private:
    void connectChatToOtherNodes(const std::string& url, const LogSink& log);

    std::unique_ptr<DurableStore> store_;
    std::unique_ptr<Mailer> mailer_;
    std::shared_ptr<SocialSandbox> social_;
    std::shared_ptr<ShopService> shop_;
    std::shared_ptr<BackendService> backend_;
    std::shared_ptr<ChatService> chat_;
    // With PostgreSQL: chat events to and from the other nodes on the same database.
    std::unique_ptr<PgNotifyChannel> chatChannel_;
};

}  // namespace ludo::server
