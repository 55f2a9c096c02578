/*
 * Answers the backend's JSON requests for logins, accounts, player data, friends, tokens and
 * purchases. registerBackend() routes each path to handle(), which has dispatch() check the
 * request, the session and the rate limits and then call the handler found in routes_. Handlers
 * refuse by throwing ApiError, and handle() turns that and other exceptions into error replies. A
 * login gives the client a random ticket and the store its SHA-256 hash; authenticate() hashes the
 * ticket of a later request to find the session again. The limiters and the password gate are
 * shared by all requests.
 */
#include "BackendService.h"

#include <sodium.h>

#include <algorithm>
#include <cctype>
#include <set>

#include "server/core/JsonText.h"

namespace ludo::server {

using nlohmann::json;

namespace {

constexpr const char* kApi = "/api/v1/";

ApiError invalidParams(std::map<std::string, std::string> details) {
    return ApiError{400, BackendError::InvalidParams, "Invalid input parameters",
                    std::move(details)};
}

// Every password check is taken or waiting: the client may try again in a moment.
ApiError passwordChecksBusy() {
    return ApiError{429,
                    BackendError::RateLimited,
                    "The server is busy checking passwords; try again in a moment",
                    {}};
}

// Throws a single InvalidParams with every problem checkFields() returned. Handlers call this
// first because the JSON accessors they use afterwards throw on a missing or mistyped field, and
// handle() would answer that with a 500.
void requireFields(const json& body, std::initializer_list<FieldRule> rules) {
    auto problems = checkFields(body, rules);
    if (!problems.empty()) {
        throw invalidParams(std::move(problems));
    }
}

HttpResponse errorResponse(const ApiError& error) {
    // Starts as an object so that an error without details sends {} and not null.
    json details = json::object();
    for (const auto& [field, reason] : error.details) {
        details[field] = reason;
    }
    HttpResponse response;
    response.status = error.httpStatus;
    response.body = json{{"error",
                          {{"code", static_cast<int>(error.code)},
                           {"name", errorName(error.code)},
                           {"message", error.message},
                           {"details", details}}}}
                        .dump();
    return response;
}

// "InvalidEmailOrPassword" -> "invalid_email_or_password"
std::string snakeCase(std::string_view name) {
    std::string out;
    for (char c : name) {
        if (std::isupper(static_cast<unsigned char>(c))) {
            if (!out.empty()) {
                out += '_';
            }
            out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        } else {
            out += c;
        }
    }
    return out;
}

// The reference points into the body, so nothing is copied and it must not outlive the body. at()
// throws if the field is missing, so optional fields need contains() or value() instead.
const std::string& text(const json& body, const char* field) {
    return body.at(field).get_ref<const std::string&>();
}

// Anything but the exact word "Private" becomes "Public". updateUserData() has refused other words
// before it calls this.
std::string visibilityName(const std::string& permission) {
    return permission == "Private" ? "Private" : "Public";
}

}  // namespace

const char* errorName(BackendError code) {
    // There is no default case, so a compiler can warn when a new code has no name here. The
    // return after the switch serves values outside the enumeration.
    switch (code) {
        case BackendError::InvalidRequest:
            return "InvalidRequest";
        case BackendError::InvalidReceipt:
            return "InvalidReceipt";
        case BackendError::ReceiptAlreadyUsed:
            return "ReceiptAlreadyUsed";
        case BackendError::StoreUnavailable:
            return "StoreUnavailable";
        case BackendError::NotEnoughCoins:
            return "NotEnoughCoins";
        case BackendError::SpinNotReady:
            return "SpinNotReady";
        case BackendError::RewardAlreadyClaimed:
            return "RewardAlreadyClaimed";
        case BackendError::RewardNotEarned:
            return "RewardNotEarned";
        case BackendError::RequestIdReused:
            return "RequestIdReused";
        case BackendError::InvalidParams:
            return "InvalidParams";
        case BackendError::BodyTooLarge:
            return "BodyTooLarge";
        case BackendError::NotFound:
            return "NotFound";
        case BackendError::MethodNotAllowed:
            return "MethodNotAllowed";
        case BackendError::TitleMismatch:
            return "TitleMismatch";
        case BackendError::NotAuthenticated:
            return "NotAuthenticated";
        case BackendError::AccountNotFound:
            return "AccountNotFound";
        case BackendError::InvalidEmailOrPassword:
            return "InvalidEmailOrPassword";
        case BackendError::EmailAlreadyExists:
            return "EmailAlreadyExists";
        case BackendError::InvalidEmailAddress:
            return "InvalidEmailAddress";
        case BackendError::InvalidPassword:
            return "InvalidPassword";
        case BackendError::InvalidSocialToken:
            return "InvalidSocialToken";
        case BackendError::SocialNetworkUnavailable:
            return "SocialNetworkUnavailable";
        case BackendError::LinkedToAnotherAccount:
            return "LinkedToAnotherAccount";
        case BackendError::PlayerNotFound:
            return "PlayerNotFound";
        case BackendError::Forbidden:
            return "Forbidden";
        case BackendError::TooManyKeys:
            return "TooManyKeys";
        case BackendError::CannotFriendSelf:
            return "CannotFriendSelf";
        case BackendError::NotAFriend:
            return "NotAFriend";
        case BackendError::TooManyFriends:
            return "TooManyFriends";
        case BackendError::UnknownAppId:
            return "UnknownAppId";
        case BackendError::InvalidRecoveryCode:
            return "InvalidRecoveryCode";
        case BackendError::RateLimited:
            return "RateLimited";
        case BackendError::MailFailed:
            return "MailFailed";
        case BackendError::StorageFull:
            return "StorageFull";
        case BackendError::Internal:
            return "Internal";
    }
    return "Internal";
}

// Lower-case digits are refused, so a player has one spelling: 0123456789ABCDEF passes,
// 0123456789abcdef does not. Ids can therefore be compared as plain strings, as the handlers do to
// recognise the caller.
bool isPlayerId(std::string_view text) {
    return text.size() == 16 && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
           });
}

