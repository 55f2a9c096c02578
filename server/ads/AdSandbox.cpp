/*
 * Answers the ad requests: one entry point strips the prefix, picks the route, and turns thrown
 * failures into JSON errors. A rewarded video passes through three requests: start opens a session
 * in memory, complete trades it for a signed receipt once enough time has passed, and claim trades
 * the receipt for coins in one wallet transaction. Sessions and the no-fill set are shared between
 * requests under one mutex, while the record of claimed receipts lives in the player's stored
 * data. Play time is measured on the monotonic clock, expiries and days on the Unix clock.
 */
#include "AdSandbox.h"

#include <sodium.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <limits>
#include <sstream>

#include "HouseAds.h"

namespace ludo::server {

using nlohmann::json;

namespace {

// Error codes of /ads/v1 (docs/protocol-backend.md); the shared ones match the backend's.
enum class AdError {
    // The numbers go out to clients as the error's "code", so changing one changes the protocol.
    InvalidRequest = 1000,
    InvalidParams = 1001,
    NotFound = 1003,
    MethodNotAllowed = 1004,
    NotAuthenticated = 1010,
    PlayerNotFound = 1020,
    Forbidden = 1021,
    TooManyKeys = 1022,
    UnknownVideoSession = 1070,
    VideoNotFinished = 1071,
    InvalidReceipt = 1072,
    ReceiptExpired = 1073,
    ReceiptAlreadyUsed = 1074,
    DailyVideoLimit = 1075,
    Internal = 1099,
};

const char* nameOf(AdError code) {
    switch (code) {
        case AdError::InvalidRequest:
            return "InvalidRequest";
        case AdError::InvalidParams:
            return "InvalidParams";
        case AdError::NotFound:
            return "NotFound";
        case AdError::MethodNotAllowed:
            return "MethodNotAllowed";
        case AdError::NotAuthenticated:
            return "NotAuthenticated";
        case AdError::PlayerNotFound:
            return "PlayerNotFound";
        case AdError::Forbidden:
            return "Forbidden";
        case AdError::TooManyKeys:
            return "TooManyKeys";
        case AdError::UnknownVideoSession:
            return "UnknownVideoSession";
        case AdError::VideoNotFinished:
            return "VideoNotFinished";
        case AdError::InvalidReceipt:
            return "InvalidReceipt";
        case AdError::ReceiptExpired:
            return "ReceiptExpired";
        case AdError::ReceiptAlreadyUsed:
            return "ReceiptAlreadyUsed";
        case AdError::DailyVideoLimit:
            return "DailyVideoLimit";
        case AdError::Internal:
            return "Internal";
    }
    // Reached only by a value outside the enum; the switch has no default, which lets the compiler
    // warn about a missing case.
    return "Internal";
}

// Thrown by the request methods and caught in handle. It does not derive from std::exception, so
// it needs its own catch clause there.
struct AdFailure {
    int status;
    AdError code;
    std::string message;
};

HttpResponse jsonReply(const json& body) {
    HttpResponse response;
    response.body = body.dump();
    return response;
}

HttpResponse errorReply(const AdFailure& failure) {
    HttpResponse response;
    response.status = failure.status;
    response.body = json{{"error",
                          {{"code", static_cast<int>(failure.code)},
                           {"name", nameOf(failure.code)},
                           {"message", failure.message}}}}
                        .dump();
    return response;
}

// Gathers every problem into one message before throwing, so a caller sees all bad fields in a
// single 400.
void requireBody(const json& body, std::initializer_list<FieldRule> rules) {
    auto problems = checkFields(body, rules);
    if (!problems.empty()) {
        std::string message = "Invalid fields:";
        for (const auto& [field, reason] : problems) {
            message += " " + field + " " + reason + ";";
        }
        throw AdFailure{400, AdError::InvalidParams, message};
    }
}

// rfind(x, 0) == 0 is a prefix test. The last form is IPv4 loopback as an IPv6 socket reports it,
// such as ::ffff:127.0.0.1.
bool isLoopback(const std::string& address) {
    return address.rfind("127.", 0) == 0 || address == "::1" ||
           address.rfind("::ffff:127.", 0) == 0;
}

bool knownNetwork(const std::string& network) {
    const auto& all = AdSandbox::kNetworks;
    return std::find(std::begin(all), std::end(all), network) != std::end(all);
}

// The clock used when the constructor is given none. Being steady, it keeps a change of the system
// time from shortening or stretching a video.
std::int64_t steadyMillis() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

// Empty log, clock and millis functions are replaced by defaults here, so the methods call them
// without checking. The store is held by reference, both for sessions and as the wallet, and must
// outlive this object.
AdSandbox::AdSandbox(AdSandboxConfig config, DurableStore& store, std::string_view serverSecret,
                     LogSink log, UnixClock clock, MonotonicMillis millis)
    : config_(std::move(config)),
      store_(store),
      wallet_(store),
      signer_(serverSecret),
      log_(log ? std::move(log) : stderrLogSink()),
      clock_(clock ? std::move(clock) : systemUnixClock()),
      millis_(millis ? std::move(millis) : MonotonicMillis(steadyMillis)) {}

HttpResponse AdSandbox::handle(const HttpRequest& request) {
    try {
        // Expects a path that starts with kPrefix: only its length is cut off, the text is not
        // compared. "/ads/v1/video/start" becomes "video/start".
        const std::string route = request.path.substr(std::string_view(kPrefix).size());
        // Pictures are the one GET route, so they are served before the POST check. "creative/" is
        // 9 characters, which leaves just the picture's name.
        if (request.method == "GET" && route.rfind("creative/", 0) == 0) {
            return creative(route.substr(9));
        }
        if (request.method != "POST") {
            throw AdFailure{405, AdError::MethodNotAllowed, "Use POST for " + request.path};
        }
        // An empty body counts as {}, so requests without required fields may omit it. With
        // exceptions turned off, bad JSON gives a discarded value, which is refused below along
        // with arrays and plain values.
        json body =
            json::parse(request.body.empty() ? std::string("{}") : request.body, nullptr, false);
        if (body.is_discarded() || !body.is_object()) {
            throw AdFailure{400, AdError::InvalidRequest, "The body must be a JSON object"};
        }
        if (route == "interstitial") {
            return jsonReply(interstitial(body));
        }
        if (route == "admin/fill") {
            return jsonReply(setFill(request, body));
        }
        // The ticket is checked before the handler looks at its fields, so a caller without a
        // session gets 401 even when the body is wrong too.
        if (route == "video/start") {
            return jsonReply(startVideo(authenticate(request), body));
        }
        if (route == "video/complete") {
            return jsonReply(completeVideo(authenticate(request), body));
        }
        if (route == "video/claim") {
            return jsonReply(claimReward(authenticate(request), body));
        }
        throw AdFailure{404, AdError::NotFound, "No such request: " + request.path};
    } catch (const AdFailure& failure) {
        // Refusals are the caller's doing and logged as Info; only a 5xx, such as too many open
        // videos, is logged as Error.
        log_(failure.status >= 500 ? EventLevel::Error : EventLevel::Info, "ads",
             std::string("refused ") + request.path + ": " + nameOf(failure.code) + " (" +
                 failure.message + ")");
        return errorReply(failure);
    } catch (const std::exception& error) {
        // The exception's text goes to the log only; the caller gets a fixed message.
        log_(EventLevel::Error, "ads", request.path + " failed: " + error.what());
        return errorReply({500, AdError::Internal, "The ad service failed"});
    }
}

std::string AdSandbox::authenticate(const HttpRequest& request) const {
    const std::string ticket = request.header("x-session-ticket");
    // The length limit bounds the work of hashing a header the caller controls.
    if (ticket.empty() || ticket.size() > 128) {
        throw AdFailure{401, AdError::NotAuthenticated, "A session ticket is required"};
    }
    // The store is asked for the ticket's hash, not the ticket. A session of another title gets
    // the same answer as an unknown one.
    auto session = store_.findSession(sha256Hex(ticket), clock_());
    if (!session || session->titleId != config_.titleId) {
        throw AdFailure{401, AdError::NotAuthenticated, "Unknown or expired session ticket"};
    }
    return session->playerId;
}

bool AdSandbox::adminTokenMatches(const std::string& given) const {
    const std::string& wanted = config_.adminToken;
    // An unset token must refuse everything, otherwise a request without the header would match
    // it. Sizes are compared first because sodium_memcmp reads the same number of bytes from both
    // sides; it takes equal time wherever they differ.
    return !wanted.empty() && given.size() == wanted.size() &&
           sodium_memcmp(given.data(), wanted.data(), wanted.size()) == 0;
}

// Takes mutex_ itself, and the mutex is not recursive: call it before locking, as startVideo does.
bool AdSandbox::fills(const std::string& network) const {
    std::lock_guard lock(mutex_);
    return config_.noFill.count(network) == 0;
}

json AdSandbox::interstitial(const json& body) {
    requireBody(body, {{"network", JsonKind::String, true, 32},
                       {"unit", JsonKind::String, false, 200},
                       {"location", JsonKind::String, false, 64}});
    // Must follow requireBody: reading an absent key of a const json object is undefined
    // behaviour.
    const std::string network = body["network"].get<std::string>();
    if (!knownNetwork(network)) {
        throw AdFailure{400, AdError::InvalidParams, "Unknown ad network '" + network + "'"};
    }
    if (!fills(network)) {
        return json{{"fill", false}, {"reason", "no fill"}};
    }
    // One rotation for all callers. Relaxed order is enough, since only the number itself has to
    // be distinct and no other data hangs on it.
    static std::atomic<unsigned> next{0};
    const HouseAd& ad = houseAd(next.fetch_add(1, std::memory_order_relaxed));
    return json{{"fill", true}, {"ad", houseAdJson(ad)}};
}

json AdSandbox::setFill(const HttpRequest& request, const json& body) {
    if (!isLoopback(request.remoteAddress)) {
        throw AdFailure{403, AdError::Forbidden, "The admin request is served on loopback only"};
    }
    // Behind a reverse proxy every peer is loopback: the address alone proves nothing.
    if (!adminTokenMatches(request.header("x-admin-token"))) {
        throw AdFailure{403, AdError::Forbidden,
                        config_.adminToken.empty()
                            ? "Admin requests are off: the server has no admin-token"
                            : "The admin request needs the server's admin token"};
    }
    requireBody(body, {{"network", JsonKind::String, true, 32}, {"fill", JsonKind::Boolean}});
    const std::string network = body["network"].get<std::string>();
    if (!knownNetwork(network)) {
        throw AdFailure{400, AdError::InvalidParams, "Unknown ad network '" + network + "'"};
    }
    const bool fill = body["fill"].get<bool>();
    {
        // The set is read by fills on other requests. Both changes can be repeated without effect,
        // and they alter only the configuration in memory.
        std::lock_guard lock(mutex_);
        if (fill) {
            config_.noFill.erase(network);
        } else {
            config_.noFill.insert(network);
        }
    }
    log_(EventLevel::Info, "ads", network + (fill ? " fills" : " answers no fill"));
    return json{{"network", network}, {"fill", fill}};
}

// The caller holds mutex_. erase returns the next element, so the loop must not step again after
// removing one.
void AdSandbox::dropExpiredSessions(std::int64_t now) {
    for (auto it = sessions_.begin(); it != sessions_.end();) {
        it = it->second.expiresAt <= now ? sessions_.erase(it) : std::next(it);
    }
}

json AdSandbox::startVideo(const std::string& playerId, const json& body) {
    requireBody(body, {{"placement", JsonKind::String, false, 64}});
    if (!fills("video")) {
        return json{{"fill", false}, {"reason", "no fill"}};
    }
    const std::int64_t now = clock_();
    const std::string id = randomHex(16);
    {
        std::lock_guard lock(mutex_);
        // Expired sessions are swept only when the table is full, which spares ordinary starts the
        // walk over it. Stale ones may therefore linger, and completeVideo tests the expiry
        // itself. If the sweep frees nothing, the start is refused.
        if (sessions_.size() >= config_.maxOpenSessions) {
            dropExpiredSessions(now);
        }
        if (sessions_.size() >= config_.maxOpenSessions) {
            throw AdFailure{503, AdError::Internal, "Too many videos are playing; try later"};
        }
        // Two clocks in one record: the start in monotonic milliseconds, the expiry in Unix
        // seconds. With the default lifetime, a start at 1000000 expires at 1001800.
        sessions_[id] = Session{playerId, millis_(), now + config_.sessionTtlSeconds};
    }
    static std::atomic<unsigned> next{0};
    const HouseAd& ad = houseAd(next.fetch_add(1, std::memory_order_relaxed));
    return json{{"fill", true},
                {"sessionId", id},
                {"seconds", config_.videoSeconds},
                {"ad", houseAdJson(ad)}};
}

json AdSandbox::completeVideo(const std::string& playerId, const json& body) {
    requireBody(body, {{"sessionId", JsonKind::String, true, 64}});
    const std::string id = body["sessionId"].get<std::string>();
    {
        std::lock_guard lock(mutex_);
        auto it = sessions_.find(id);
        // Unknown, expired and other players' sessions get one answer, so a caller cannot learn
        // that somebody else's id exists.
        if (it == sessions_.end() || it->second.playerId != playerId ||
            it->second.expiresAt <= clock_()) {
            throw AdFailure{404, AdError::UnknownVideoSession, "No such video session"};
        }
        const auto watchedMs = millis_() - it->second.startedMs;
        // With 6 seconds, 5999 ms is refused and 6000 ms passes. A refusal keeps the session, so
        // the client can ask again later.
        if (static_cast<double>(watchedMs) < config_.videoSeconds * 1000) {
            throw AdFailure{409, AdError::VideoNotFinished, "The video has not played to its end"};
        }
        sessions_.erase(it);  // one receipt per session
    }
    // Signed after the lock is released, from the copied id, as the erased entry can no longer be
    // read. The receipt carries no amount; claimReward takes it from the configuration.
    const std::string receipt = signer_.sign({id, playerId, clock_() + config_.receiptTtlSeconds});
    return json{{"receipt", receipt}, {"coins", config_.rewardCoins}};
}

// The ledger keeps each claimed session with its receipt's expiry, and forgets it once the
// receipt could no longer be claimed anyway: however many videos a day are allowed, a receipt
// is refused for as long as it is valid. Ids stored without an expiry (an older ledger) are kept
// for a full receipt lifetime from now.
AdSandbox::Ledger AdSandbox::readLedger(const std::string& text, std::int64_t now) const {
    // The text is "day;count;id:expiry,id:expiry", for example
    // "19000;2;ab:1641603600,cd:1641604000".
    Ledger ledger;
    std::istringstream in(text);
    std::string day;
    std::string count;
    std::string ids;
    std::getline(in, day, ';');
    std::getline(in, count, ';');
    std::getline(in, ids);
    // from_chars leaves its target alone when no number can be read, so empty or broken text gives
    // day 0 and count 0.
    std::from_chars(day.data(), day.data() + day.size(), ledger.day);
    std::from_chars(count.data(), count.data() + count.size(), ledger.count);
    std::istringstream list(ids);
    for (std::string entry; std::getline(list, entry, ',');) {
        if (entry.empty()) {
            continue;
        }
        // Starts with the fallback expiry; it also stays in force when the part after the colon is
        // not a number.
        Ledger::Claimed claimed{entry, now + config_.receiptTtlSeconds};
        if (const auto colon = entry.find(':'); colon != std::string::npos) {
            claimed.sessionId = entry.substr(0, colon);
            std::from_chars(entry.data() + colon + 1, entry.data() + entry.size(),
                            claimed.expiresAt);
        }
        // The same boundary as the expiry check in claimReward: an entry is dropped at the very
        // second its receipt stops being accepted, leaving no gap between the two.
        if (claimed.expiresAt > now) {
            ledger.claimed.push_back(std::move(claimed));
        }
    }
    return ledger;
}

// The reverse of readLedger. Session ids must contain no ';', ',' or ':', or the text would split
// in the wrong places.
std::string AdSandbox::writeLedger(const Ledger& ledger) {
    std::string text = std::to_string(ledger.day) + ";" + std::to_string(ledger.count) + ";";
    for (std::size_t i = 0; i < ledger.claimed.size(); ++i) {
        text += (i == 0 ? "" : ",") + ledger.claimed[i].sessionId + ":" +
                std::to_string(ledger.claimed[i].expiresAt);
    }
    return text;
}

json AdSandbox::claimReward(const std::string& playerId, const json& body) {
    requireBody(body, {{"receipt", JsonKind::String, true, 512}});
    auto claims = signer_.verify(body["receipt"].get<std::string>());
    // The receipt names its player, so one handed to another account is refused just like one with
    // a bad signature.
    if (!claims || claims->playerId != playerId) {
        log_(EventLevel::Warning, "ads", "a forged or foreign receipt from " + playerId);
        throw AdFailure{403, AdError::InvalidReceipt, "The receipt is not valid"};
    }
    const std::int64_t now = clock_();
    if (claims->expiresAt <= now) {
        throw AdFailure{410, AdError::ReceiptExpired, "The receipt has expired"};
    }
    // The ledger of claimed videos is read, checked and written in the coins' own transaction:
    // a receipt is spent exactly when its coins are credited.
    std::optional<AdFailure> refusal;
    std::size_t claimedToday = 0;
    WalletRequest request;
    request.playerId = playerId;
    // Derived from the session, not from the call, so repeated claims of one video carry the same
    // request id and can be recognised as a replay.
    request.requestId = "video:" + claims->sessionId;
    request.reason = "video";
    request.reference = claims->sessionId;
    request.readKeys = {kLedgerKey};
    request.now = now;
    request.decide = [&](const WalletView& view) {
        WalletDecision decision;
        // Cleared on entry so that, should the decision run again, nothing remains from the
        // earlier run.
        refusal.reset();
        Ledger ledger;
        if (auto it = view.keys.find(kLedgerKey); it != view.keys.end()) {
            ledger = readLedger(it->second, now);
        }
        if (std::any_of(ledger.claimed.begin(), ledger.claimed.end(),
                        [&](const auto& c) { return c.sessionId == claims->sessionId; })) {
            refusal = AdFailure{409, AdError::ReceiptAlreadyUsed, "The receipt was used already"};
        } else {
            // Whole days since 1970 in UTC: 1641603000 / 86400 is 19000, and day 19001 begins at
            // 1641686400. The count restarts then, while the claimed list carries over because
            // receipts can outlive midnight.
            const std::int64_t today = now / 86400;
            if (ledger.day != today) {
                ledger.day = today;
                ledger.count = 0;
            }
            // With a limit of 10, a count of 9 passes and becomes 10; the next claim that day is
            // refused.
            if (ledger.count >= config_.videoRewardsPerDay) {
                refusal = AdFailure{429, AdError::DailyVideoLimit,
                                    "At most " + std::to_string(config_.videoRewardsPerDay) +
                                        " videos are rewarded a day"};
            }
            // Also reached after a daily-limit refusal, but that changes only the local copy: the
            // return below comes before the ledger is written.
            ++ledger.count;
            ledger.claimed.push_back({claims->sessionId, claims->expiresAt});
        }
        if (refusal) {
            decision.refusal = refusal->message;
            return decision;
        }
        claimedToday = ledger.count;
        decision.change = config_.rewardCoins;
        // Coins and ledger leave in one decision; splitting them could credit a receipt without
        // marking it as used.
        decision.writes[kLedgerKey] = writeLedger(ledger);
        decision.writesVisibility = "Private";
        return decision;
    };
    const WalletOutcome outcome = wallet_.applyWallet(request);
    // The wallet's status takes precedence over what the decision noted. These branches make sure
    // refusal is set for every status but Done, which the dereferences below rely on.
    if (outcome.status == WalletStatus::Replayed) {
        refusal = AdFailure{409, AdError::ReceiptAlreadyUsed, "The receipt was used already"};
    } else if (outcome.status == WalletStatus::NoSuchPlayer) {
        refusal = AdFailure{404, AdError::PlayerNotFound, "No such player"};
    } else if (outcome.status != WalletStatus::Done && !refusal) {
        refusal = AdFailure{409, AdError::ReceiptAlreadyUsed, "The receipt was used already"};
    }
    if (outcome.status != WalletStatus::Done) {
        if (refusal->code == AdError::ReceiptAlreadyUsed) {
            log_(EventLevel::Warning, "ads", "a used receipt again from " + playerId);
        }
        throw *refusal;
    }
    const std::int64_t balance = outcome.balance;
    log_(EventLevel::Info, "ads",
         "video reward of " + std::to_string(config_.rewardCoins) + " coins to " + playerId + " (" +
             std::to_string(claimedToday) + " today)");
    // Credited coins and balance are those the wallet reports, not recomputed here.
    return json{{"credited", outcome.change},
                {"coins", balance},
                {"videosToday", claimedToday},
                {"dailyLimit", config_.videoRewardsPerDay}};
}

HttpResponse AdSandbox::creative(const std::string& name) const {
    const HouseAd* ad = houseAdByPicture(name);
    if (ad == nullptr) {
        // Returned rather than thrown, so a missing picture is not logged as a refusal.
        return errorReply({404, AdError::NotFound, "No such picture"});
    }
    HttpResponse response;
    response.contentType = "image/png";
    response.body = houseAdPicture(*ad);
    // Caches may keep a picture for a day, so a replaced one under the same name can show its old
    // content that long.
    response.headers.emplace_back("Cache-Control", "max-age=86400");
    return response;
}

}  // namespace ludo::server
