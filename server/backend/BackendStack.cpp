/*
 * Builds the objects behind the backend and tears them down in a fixed order. The store is opened
 * first because the mailer's users, the social sandbox, the shop and the chat's presence check
 * work on it by reference or raw pointer. BackendService comes after the sandbox and shop whose
 * pointers it takes, and chat comes last. registerAll then hands the backend, sandbox and chat to
 * a registry as shared pointers.
 */
#include "BackendStack.h"

namespace ludo::server {

BackendStack::BackendStack(BackendStackOptions options) {
    // The defaults go in before anything is built, since the log and clock are copied into several
    // services below.
    if (!options.log) {
        options.log = stderrLogSink();
    }
    if (!options.clock) {
        options.clock = systemUnixClock();
    }
    std::filesystem::create_directories(options.dataDir);
    store_ = openStore(StoreChoice{options.store, options.dataDir, std::move(options.onCommit)});
    mailer_ =
        observeMails(makeMailer(options.smtp, options.dataDir, options.log),
                     options.smtp.url.empty() ? "written" : "sent", std::move(options.onMail));
    social_ = std::make_shared<SocialSandbox>(options.social, *store_, options.log, options.clock);
    shop_ = std::make_shared<ShopService>(options.shop, *store_, std::move(options.receiptKey),
                                          options.log, options.clock);
    backend_ = std::make_shared<BackendService>(
        options.backend,
        BackendDependencies{*store_, *mailer_, social_.get(), options.mintToken, options.log,
                            options.clock, std::move(options.monitor), shop_.get()});
    chat_ = std::make_shared<ChatService>(options.chat, options.checkChatToken,
                                          presenceOfFriends(*store_, *social_), options.log);
}

// The returned callback keeps references to the store and the sandbox, so it must not outlive
// either.
ChatPresenceCheck presenceOfFriends(Store& store, SocialSandbox& social) {
    return [&store, &social](std::string_view follower, const std::vector<std::string>& users) {
        std::set<std::string> visible;
        if (users.empty()) {
            return visible;
        }
        // Social-network friendship goes both ways: those friends see each other.
        std::set<std::string> socialFriends;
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
            // The list searched belongs to the watched user, not to the follower. If B lists A, A
            // sees B; if only A lists C, C stays hidden from A.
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