// Checks the shape of the address only; whether a mailbox exists is not asked. Lengths are counted
// in bytes.
bool isPlausibleEmail(std::string_view text) {
    if (text.size() < 3 || text.size() > 254 || !isCleanText(text)) {
        return false;
    }
    if (std::any_of(text.begin(), text.end(), [](char c) { return c == ' '; })) {
        return false;
    }
    // Exactly one @, with 1 to 64 bytes before it and at least one after it. Its position equals
    // the length of the part before it, which is why it is compared with 64 directly.
    const auto at = text.find('@');
    if (at == std::string_view::npos || text.find('@', at + 1) != std::string_view::npos ||
        at == 0 || at > 64 || at + 1 >= text.size()) {
        return false;
    }
    std::string_view domain = text.substr(at + 1);
    // A domain in square brackets is an address literal and has no dots to check, so the rules
    // below are skipped for it. A lone [ fails, because its last character is not ].
    if (domain.front() == '[') {
        return domain.back() == ']';
    }
    // The domain needs a dot inside it and no empty label: b.c passes, while b, .b.c, b.c. and
    // b..c are refused.
    if (domain.find('.') == std::string_view::npos || domain.front() == '.' ||
        domain.back() == '.' || domain.find("..") != std::string_view::npos) {
        return false;
    }
    // Bytes from 0x80 up are let through so that domains written in UTF-8 pass. The cast is needed
    // because std::isalnum is undefined for negative values, which such bytes are where char is
    // signed.
    return std::all_of(domain.begin(), domain.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' ||
               static_cast<unsigned char>(c) >= 0x80;
    });
}

// The limiters and the gate take their settings from config_, because the parameter has been moved
// from by the time they are built.
BackendService::BackendService(BackendConfig config, BackendDependencies dependencies)
    : config_(std::move(config)),
      deps_(std::move(dependencies)),
      loginLimiter_(config_.loginsPerSecondPerAddress, config_.loginBurstPerAddress),
      callLimiter_(config_.callsPerSecondPerPlayer, config_.callBurstPerPlayer),
      passwordLimiter_(config_.passwordAttemptsPerSecondPerEmail,
                       config_.passwordAttemptBurstPerEmail),
      recoveryLimiter_(config_.recoveryMailsPerSecondPerEmail, config_.recoveryMailBurstPerEmail),
      passwordGate_(config_.maxConcurrentPasswordHashes, config_.maxWaitingPasswordHashes) {
    // sodium_init() returns 1 when the library was initialised before, so only a negative result
    // is a failure. It has to come before the decoy hash below, which already uses the library.
    if (sodium_init() < 0) {
        throw std::runtime_error("libsodium failed to initialise");
    }
    // The flag beside each handler is needsSession. True makes dispatch() demand a ticket and
    // limit calls by player; false leaves call.session null and limits them by the sender's
    // address. A handler that reads call.session must therefore be entered with true.
    routes_ = {
        {"login/custom-id", {&BackendService::loginWithCustomId, false}},
        {"login/email", {&BackendService::loginWithEmail, false}},
        {"login/social", {&BackendService::loginWithSocial, false}},
        {"register", {&BackendService::registerUser, false}},
        {"account/recovery-email", {&BackendService::sendRecoveryEmail, false}},
        {"account/reset-password", {&BackendService::resetPassword, false}},
        {"account/link-social", {&BackendService::linkSocial, true}},
        {"account/display-name", {&BackendService::updateDisplayName, true}},
        {"user-data/read", {&BackendService::readUserData, true}},
        {"user-data/read-many", {&BackendService::readManyUserData, true}},
        {"user-data/update", {&BackendService::updateUserData, true}},
        {"friends/list", {&BackendService::friendList, true}},
        {"friends/add", {&BackendService::addFriend, true}},
        {"friends/remove", {&BackendService::removeFriend, true}},
        {"friends/decline", {&BackendService::declineFriend, true}},
        {"auth-token", {&BackendService::authToken, true}},
        {"purchases/redeem", {&BackendService::redeemPurchase, true}},
        {"purchases/settle", {&BackendService::settlePurchase, true}},
        {"wallet/balance", {&BackendService::walletBalance, true}},
        {"wallet/buy-pack", {&BackendService::buyPack, true}},
        {"wallet/spin-wheel", {&BackendService::spinWheel, true}},
        {"wallet/claim-reward", {&BackendService::claimReward, true}},
    };
    // The wallet is optional. Without its store wallet_ stays null, so code that uses it has to
    // test it first, as the login, registration and redeem paths do.
    if (deps_.wallet != nullptr) {
        wallet_ = std::make_unique<CoinWallet>(config_.wallet, *deps_.wallet, deps_.store,
                                               deps_.log, deps_.clock);
    }
    // Unknown e-mails are checked against this, so a refusal takes as long either way.
    decoyPasswordHash_ = hashPassword(randomHex(16));
}

BackendService::~BackendService() = default;

std::vector<std::string> BackendService::paths() const {
    std::vector<std::string> out;
    for (const auto& entry : routes_) {
        out.push_back(kApi + entry.first);
    }
    std::sort(out.begin(), out.end());
    return out;
}

HttpResponse BackendService::handle(const HttpRequest& request) {
    const auto started = std::chrono::steady_clock::now();
    HttpResponse response;
    std::string_view result = "OK";
    // ApiError does not derive from std::exception, so it needs a catch of its own. The general
    // catch has to stay last: placed earlier, it would take the derived exception types and turn
    // their specific answers into a plain 500.
    try {
        response = dispatch(request);
    } catch (const ApiError& error) {
        deps_.log(EventLevel::Info, "backend",
                  "refused " + request.path + " from " + request.remoteAddress + ": " +
                      errorName(error.code));
        response = errorResponse(error);
        result = errorName(error.code);
    } catch (const MailError& error) {
        deps_.log(EventLevel::Warning, "backend", std::string("mail failed: ") + error.what());
        response = errorResponse({502, BackendError::MailFailed, "The mail could not be sent", {}});
        result = errorName(BackendError::MailFailed);
    } catch (const StoreFullError& error) {
        deps_.log(EventLevel::Error, "backend",
                  "refused " + request.path + ": the store is full: " + error.what());
        response = errorResponse(
            {507, BackendError::StorageFull, "The server's storage is full; try again later", {}});
        result = errorName(BackendError::StorageFull);
    } catch (const std::exception& error) {
        // The cause goes to the log and the client gets a fixed text, so internal details do not
        // leave the server.
        deps_.log(EventLevel::Error, "backend",
                  "internal error on " + request.path + ": " + error.what());
        response = errorResponse({500, BackendError::Internal, "Internal server error", {}});
        result = errorName(BackendError::Internal);
    }
    // Called after the try block so that successes and failures are both measured. result is "OK"
    // or the error's name by then.
    report(request, response, result, started);
    return response;
}

