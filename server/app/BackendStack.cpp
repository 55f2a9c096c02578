/*
 * Builds the store, mail and services in order of dependency, links chat to other nodes when the
 * store is not SQLite, and takes everything down in reverse. The services share one store by
 * reference and some point straight at each other, so the order in the constructor and destructor
 * must be kept. Chat events leave through the relay's publish function and arrive through
 * callbacks that hold the chat service weakly.
 */
#include "BackendStack.h"

#include "server/core/StoreLocation.h"
#include "server/store/PgNotifyChannel.h"

namespace ludo::server {

BackendStack::BackendStack(BackendStackOptions options) {
    // The defaults come first because the log and clock are handed to the services built below.
    if (!options.log) {
        options.log = stderrLogSink();
    }
    if (!options.clock) {
        options.clock = systemUnixClock();
    }
    // Does nothing when the directory exists and throws when it cannot be made, so no store is
    // opened without it.
    std::filesystem::create_directories(options.dataDir);
    store_ = openStore(StoreChoice{options.store, options.dataDir, std::move(options.onCommit)});
    mailer_ =
        observeMails(makeMailer(options.smtp, options.dataDir, options.log),
                     options.smtp.url.empty() ? "written" : "sent", std::move(options.onMail));
    social_ = std::make_shared<SocialSandbox>(options.social, *store_, options.log, options.clock);
    shop_ = std::make_shared<ShopService>(options.shop, *store_, std::move(options.receiptKey),
                                          options.log, options.clock);
    // The social sandbox and the shop go in as raw pointers: both must be built before the backend
    // and outlive it.
    backend_ = std::make_shared<BackendService>(
        options.backend,
        BackendDependencies{*store_, *mailer_, social_.get(), options.mintToken, options.log,
                            options.clock, std::move(options.monitor), shop_.get(), store_.get()});
    chat_ = std::make_shared<ChatService>(options.chat, options.checkChatToken,
                                          presenceOfFriends(*store_, *social_), options.log);
    if (options.usersShareRoom) {
        chat_->allowMessagesInRooms(options.usersShareRoom);
    }
    if (!isSqliteLocation(options.store)) {
        connectChatToOtherNodes(options.store, options.log);
    }
}

void BackendStack::connectChatToOtherNodes(const std::string& url, const LogSink& log) {
    // A weak pointer keeps the channel from holding the chat service alive. Each callback locks it
    // for the length of one call and does nothing once the service is gone.
    std::weak_ptr<ChatService> chat = chat_;
    PgNotifyOptions channel;
    channel.url = url;
    channel.channel = "ludo_chat";
    channel.onPayload = [chat](const std::string& payload) {
        if (auto service = chat.lock()) {
            service->onRelayed(payload);
        }
    };
    channel.onConnected = [chat] {
        if (auto service = chat.lock()) {
            service->onRelayConnected();
        }
    };
    channel.onTick = [chat] {
        if (auto service = chat.lock()) {
            service->onRelayTick();
        }
    };
    // The log is copied, since the channel stays in use after the caller's reference has ended.
    channel.onProblem = [log](const std::string& problem) {
        log(EventLevel::Warning, "chat", problem);
    };
    chatChannel_ = std::make_unique<PgNotifyChannel>(std::move(channel));
    PgNotifyChannel* relay = chatChannel_.get();
    // The relay function holds a raw pointer to the channel, so the destructor takes the relay
    // away from chat before it destroys the channel.
    chat_->relayThrough(
        ChatRelay{[relay](std::string payload) { return relay->publish(std::move(payload)); },
                  PgNotifyChannel::kMaxPayloadBytes});
    // The first connection was made before the relay was set: its greeting went nowhere.
    chat_->onRelayConnected();
}

ChatPresenceCheck presenceOfFriends(Store& store, SocialSandbox& social) {
    // Returns those of the asked users whose presence the follower may see. The store and sandbox
    // are held by reference and must outlive the returned check.
    return [&store, &social](std::string_view follower, const std::vector<std::string>& users) {
        std::set<std::string> visible;
        if (users.empty()) {
            return visible;
        }
        // Social-network friendship goes both ways: those friends see each other.
        std::set<std::string> socialFriends;
        // Turns the follower's social friends into player ids once, before the loop. A follower
        // without a social login simply has none.
        if (auto socialId = store.loginKeyOf(follower, LoginKind::Social)) {
            for (const auto& found :
                 store.accountsByLoginKeys(LoginKind::Social, social.friendIds(*socialId))) {
                socialFriends.insert(found.second.playerId);
            }
        }
        for (const std::string& user : users) {
            if (socialFriends.count(user)) {
                visible.insert(user);
                continue;
            }
            // It is the watched user's list that counts: if B lists A, then A sees B, but A
            // listing B reveals nothing to A.
            for (const FriendEntry& entry : store.friends(user)) {
                if (entry.playerId == follower) {
                    visible.insert(user);
                    break;
                }
            }
        }
        return visible;
    };
}

// The services hold references into the store and mailer: they go first.
BackendStack::~BackendStack() {
    if (chatChannel_) {
        chat_->leaveRelay();
        chatChannel_.reset();  // sends the farewell, then stops calling the chat service
    }
    // The backend goes before the shop and social sandbox it points to, and chat before the
    // sandbox its presence check uses.
    chat_.reset();
    backend_.reset();
    shop_.reset();
    social_.reset();
    mailer_.reset();
    store_.reset();
}

void BackendStack::registerAll(ServiceRegistry& registry) {
    registerBackend(registry, backend_);
    registerSocialSandbox(registry, social_);
    registerChat(registry, chat_);
}

}  // namespace ludo::server