void BackendService::report(const HttpRequest& request, const HttpResponse& response,
                            std::string_view result,
                            std::chrono::steady_clock::time_point started) const {
    const BackendMonitor& monitor = deps_.monitor;
    // Only 4xx answers count as refusals. A 429 for too many requests is one, while the 500, 502,
    // 503 and 507 answers are failures on the server's side. The hook may be unset, which is why
    // it is tested first.
    if (monitor.refusal && response.status >= 400 && response.status < 500) {
        monitor.refusal(snakeCase(result));
    }
    if (!monitor.request) {
        return;
    }
    // Only names from the route table become labels, never what a client wrote.
    std::string_view operation = "unknown";
    // rfind with position 0 matches at the start only, so it is a prefix test. For
    // /api/v1/login/email the 8 bytes of the prefix are cut off and login/email is looked up; a
    // path that is not in the table keeps "unknown".
    if (request.path.rfind(kApi, 0) == 0) {
        auto route = routes_.find(request.path.substr(std::string_view(kApi).size()));
        if (route != routes_.end()) {
            operation = route->first;
        }
    }
    monitor.request(
        operation, result,
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
}

// The order of the checks decides which error a client sees: an unknown path is a 404 whatever its
// method, and a GET on a known path is a 405 before its body is looked at.
HttpResponse BackendService::dispatch(const HttpRequest& request) {
    if (request.path.rfind(kApi, 0) != 0) {
        throw ApiError{404, BackendError::NotFound, "No such request", {}};
    }
    auto route = routes_.find(request.path.substr(std::string_view(kApi).size()));
    if (route == routes_.end()) {
        throw ApiError{404, BackendError::NotFound, "No such request", {}};
    }
    if (request.method != "POST") {
        throw ApiError{405, BackendError::MethodNotAllowed, "Use POST", {}};
    }
    // Tested before parsing, so an oversized body costs no parse. A body of exactly maxBodyBytes
    // is still accepted.
    if (request.body.size() > config_.maxBodyBytes) {
        throw ApiError{413,
                       BackendError::BodyTooLarge,
                       "Body larger than " + std::to_string(config_.maxBodyBytes) + " bytes",
                       {}};
    }
    json body = parseClientJson(request.body);
    // A body that does not parse shows up as a discarded value, not as an exception. Arrays,
    // strings and numbers are valid JSON but are refused too, since the handlers look fields up by
    // name.
    if (body.is_discarded() || !body.is_object()) {
        throw ApiError{400, BackendError::InvalidRequest, "The body must be a JSON object", {}};
    }
    std::optional<SessionInfo> session;
    // The ticket is checked before the limiter because the limit is kept per player, and the
    // player is known only from the session. Routes without a session are limited by remote
    // address instead.
    if (route->second.needsSession) {
        session = authenticate(request);
        if (!callLimiter_.allow(session->playerId)) {
            throw ApiError{429, BackendError::RateLimited, "Too many requests", {}};
        }
    } else if (!loginLimiter_.allow(request.remoteAddress)) {
        throw ApiError{429, BackendError::RateLimited, "Too many requests", {}};
    }
    // The call points at the local session, so a handler must not keep the pointer after it
    // returns.
    Call call{request, body, session ? &*session : nullptr};
    json reply = (this->*(route->second.handler))(call);
    HttpResponse response;
    response.body = reply.dump();
    return response;
}

SessionInfo BackendService::authenticate(const HttpRequest& request) {
    std::string ticket = request.header("x-session-ticket");
    // The length limit keeps an overlong header from being hashed and looked up.
    if (ticket.empty() || ticket.size() > 128) {
        throw ApiError{401, BackendError::NotAuthenticated, "A session ticket is required", {}};
    }
    // The store is asked by the ticket's hash, the same key openSession() and loginByKey() write.
    // The current time goes along so that an expired session can be told from a live one, and the
    // client gets one answer for unknown and expired.
    auto session = deps_.store.findSession(sha256Hex(ticket), deps_.clock());
    if (!session) {
        throw ApiError{
            401, BackendError::NotAuthenticated, "Unknown or expired session ticket", {}};
    }
    // A session opened for another title is refused even though its ticket is genuine. This
    // compares the title stored with the session, not what the client claims.
    if (session->titleId != config_.titleId) {
        throw ApiError{403, BackendError::TitleMismatch, "The ticket belongs to another title", {}};
    }
    std::string title = request.header("x-title-id");
    // The header is optional: left out, it is not checked, but when sent it has to name this
    // server's title.
    if (!title.empty() && title != config_.titleId) {
        throw ApiError{403, BackendError::TitleMismatch, "Unknown title id", {}};
    }
    return *session;
}

void BackendService::checkTitle(const json& body) {
    if (text(body, "titleId") != config_.titleId) {
        throw ApiError{403, BackendError::TitleMismatch, "Unknown title id", {}};
    }
}

// Clears out expired sessions at most once an hour, driven by the logins that go through
// loginByKey() and not by a timer.
void BackendService::purgeNowAndThen() {
    std::int64_t now = deps_.clock();
    std::int64_t last = lastPurge_.load();
    // The clock counts seconds: with a last purge at 1000, a login at 4599 does nothing and one at
    // 4600 purges. If two logins get here together, both read the same old value but only one
    // exchange succeeds, and the other returns without purging.
    if (now - last < 3600 || !lastPurge_.compare_exchange_strong(last, now)) {
        return;
    }
    std::size_t removed = deps_.store.purgeExpiredSessions(now);
    if (removed > 0) {
        deps_.log(EventLevel::Info, "backend",
                  "removed " + std::to_string(removed) + " expired sessions");
    }
}

std::string BackendService::newPlayerId() const {
    return randomHex(8, true);
}

// Opens a session for an account that exists already, after an e-mail login or a registration. The
// plain ticket is in this reply and nowhere in the store, so a client that loses it has to log in
// again.
json BackendService::openSession(const std::string& playerId, bool created) {
    std::string ticket = randomHex(32);
    std::int64_t expiresAt = deps_.clock() + config_.sessionTtlSeconds;
    deps_.store.putSession(sha256Hex(ticket), SessionInfo{playerId, config_.titleId, expiresAt});
    return json{{"playerId", playerId},
                {"sessionTicket", ticket},
                {"newlyCreated", created},
                {"expiresAt", expiresAt}};
}

json BackendService::loginByKey(LoginKind kind, const std::string& key, bool create) {
    purgeNowAndThen();
    std::string ticket = randomHex(32);
    std::int64_t expiresAt = deps_.clock() + config_.sessionTtlSeconds;
    // One store call finds or creates the account and writes its session. The player id in
    // SessionInfo is left empty because it is not known before the call; the outcome brings it
    // back. newPlayerId() is passed as a function so that the store can ask for an id when it
    // needs one.
    auto outcome = deps_.store.loginOrCreateWithSession(
        kind, key, create, [this] { return newPlayerId(); }, deps_.clock(), sha256Hex(ticket),
        SessionInfo{{}, config_.titleId, expiresAt});
    // An empty id means that there is no such login and that create was false.
    if (outcome.playerId.empty()) {
        throw ApiError{404,
                       BackendError::AccountNotFound,
                       kind == LoginKind::Social ? "No account linked to this social account"
                                                 : "No account with that custom id",
                       {}};
    }
    // Only for an account made by this very call; a returning player goes straight to the reply
    // and is not welcomed again.
    if (outcome.created) {
        deps_.log(EventLevel::Info, "backend",
                  "new account " + outcome.playerId +
                      (kind == LoginKind::Social ? " (social network)" : " (custom id)"));
        if (wallet_) {
            wallet_->welcome(outcome.playerId, kind == LoginKind::Social);
        }
    }
    return json{{"playerId", outcome.playerId},
                {"sessionTicket", ticket},
                {"newlyCreated", outcome.created},
                {"expiresAt", expiresAt}};
}

// Makes the string that is stored as an e-mail login's secret. libsodium writes the algorithm, the
// salt and the cost limits into it, so verifyPassword() needs nothing else, and hashes made
// earlier still verify after the configured limits change.
std::string BackendService::hashPassword(const std::string& password) {
    char out[crypto_pwhash_STRBYTES];
    int rc = 0;
    {
        // The gate bounds how many hashes run and wait at once, since each takes passwordMemLimit
        // bytes of memory. The turn is given back at the end of this block. A turn that tests
        // false was refused, and the client gets a 429.
        PasswordGate::Turn turn(passwordGate_);
        if (!turn) {
            throw passwordChecksBusy();
        }
        rc = crypto_pwhash_str_alg(out, password.data(), password.size(), config_.passwordOpsLimit,
                                   config_.passwordMemLimit, crypto_pwhash_ALG_ARGON2ID13);
    }
    // libsodium reports a failure here mostly when it cannot get the memory. handle() answers it
    // with a 500.
    if (rc != 0) {
        throw std::runtime_error("password hashing ran out of memory");
    }
    return std::string(out);
}

// Checking costs as much time and memory as hashing, so it goes through the same gate. The cost
// limits are read from the hash itself, not from the configuration.
bool BackendService::verifyPassword(const std::string& hash, const std::string& password) {
    PasswordGate::Turn turn(passwordGate_);
    if (!turn) {
        throw passwordChecksBusy();
    }
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

// ------------------------------------------------------------------ logins

json BackendService::loginWithCustomId(const Call& call) {
    requireFields(call.body, {{"titleId", JsonKind::String, true, 16, 1},
                              {"customId", JsonKind::String, true, config_.maxCustomIdBytes, 1},
                              {"createAccount", JsonKind::Boolean, false}});
    checkTitle(call.body);
    // Without createAccount an unknown custom id is answered with a 404, so a mistyped id does not
    // quietly start a new account.
    return loginByKey(LoginKind::CustomId, text(call.body, "customId"),
                      call.body.value("createAccount", false));
}

json BackendService::loginWithEmail(const Call& call) {
    requireFields(call.body, {{"titleId", JsonKind::String, true, 16, 1},
                              {"email", JsonKind::String, true, config_.maxEmailBytes, 1},
                              {"password", JsonKind::String, true, config_.maxPasswordBytes, 1}});
    checkTitle(call.body);
    const std::string& email = text(call.body, "email");
    if (!isPlausibleEmail(email)) {
        throw ApiError{400, BackendError::InvalidEmailAddress, "Invalid e-mail address", {}};
    }
    // Counted per e-mail address, on top of the limit per sender in dispatch(), so tries on one
    // account from many senders share one allowance. It comes before the hash check, the costly
    // part.
    if (!passwordLimiter_.allow(email)) {
        throw ApiError{429, BackendError::RateLimited, "Too many attempts for this address", {}};
    }
    auto login = deps_.store.findLogin(LoginKind::Email, email);
    // The check runs even when no login was found. Returning earlier for an unknown address would
    // make that answer quicker than the one for a wrong password, and the two are meant to look
    // alike.
    bool ok =
        verifyPassword(login ? login->secret : decoyPasswordHash_, text(call.body, "password"));
    if (!login || !ok) {
        throw ApiError{401, BackendError::InvalidEmailOrPassword, "Invalid e-mail or password", {}};
    }
    return openSession(login->playerId, false);
}

json BackendService::registerUser(const Call& call) {
    requireFields(call.body, {{"titleId", JsonKind::String, true, 16, 1},
                              {"email", JsonKind::String, true, config_.maxEmailBytes, 1},
                              {"password", JsonKind::String, true, config_.maxPasswordBytes, 1},
                              {"username", JsonKind::String, false, config_.maxDisplayNameBytes},
                              {"requireBothUsernameAndEmail", JsonKind::Boolean, false}});
    checkTitle(call.body);
    const std::string& email = text(call.body, "email");
    if (!isPlausibleEmail(email)) {
        throw ApiError{400, BackendError::InvalidEmailAddress, "Invalid e-mail address", {}};
    }
    const std::string& password = text(call.body, "password");
    if (password.size() < config_.minPasswordBytes) {
        throw ApiError{400,
                       BackendError::InvalidPassword,
                       "The password must have at least " +
                           std::to_string(config_.minPasswordBytes) + " characters",
                       {}};
    }
    // The username is demanded only when the client sets the flag; a missing one and an empty one
    // are treated alike.
    if (call.body.value("requireBothUsernameAndEmail", false) &&
        call.body.value("username", std::string{}).empty()) {
        throw invalidParams({{"username", "is required"}});
    }
    // An early answer that spares the costly hash for an address already taken. It does not settle
    // the matter: two registrations of one address can both get past it, and then the empty result
    // of createAccountWithLogin() below refuses the later one.
    if (deps_.store.findLogin(LoginKind::Email, email)) {
        throw ApiError{
            409, BackendError::EmailAlreadyExists, "This e-mail address is already registered", {}};
    }
    auto playerId = deps_.store.createAccountWithLogin(
        LoginKind::Email, email, hashPassword(password), [this] { return newPlayerId(); },
        deps_.clock());
    if (!playerId) {
        throw ApiError{
            409, BackendError::EmailAlreadyExists, "This e-mail address is already registered", {}};
    }
    deps_.log(EventLevel::Info, "backend",
              "new account " + *playerId + " (e-mail " + maskEmail(email) + ")");
    if (wallet_) {
        // False because this account came by e-mail and not through the social network;
        // loginByKey() passes true for the latter.
        wallet_->welcome(*playerId, false);
    }
    return openSession(*playerId, true);
}

// The user id comes from the social network's answer to the token, not from the request, so a
// client cannot name an id of its choice. Without a configured network the answer is 503, and a
// token the network does not accept gives 401.
SocialIdentity BackendService::verifySocialToken(const json& body) {
    if (!deps_.social) {
        throw ApiError{
            503, BackendError::SocialNetworkUnavailable, "No social network is configured", {}};
    }
    auto identity = deps_.social->verifyAccessToken(text(body, "accessToken"));
    if (!identity) {
        throw ApiError{401,
                       BackendError::InvalidSocialToken,
                       "The social-network access token is not valid",
                       {}};
    }
    return *identity;
}

json BackendService::loginWithSocial(const Call& call) {
    requireFields(call.body, {{"titleId", JsonKind::String, true, 16, 1},
                              {"accessToken", JsonKind::String, true, 256, 1},
                              {"createAccount", JsonKind::Boolean, false}});
    checkTitle(call.body);
    SocialIdentity identity = verifySocialToken(call.body);
    // The network's user id is the login key, so the rest is the same as for a custom id. The
    // reply gets that id added, since the request carried only a token.
    json reply =
        loginByKey(LoginKind::Social, identity.userId, call.body.value("createAccount", false));
    reply["socialUserId"] = identity.userId;
    return reply;
}

json BackendService::linkSocial(const Call& call) {
    requireFields(call.body, {{"accessToken", JsonKind::String, true, 256, 1},
                              {"forceLink", JsonKind::Boolean, false}});
    SocialIdentity identity = verifySocialToken(call.body);
    // forceLink is off unless the client sends it. A social account that belongs to another player
    // then gives a 409, which lets the client ask the player before it tries again with the flag
    // set.
    auto result = deps_.store.linkLogin(LoginKind::Social, identity.userId, call.session->playerId,
                                        call.body.value("forceLink", false));
    if (result == LinkResult::LinkedElsewhere) {
        throw ApiError{409,
                       BackendError::LinkedToAnotherAccount,
                       "This social account is linked to another player",
                       {}};
    }
    if (result == LinkResult::NoSuchPlayer) {
        throw ApiError{404, BackendError::PlayerNotFound, "No such player", {}};
    }
    deps_.log(EventLevel::Info, "backend", "social account linked to " + call.session->playerId);
    return json{{"socialUserId", identity.userId}};
}

// ------------------------------------------------------------------ recovery

json BackendService::sendRecoveryEmail(const Call& call) {
    requireFields(call.body, {{"titleId", JsonKind::String, true, 16, 1},
                              {"email", JsonKind::String, true, config_.maxEmailBytes, 1}});
    checkTitle(call.body);
    const std::string& email = text(call.body, "email");
    if (!isPlausibleEmail(email)) {
        throw ApiError{400, BackendError::InvalidEmailAddress, "Invalid e-mail address", {}};
    }
    // Asked before the account is looked up, so requests for unknown addresses use up their
    // allowance as well.
    if (!recoveryLimiter_.allow(email)) {
        throw ApiError{429, BackendError::RateLimited, "A recovery mail was sent recently", {}};
    }
    auto login = deps_.store.findLogin(LoginKind::Email, email);
    if (!login) {
        throw ApiError{
            404, BackendError::AccountNotFound, "Account with specified email doesn't exist", {}};
    }
    std::string code = randomHex(4, true) + "-" + randomHex(4, true);
    // The store gets the hash, so the code itself can be read only in the mail. It is stored
    // before the mail goes out, so a code that arrives is already valid. resetPassword() hashes
    // what the player typed as it stands, so the dash has to be typed too.
    deps_.store.putRecoveryCode(login->playerId, sha256Hex(code),
                                deps_.clock() + config_.recoveryCodeTtlSeconds);
    // The minutes are a whole-number division, rounded down: 1800 seconds read as 30 minutes, and
    // 100 seconds as 1.
    MailMessage mail{config_.mailFrom, email, "Ludo Zarnico: reset your password",
                     "Someone asked to reset the password of your Ludo Zarnico account.\n\n"
                     "Your reset code: " +
                         code +
                         "\n\n"
                         "It is valid for " +
                         std::to_string(config_.recoveryCodeTtlSeconds / 60) +
                         " minutes. If you did not ask for it, ignore this mail.\n"};
    // A MailError thrown here becomes a 502 in handle(), and the log line below is then not
    // written.
    deps_.mailer.send(mail);
    deps_.log(EventLevel::Info, "backend", "recovery mail for " + login->playerId);
    return json::object();
}

json BackendService::resetPassword(const Call& call) {
    requireFields(call.body,
                  {{"titleId", JsonKind::String, true, 16, 1},
                   {"email", JsonKind::String, true, config_.maxEmailBytes, 1},
                   {"code", JsonKind::String, true, 32, 1},
                   {"newPassword", JsonKind::String, true, config_.maxPasswordBytes, 1}});
    checkTitle(call.body);
    const std::string& email = text(call.body, "email");
    // The same allowance as in loginWithEmail(), so guesses at a code and guesses at the password
    // for one address count together.
    if (!passwordLimiter_.allow(email)) {
        throw ApiError{429, BackendError::RateLimited, "Too many attempts for this address", {}};
    }
    const std::string& password = text(call.body, "newPassword");
    // Checked before the code is consumed, so a player whose new password is too short can try
    // again with the same code.
    if (password.size() < config_.minPasswordBytes) {
        throw ApiError{400, BackendError::InvalidPassword, "The password is too short", {}};
    }
    auto login = deps_.store.findLogin(LoginKind::Email, email);
    // The test for a missing login has to come first, because the second half reads
    // login->playerId. An unknown address and a wrong or expired code get the same answer.
    if (!login || !deps_.store.consumeRecoveryCode(
                      login->playerId, sha256Hex(text(call.body, "code")), deps_.clock())) {
        throw ApiError{
            400, BackendError::InvalidRecoveryCode, "Unknown or expired recovery code", {}};
    }
    deps_.store.setLoginSecret(LoginKind::Email, email, hashPassword(password));
    deps_.log(EventLevel::Info, "backend", "password reset for " + login->playerId);
    return json::object();
}

// ------------------------------------------------------------------ account and data

json BackendService::updateDisplayName(const Call& call) {
    requireFields(call.body,
                  {{"displayName", JsonKind::String, true, config_.maxDisplayNameBytes, 1}});
    // A reply from devName() is the whole answer; the name is then not set by the line below.
    if (auto paid = devName(call, text(call.body, "displayName"))) {
        return *paid;
    }
    deps_.store.setDisplayName(call.session->playerId, text(call.body, "displayName"));
    return json{{"displayName", text(call.body, "displayName")}};
}

json BackendService::readUserData(const Call& call) {
    requireFields(call.body, {{"playerId", JsonKind::String, true, 16, 1},
                              {"keys", JsonKind::StringArray, false, config_.maxKeysPerPlayer}});
    const std::string& playerId = text(call.body, "playerId");
    if (!isPlayerId(playerId)) {
        throw invalidParams({{"playerId", "must be 16 upper-case hexadecimal characters"}});
    }
    std::vector<std::string> keys;
    if (call.body.contains("keys")) {
        keys = call.body["keys"].get<std::vector<std::string>>();
    }
    auto data = deps_.store.readUserData(playerId, keys);
    if (!data) {
        throw ApiError{404, BackendError::PlayerNotFound, "No such player", {}};
    }
    bool own = playerId == call.session->playerId;
    json records = json::object();
    for (const auto& [key, record] : *data) {
        // Private records of another player are left out without an error, so the reader cannot
        // tell a private key from one that does not exist.
        if (!own && record.visibility != "Public") {
            continue;
        }
        records[key] = {{"value", record.value},
                        {"lastUpdated", record.updatedAt * 1000},  // unix milliseconds
                        {"permission", record.visibility}};
    }
    return json{{"playerId", playerId}, {"data", records}};
}

// The records of many players, such as a friend list's names and pictures: one request, not
// one per friend, which a long list would spend the player's request allowance on. A reply
// stops growing past maxManyReadReplyBytes; the players left are named in "unread".
json BackendService::readManyUserData(const Call& call) {
    requireFields(call.body,
                  {{"playerIds", JsonKind::StringArray, true, config_.maxPlayersPerRead, 1},
                   {"keys", JsonKind::StringArray, false, config_.maxKeysPerPlayer}});
    std::vector<std::string> ids;
    for (const auto& item : call.body["playerIds"]) {
        std::string id = item.get<std::string>();
        // One malformed id refuses the whole request, before anything is read from the store.
        if (!isPlayerId(id)) {
            throw invalidParams({{"playerIds", "must be 16 upper-case hexadecimal characters"}});
        }
        // A repeated id is read once, and the order of the request is kept, which decides who ends
        // up in "unread" when the reply grows too long.
        if (std::find(ids.begin(), ids.end(), id) == ids.end()) {
            ids.push_back(std::move(id));
        }
    }
    std::vector<std::string> keys;
    if (call.body.contains("keys")) {
        keys = call.body["keys"].get<std::vector<std::string>>();
    }
    json players = json::object();
    json unread = json::array();
    std::size_t replyBytes = 0;
    for (const std::string& id : ids) {
        // Tested before each read and not after it, so the reply may pass the limit by one
        // player's records. With a limit of 1000, players of 700 and 600 bytes are both sent and
        // the third is named in "unread". The first player is always read, so a client that asks
        // again for the rest gets further each time.
        if (replyBytes > config_.maxManyReadReplyBytes) {
            unread.push_back(id);
            continue;
        }
        auto data = deps_.store.readUserData(id, keys);
        if (!data) {
            continue;  // no such player: left out
        }
        const bool own = id == call.session->playerId;
        json records = json::object();
        for (const auto& [key, record] : *data) {
            if (own || record.visibility == "Public") {
                // An estimate of the reply's size, with a flat 64 bytes added for each record: the
                // key PlayerName with a value of 5 bytes counts as 10 + 5 + 64 = 79. Hidden
                // records add nothing.
                replyBytes += key.size() + record.value.size() + 64;
                records[key] = {{"value", record.value},
                                {"lastUpdated", record.updatedAt * 1000},
                                {"permission", record.visibility}};
            }
        }
        // A player whose records are all hidden still gets an empty object here. An unknown player
        // appears neither here nor in "unread".
        players[id] = std::move(records);
    }
    return json{{"players", players}, {"unread", unread}};
}

json BackendService::updateUserData(const Call& call) {
    requireFields(call.body, {{"data", JsonKind::Object, true, config_.maxKeysPerUpdate, 1},
                              {"permission", JsonKind::String, false, 16},
                              {"playerId", JsonKind::String, false, 64}});
    // The field may be left out, since the session already tells who writes; when sent, it has to
    // be the caller's own id.
    if (call.body.contains("playerId") && text(call.body, "playerId") != call.session->playerId) {
        throw ApiError{403, BackendError::Forbidden, "A player writes only his own data", {}};
    }
    std::string permission = call.body.value("permission", std::string("Public"));
    if (permission != "Public" && permission != "Private") {
        throw invalidParams({{"permission", "must be Public or Private"}});
    }
    std::map<std::string, std::string> changes;
    std::map<std::string, std::string> problems;
    // Every entry is checked before anything is written, so one bad key refuses the whole update
    // and the client hears about all the problems at once. The order of the tests matters: the
    // length test reads the value as a string and would throw if is_string() had not been tested
    // before it.
    for (const auto& item : call.body["data"].items()) {
        const std::string& key = item.key();
        if (key.empty() || key.size() > config_.maxKeyBytes || !isCleanText(key)) {
            // The key is cut to maxKeyBytes in the error, so an overlong one is not sent back in
            // full.
            problems["data." + key.substr(0, config_.maxKeyBytes)] =
                "keys are 1 to " + std::to_string(config_.maxKeyBytes) + " bytes of text";
        } else if (std::find(config_.serverOwnedKeys.begin(), config_.serverOwnedKeys.end(), key) !=
                   config_.serverOwnedKeys.end()) {
            problems["data." + key] = "is written by the server only";
        } else if (!item.value().is_string()) {
            problems["data." + key] = "must be a string";
        } else if (key == "PlayerName" && item.value() == config_.wallet.devCoinsName) {
            problems["data." + key] = "is reserved";
        } else if (item.value().get_ref<const std::string&>().size() > config_.maxValueBytes) {
            problems["data." + key] = "is longer than " + std::to_string(config_.maxValueBytes);
        } else {
            changes[key] = item.value().get<std::string>();
        }
    }
    if (!problems.empty()) {
        throw invalidParams(std::move(problems));
    }
    // The keys the server wrote are not the player's to count.
    const auto serverKeys =
        deps_.store.readUserData(call.session->playerId, config_.serverOwnedKeys);
    // The keys the server wrote are added to the allowance: with 100 keys per player and 2 server
    // keys present, the store is given a limit of 102. The error message below names the player's
    // own 100. For an unknown player nothing is added, and the write reports NoSuchPlayer.
    const std::size_t limit = config_.maxKeysPerPlayer + (serverKeys ? serverKeys->size() : 0);
    auto result = deps_.store.writeUserData(call.session->playerId, changes,
                                            visibilityName(permission), deps_.clock(), limit);
    if (result == UserDataWrite::TooManyKeys) {
        throw ApiError{
            409,
            BackendError::TooManyKeys,
            "A player holds at most " + std::to_string(config_.maxKeysPerPlayer) + " keys",
            {}};
    }
    if (result == UserDataWrite::NoSuchPlayer) {
        throw ApiError{404, BackendError::PlayerNotFound, "No such player", {}};
    }
    return json{{"updated", changes.size()}};
}

// ------------------------------------------------------------------ friends and tokens

json BackendService::friendList(const Call& call) {
    requireFields(call.body, {{"includeSocialFriends", JsonKind::Boolean, false}});
    const std::string& me = call.session->playerId;
    // Friendship has two directions: friends() are those the caller added, followers() those who
    // added him. If he added B and C, and B and D added him, then B is listed as accepted, C as
    // not accepted, and D appears under requests.
    const std::vector<FriendEntry> followers = deps_.store.followers(me);
    std::set<std::string> addedMe;
    for (const auto& entry : followers) {
        addedMe.insert(entry.playerId);
    }
    json list = json::array();
    // Holds every player already in the list. It keeps a social friend from being listed twice,
    // and a listed player from also turning up as a request.
    std::set<std::string> seen;
    for (const auto& entry : deps_.store.friends(me)) {
        seen.insert(entry.playerId);
        list.push_back({{"playerId", entry.playerId},
                        {"displayName", entry.displayName},
                        {"source", "backend"},
                        {"accepted", addedMe.contains(entry.playerId)}});
    }
    if (call.body.value("includeSocialFriends", false) && deps_.social) {
        // Social friends can be looked up only for a caller who has a social login himself;
        // without one the list holds just the friends he added.
        if (auto mySocialId = deps_.store.loginKeyOf(me, LoginKind::Social)) {
            auto socialIds = deps_.social->friendIds(*mySocialId);
            for (const auto& [socialId, entry] :
                 deps_.store.accountsByLoginKeys(LoginKind::Social, socialIds)) {
                // insert() reports false for a player who is listed already, so his entry from the
                // backend stays and the social one is skipped. It also marks new ones as seen, so
                // a social friend who added the caller does not show up as a request.
                if (entry.playerId == me || !seen.insert(entry.playerId).second) {
                    continue;
                }
                list.push_back({{"playerId", entry.playerId},
                                {"displayName", entry.displayName},
                                {"socialUserId", socialId},
                                {"source", "social"},
                                {"accepted", true}});
            }
        }
    }
    // Who added the caller and is not in his list yet: friend requests waiting for an answer.
    json requests = json::array();
    for (const auto& entry : followers) {
        if (!seen.contains(entry.playerId)) {
            requests.push_back({{"playerId", entry.playerId}, {"displayName", entry.displayName}});
        }
    }
    return json{{"friends", list}, {"requests", requests}};
}

json BackendService::addFriend(const Call& call) {
    requireFields(call.body, {{"friendPlayerId", JsonKind::String, true, 16, 1}});
    const std::string& friendId = text(call.body, "friendPlayerId");
    if (!isPlayerId(friendId)) {
        throw invalidParams({{"friendPlayerId", "must be 16 upper-case hexadecimal characters"}});
    }
    if (friendId == call.session->playerId) {
        throw ApiError{400, BackendError::CannotFriendSelf, "A player cannot befriend himself", {}};
    }
    // The list is counted before the new entry goes in, so a full one refuses every id, even one
    // that is already in it.
    if (deps_.store.friends(call.session->playerId).size() >= config_.maxFriends) {
        throw ApiError{409,
                       BackendError::TooManyFriends,
                       "At most " + std::to_string(config_.maxFriends) + " friends",
                       {}};
    }
    auto change = deps_.store.addFriend(call.session->playerId, friendId, deps_.clock());
    if (change == FriendChange::NoSuchPlayer) {
        throw ApiError{404, BackendError::PlayerNotFound, "No such player", {}};
    }
    // Any result other than Done or NoSuchPlayer is a success with "added" false, so repeating a
    // request is not an error.
    return json{{"added", change == FriendChange::Done}};
}

json BackendService::removeFriend(const Call& call) {
    requireFields(call.body, {{"friendPlayerId", JsonKind::String, true, 16, 1}});
    // The id's form is not checked here: whatever the store does not report as Done is answered as
    // not being a friend.
    auto change =
        deps_.store.removeFriend(call.session->playerId, text(call.body, "friendPlayerId"));
    if (change != FriendChange::Done) {
        throw ApiError{404, BackendError::NotAFriend, "Not in the friend list", {}};
    }
    return json{{"removed", true}};
}

// A declined request is the requester's entry removed from his own list: he no longer follows
// the caller, and asks again only by adding him again.
json BackendService::declineFriend(const Call& call) {
    requireFields(call.body, {{"friendPlayerId", JsonKind::String, true, 16, 1}});
    // The arguments stand the other way round than in removeFriend(), because the entry to delete
    // is in the other player's list.
    auto change =
        deps_.store.removeFriend(text(call.body, "friendPlayerId"), call.session->playerId);
    if (change != FriendChange::Done) {
        throw ApiError{404, BackendError::NotAFriend, "No friend request from that player", {}};
    }
    return json{{"declined", true}};
}

json BackendService::authToken(const Call& call) {
    requireFields(call.body, {{"appId", JsonKind::String, true, 64, 1}});
    const std::string& appId = text(call.body, "appId");
    // Tokens are minted only for the applications the configuration lists, compared exactly. The
    // list is searched before anything is signed for the player.
    if (std::find(config_.tokenAppIds.begin(), config_.tokenAppIds.end(), appId) ==
        config_.tokenAppIds.end()) {
        throw ApiError{400, BackendError::UnknownAppId, "Unknown application id", {}};
    }
    std::int64_t expiresAt = deps_.clock() + config_.authTokenTtlSeconds;
    // The reply repeats the expiry that went into the token, so the client knows when to fetch a
    // new one without having to read the token.
    return json{{"token", deps_.mintToken(call.session->playerId, appId, expiresAt)},
                {"playerId", call.session->playerId},
                {"appId", appId},
                {"expiresAt", expiresAt}};
}

void registerBackend(ServiceRegistry& registry, std::shared_ptr<BackendService> backend) {
    for (const auto& path : backend->paths()) {
        // Each route holds its own share of the service, so the service lives as long as a route
        // can still call it.
        auto handler = [backend](const HttpRequest& request) { return backend->handle(request); };
        // Other methods reach the handler too, so they get a clear MethodNotAllowed.
        for (const char* method : {"POST", "GET", "PUT", "DELETE"}) {
            // Registered as blocking because the handlers wait for the store, the mailer, the
            // social network and password hashing.
            registry.addBlockingHttpRoute(method, path, handler);
        }
    }
}

// --- store purchases: redeemed before the coins are written, settled after

Redemption BackendService::checkedRedemption(const Call& call, bool settle) {
    // Both purchase requests go through here, so they share the receipt's checks and error
    // replies. settle chooses which of the two calls is made. The outcomes Invalid and AlreadyUsed
    // are thrown as errors, so the callers go on only with the remaining ones.
    requireFields(call.body, {{"receipt", JsonKind::String, true, 256, 1}});
    if (deps_.purchases == nullptr) {
        throw ApiError{503, BackendError::StoreUnavailable, "This server hosts no store", {}};
    }
    const std::string receipt = text(call.body, "receipt");
    const std::string& player = call.session->playerId;
    Redemption done = settle ? deps_.purchases->settle(receipt, player)
                             : deps_.purchases->redeem(receipt, player);
    if (done.outcome == RedeemOutcome::Invalid) {
        throw ApiError{400, BackendError::InvalidReceipt, "The receipt is not valid", {}};
    }
    if (done.outcome == RedeemOutcome::AlreadyUsed) {
        throw ApiError{409, BackendError::ReceiptAlreadyUsed, "The receipt was used already", {}};
    }
    return done;
}

json BackendService::redeemPurchase(const Call& call) {
    Redemption done = checkedRedemption(call, false);
    // With a wallet the server credits the purchase itself, and the wallet's answer is the reply.
    // Without one the reply just names the product and the order, and no coins are booked here.
    if (wallet_) {
        return wallet_->creditPurchase(call.session->playerId, done);
    }
    return {{"productId", done.productId}, {"orderId", done.orderId}};
}

json BackendService::settlePurchase(const Call& call) {
    // The second step of a purchase: the same receipt and player go to settle() this time. No
    // coins are credited here; that belongs to redeemPurchase().
    Redemption done = checkedRedemption(call, true);
    return {{"orderId", done.orderId}, {"settled", true}};
}

}  // namespace ludo::server
