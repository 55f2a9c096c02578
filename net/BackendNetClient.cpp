/*
 * Sends backend operations as JSON requests under /api/v1/ and turns the answers into typed
 * results or a BackendError. Every request goes through post, which adds the headers and moves the
 * answer from the transport's callback to the main-thread queue, so callbacks run from a frame
 * update and not inside the call that asked. The login methods share login, which keeps the player
 * id and the session ticket that later requests carry. That id decides how getUserData works: the
 * player's own data is read at once, while reads of other players are gathered for a turn and sent
 * in batches.
 */
#include "BackendNetClient.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <limits>
#include <memory>
#include <set>

namespace ludo::platform::net {

using nlohmann::json;

namespace {

// A number member read as T. A fraction too large for T would be converted with undefined
// behaviour, so it is refused like a member of the wrong type.
template <typename T>
T wholeNumber(const json& object, const char* key, T fallback) {
    auto it = object.find(key);
    if (it == object.end()) {
        return fallback;
    }
    if (it->is_number_float()) {
        // For T = int the open range runs from -2147483649 to 2147483648: 2147483647.5 passes and
        // get truncates it to 2147483647, while 3e9 throws. The negated test refuses NaN as well.
        const double v = it->get<double>();
        // Bounds one past the ends, so the rounding of a 64-bit limit cannot let 2^63 in.
        if (!(v > static_cast<double>(std::numeric_limits<T>::min()) - 1.0 &&
              v < static_cast<double>(std::numeric_limits<T>::max()) + 1.0)) {
            throw json::type_error::create(302, std::string("number out of range: ") + key, &*it);
        }
    }
    // A string or null here throws a type_error, which backendErrorFrom and the queued item in
    // post both catch.
    return it->get<T>();
}

}  // namespace

// Works in three steps: no HTTP answer at all (status 0), an answer with a readable "error"
// object, and anything else, which gets a generic text with the HTTP status as its code. It is
// also used for a 200 whose body could not be used, so an error code of 200 is possible.
BackendError backendErrorFrom(const HttpResult& result) {
    BackendError error;
    if (result.status == 0) {
        error.message = "Cannot reach the backend (" + result.transportError + ")";
        error.code = 0;
        error.codeName = "ServiceUnavailable";
        return error;
    }
    // With exceptions off, a body that is not JSON gives a discarded value; is_object is then
    // false and the generic text is used.
    json body = json::parse(result.body, nullptr, false);
    try {
        if (body.is_object() && body.contains("error") && body["error"].is_object()) {
            const json& e = body["error"];
            error.message = e.value("message", std::string{});
            if (error.message.empty()) {
                error.message = "Backend error";  // a failure always has a text to show
            }
            error.code = wholeNumber(e, "code", 0);
            error.codeName = e.value("name", std::string{});
            if (e.contains("details") && e["details"].is_object()) {
                for (const auto& item : e["details"].items()) {
                    // Each detail key gets one text; a value that is not a string is kept as its
                    // JSON text, so {"Email":["taken"]} stores the single entry ["taken"] under
                    // "Email".
                    error.details[item.key()].push_back(item.value().is_string()
                                                            ? item.value().get<std::string>()
                                                            : item.value().dump());
                }
            }
            return error;
        }
    } catch (const json::exception&) {
        // Drops the members already filled in: with a good message but "code":"7", the message was
        // stored before the code threw, and must not be mixed with the generic error.
        error = BackendError{};  // a malformed error body: the generic text below
    }
    error.message = "Unexpected backend answer (HTTP " + std::to_string(result.status) + ")";
    error.code = result.status;
    error.codeName = "UnexpectedAnswer";
    return error;
}

BackendNetClient::BackendNetClient(std::unique_ptr<HttpTransport> transport, Scheduler& scheduler,
                                   std::string titleId, bool passwordsAllowed)
    : transport_(std::move(transport)),
      delivery_(scheduler),
      titleId_(std::move(titleId)),
      passwordsAllowed_(passwordsAllowed) {}

// Returns false after arranging the failure itself, so the caller must return at once and not call
// fail again.
bool BackendNetClient::passwordMayBeSent(const OnFailure& fail) {
    if (passwordsAllowed_) {
        return true;
    }
    // Queued instead of called directly, so this failure reaches the caller as late as a network
    // failure does, never before the login call has returned.
    delivery_.queue()->push([fail] {
        if (fail) {
            fail(BackendError{kInsecureConnectionText, 0, "InsecureConnection", {}});
        }
    });
    return false;
}

BackendNetClient::~BackendNetClient() = default;

// Calling an empty std::function throws, so a missing callback is replaced by one that does
// nothing. Methods whose success carries no data use this instead of testing the callback in the
// reply.
OnDone BackendNetClient::orNothing(OnDone done) {
    return done ? std::move(done) : [] {};
}

// The one place where requests leave. Exactly status 200 with a body that parses as JSON reaches
// ok; any other status, a bad body or a json exception thrown inside ok goes on to fail. Reply
// handlers can therefore read members without checking their types first.
void BackendNetClient::post(const std::string& request, json body, Reply ok, OnFailure fail) {
    HttpCall call;
    call.target = "/api/v1/" + request;
    call.body = body.dump();
    // The ticket is read when the request is made: before the first login the header is left out,
    // and a login still in flight does not change requests already sent.
    if (!ticket_.empty()) {
        call.headers.emplace_back("X-Session-Ticket", ticket_);
    }
    call.headers.emplace_back("X-Title-Id", titleId_);
    // The transport's callback holds the shared queue and not this, because an answer may arrive
    // after the client is gone; a closed queue then drops it.
    auto queue = delivery_.queue();
    transport_->send(std::move(call),
                     [queue, ok = std::move(ok), fail = std::move(fail)](HttpResult result) {
                         queue->push([result = std::move(result), ok, fail] {
                             if (result.status == 200) {
                                 json reply = json::parse(result.body, nullptr, false);
                                 if (!reply.is_discarded()) {
                                     try {
                                         if (ok) {
                                             ok(reply);
                                         }
                                         return;
                                     } catch (const json::exception&) {
                                         // an answer of the wrong shape fails; it never crashes
                                     }
                                 }
                             }
                             if (fail) {
                                 fail(backendErrorFrom(result));
                             }
                         });
                     });
}

void BackendNetClient::login(const std::string& request, json body, OnSuccess<LoginResult> ok,
                             OnFailure fail) {
    post(
        request, std::move(body),
        [this, ok = std::move(ok)](const json& reply) {
            // Both members are stored before ok runs, so a request made inside ok already carries
            // the new ticket and getUserData already recognises the player's own id. A member
            // missing from the reply becomes an empty string.
            ticket_ = reply.value("sessionTicket", std::string{});
            playerId_ = reply.value("playerId", std::string{});
            if (ok) {
                ok(LoginResult{playerId_, reply.value("newlyCreated", false)});
            }
        },
        std::move(fail));
}

void BackendNetClient::loginWithCustomId(const std::string& customId, bool createAccount,
                                         OnSuccess<LoginResult> ok, OnFailure fail) {
    login("login/custom-id",
          {{"titleId", titleId_}, {"customId", customId}, {"createAccount", createAccount}},
          std::move(ok), std::move(fail));
}

void BackendNetClient::loginWithEmail(const std::string& email, const std::string& password,
                                      OnSuccess<LoginResult> ok, OnFailure fail) {
    // Checked before the body is built, so a refused password never gets into a request;
    // registerUser does the same.
    if (!passwordMayBeSent(fail)) {
        return;
    }
    login("login/email", {{"titleId", titleId_}, {"email", email}, {"password", password}},
          std::move(ok), std::move(fail));
}

void BackendNetClient::registerUser(const std::string& email, const std::string& password,
                                    const std::string& userName, bool requireBothUsernameAndEmail,
                                    OnSuccess<LoginResult> ok, OnFailure fail) {
    if (!passwordMayBeSent(fail)) {
        return;
    }
    json body{{"titleId", titleId_},
              {"email", email},
              {"password", password},
              {"requireBothUsernameAndEmail", requireBothUsernameAndEmail}};
    // An empty name is left out of the body, not sent as an empty string. The reply is handled as
    // a login, so a successful registration also stores the ticket and player id.
    if (!userName.empty()) {
        body["username"] = userName;
    }
    login("register", std::move(body), std::move(ok), std::move(fail));
}

void BackendNetClient::loginWithSocialToken(const std::string& accessToken, bool createAccount,
                                            OnSuccess<LoginResult> ok, OnFailure fail) {
    login("login/social",
          {{"titleId", titleId_}, {"accessToken", accessToken}, {"createAccount", createAccount}},
          std::move(ok), std::move(fail));
}

// Goes through post and not login, so the stored ticket and player id stay as they are. The
// reply's content is ignored, but it must still be JSON: a 200 with an empty body ends in fail.
// The same holds for the other methods here that report only that they are done.
void BackendNetClient::linkSocialAccount(const std::string& accessToken, bool forceLink, OnDone ok,
                                         OnFailure fail) {
    post(
        "account/link-social", {{"accessToken", accessToken}, {"forceLink", forceLink}},
        [ok = orNothing(std::move(ok))](const json&) { ok(); }, std::move(fail));
}

void BackendNetClient::sendAccountRecoveryEmail(const std::string& email, OnDone ok,
                                                OnFailure fail) {
    post(
        "account/recovery-email", {{"titleId", titleId_}, {"email", email}},
        [ok = orNothing(std::move(ok))](const json&) { ok(); }, std::move(fail));
}

void BackendNetClient::updateDisplayName(const std::string& displayName, OnDone ok,
                                         OnFailure fail) {
    post(
        "account/display-name", {{"displayName", displayName}},
        [ok = orNothing(std::move(ok))](const json&) { ok(); }, std::move(fail));
}

namespace {

// Anything but an object, such as the null passed for a missing member, gives an empty result. A
// single record that is not an object throws, which makes the whole request fail.
UserData userDataFrom(const json& records) {
    UserData data;
    if (records.is_object()) {
        for (const auto& item : records.items()) {
            const json& record = item.value();
            // Missing members get defaults: an empty value, time 0 and public. A permission other
            // than exactly "Public" counts as private.
            data[item.key()] =
                UserDataRecord{record.value("value", std::string{}),
                               wholeNumber(record, "lastUpdated", std::int64_t{0}),
                               record.value("permission", std::string("Public")) == "Public"};
        }
    }
    return data;
}

constexpr std::size_t kPlayersPerRead = 100;  // the server's user-data/read-many limit

}  // namespace

void BackendNetClient::getUserData(const std::string& playerId, OnSuccess<UserData> ok,
                                   OnFailure fail) {
    // One's own record goes alone and at once: it must not pass a write made after it.
    if (playerId_.empty() || playerId == playerId_) {
        readOne(playerId, std::move(ok), std::move(fail));
        return;
    }
    queueRead({playerId, std::move(ok), std::move(fail)});
}

void BackendNetClient::readOne(const std::string& playerId, OnSuccess<UserData> ok,
                               OnFailure fail) {
    post(
        "user-data/read", {{"playerId", playerId}},
        [ok = std::move(ok)](const json& reply) {
            // A reply without "data" is a success with no records, not a failure.
            UserData data = userDataFrom(reply.contains("data") ? reply["data"] : json());
            if (ok) {
                ok(data);
            }
        },
        std::move(fail));
}

void BackendNetClient::queueRead(PendingRead read) {
    pendingReads_.push_back(std::move(read));
    // Only the read that makes the list non-empty schedules the sending, so a batch has one queued
    // call however many reads join it.
    if (pendingReads_.size() == 1) {
        // Runs on the main thread after the current turn: every read asked for meanwhile joins.
        delivery_.queue()->push([this] { sendPendingReads(); });
    }
}

void BackendNetClient::sendPendingReads() {
    std::vector<PendingRead> reads;
    // The list is emptied before anything is sent, so the next queueRead finds it empty and
    // schedules a new batch.
    reads.swap(pendingReads_);
    // A lone read uses the single-player request and needs no splitting of the reply.
    if (reads.size() == 1) {
        readOne(reads.front().playerId, std::move(reads.front().ok), std::move(reads.front().fail));
        return;
    }
    // 250 reads go out as three requests, for the indexes 0 to 99, 100 to 199 and 200 to 249. The
    // reads are moved out of the vector, so it must not be used after the loop.
    for (std::size_t from = 0; from < reads.size(); from += kPlayersPerRead) {
        const auto end = reads.begin() + static_cast<std::ptrdiff_t>(
                                             std::min(reads.size(), from + kPlayersPerRead));
        readMany({std::make_move_iterator(reads.begin() + static_cast<std::ptrdiff_t>(from)),
                  std::make_move_iterator(end)});
    }
}

void BackendNetClient::readMany(std::vector<PendingRead> reads) {
    json ids = json::array();
    // Ids are not made unique: two reads of the same player put the id in twice, and both are
    // answered from the same record.
    for (const PendingRead& read : reads) {
        ids.push_back(read.playerId);
    }
    // Both reply handlers need the same list and move callbacks out of it. The shared pointer lets
    // them do so although the lambdas themselves are const and copied along with the queued item.
    auto shared = std::make_shared<std::vector<PendingRead>>(std::move(reads));
    post(
        "user-data/read-many", {{"playerIds", ids}},
        [this, shared](const json& reply) {
            // The conditional makes a temporary copy, and binding it to a const reference keeps it
            // alive to the end of the handler.
            const json& players = reply.contains("players") ? reply["players"] : json();
            std::set<std::string> unread;
            if (reply.contains("unread") && reply["unread"].is_array()) {
                for (const auto& id : reply["unread"]) {
                    if (id.is_string()) {
                        unread.insert(id.get<std::string>());
                    }
                }
            }
            // Settles each read on its own. For reads of A, B and C answered with players {A} and
            // unread [B], A gets its data, B is queued for a later batch and C fails with
            // PlayerNotFound. A callback that asks for more data adds to pendingReads_, not to the
            // list walked here.
            for (PendingRead& read : *shared) {
                if (players.is_object() && players.contains(read.playerId)) {
                    if (read.ok) {
                        read.ok(userDataFrom(players[read.playerId]));
                    }
                } else if (unread.count(read.playerId) != 0) {
                    queueRead(std::move(read));  // the reply was full: asked again
                } else if (read.fail) {
                    read.fail(BackendError{"No such player", 1020, "PlayerNotFound", {}});
                }
            }
        },
        [this, shared](const BackendError& error) {
            // A server without the request: one read each, as before.
            const bool unknownRequest = error.codeName == "NotFound";
            // With "NotFound" every read is sent again alone and its callbacks move along; any
            // other error is given to each waiting caller.
            for (PendingRead& read : *shared) {
                if (unknownRequest) {
                    readOne(read.playerId, std::move(read.ok), std::move(read.fail));
                } else if (read.fail) {
                    read.fail(error);
                }
            }
        });
}

void BackendNetClient::updateUserData(const std::map<std::string, std::string>& changes, OnDone ok,
                                      OnFailure fail) {
    // All changes of one call are written with the same permission, the word that userDataFrom
    // reads back as public.
    post(
        "user-data/update", {{"data", changes}, {"permission", "Public"}},
        [ok = orNothing(std::move(ok))](const json&) { ok(); }, std::move(fail));
}

void BackendNetClient::redeemPurchase(const std::string& receipt, OnSuccess<PurchaseRedemption> ok,
                                      OnFailure fail) {
    post(
        "purchases/redeem", {{"receipt", receipt}},
        [ok = std::move(ok)](const json& reply) {
            if (ok) {
                // Coins is -1 when the reply has no whole number for it, which keeps an unknown
                // balance apart from a balance of 0. The other members are stricter: a string in
                // "credited" throws and ends in fail.
                ok(PurchaseRedemption{reply.value("productId", std::string{}),
                                      reply.value("orderId", std::string{}),
                                      reply.contains("coins") && reply["coins"].is_number_integer()
                                          ? reply["coins"].get<std::int64_t>()
                                          : -1,
                                      reply.value("credited", std::int64_t{0})});
            }
        },
        std::move(fail));
}

void BackendNetClient::settlePurchase(const std::string& receipt, OnDone ok, OnFailure fail) {
    post(
        "purchases/settle", {{"receipt", receipt}},
        [ok = orNothing(std::move(ok))](const json&) { ok(); }, std::move(fail));
}

void BackendNetClient::walletRequest(const WalletCall& call, OnSuccess<WalletAnswer> ok,
                                     OnFailure fail) {
    // Started as an object so that a call without arguments sends {} and not null. Texts, numbers
    // and flags share one level with requestId, and for a repeated key the one written last wins.
    json body = json::object();
    if (!call.requestId.empty()) {
        body["requestId"] = call.requestId;
    }
    for (const auto& [key, text] : call.texts) {
        body[key] = text;
    }
    for (const auto& [key, number] : call.numbers) {
        body[key] = number;
    }
    for (const auto& [key, flag] : call.flags) {
        body[key] = flag;
    }
    post(
        "wallet/" + call.operation, body,
        [ok = std::move(ok)](const json& reply) {
            WalletAnswer answer;
            // Keeps every whole-number member under its own name and skips the rest. From
            // {"coins":150,"change":-20,"replayed":true} numbers holds coins 150 and change -20,
            // which are then copied to their own fields; an absent one becomes 0 there.
            for (const auto& [key, value] : reply.items()) {
                if (value.is_number_integer()) {
                    answer.numbers[key] = value.get<std::int64_t>();
                }
            }
            answer.coins = answer.numbers.count("coins") ? answer.numbers["coins"] : 0;
            answer.change = answer.numbers.count("change") ? answer.numbers["change"] : 0;
            // A reply that is not an object throws here at the latest, so it reaches fail and not
            // ok.
            answer.replayed = reply.value("replayed", false);
            if (ok) {
                ok(answer);
            }
        },
        std::move(fail));
}

void BackendNetClient::getFriendsList(bool includeSocialFriends,
                                      OnSuccess<std::vector<FriendInfo>> ok, OnFailure fail) {
    post(
        "friends/list", {{"includeSocialFriends", includeSocialFriends}},
        [ok = std::move(ok)](const json& reply) {
            // One list carries both directions: first the entries of "friends", then the received
            // requests, told apart by their state. If both arrays are missing, ok gets an empty
            // list; an entry that is not an object fails the whole call.
            std::vector<FriendInfo> friends;
            if (reply.contains("friends") && reply["friends"].is_array()) {
                for (const auto& entry : reply["friends"]) {
                    // A server from before requests answers without "accepted": all friends.
                    const bool accepted = entry.value("accepted", true);
                    friends.push_back(
                        FriendInfo{entry.value("playerId", std::string{}),
                                   entry.value("displayName", std::string{}),
                                   entry.value("socialUserId", std::string{}),
                                   accepted ? FriendState::Friend : FriendState::RequestSent});
                }
            }
            if (reply.contains("requests") && reply["requests"].is_array()) {
                for (const auto& entry : reply["requests"]) {
                    // The social id stays empty for a received request.
                    friends.push_back(FriendInfo{entry.value("playerId", std::string{}),
                                                 entry.value("displayName", std::string{}),
                                                 {},
                                                 FriendState::RequestReceived});
                }
            }
            if (ok) {
                ok(friends);
            }
        },
        std::move(fail));
}

void BackendNetClient::addFriend(const std::string& friendPlayerId, OnDone ok, OnFailure fail) {
    post(
        "friends/add", {{"friendPlayerId", friendPlayerId}},
        [ok = orNothing(std::move(ok))](const json&) { ok(); }, std::move(fail));
}

void BackendNetClient::declineFriend(const std::string& requesterPlayerId, OnDone ok,
                                     OnFailure fail) {
    // The requester's id travels under the same key, "friendPlayerId", that adding and removing
    // use.
    post(
        "friends/decline", {{"friendPlayerId", requesterPlayerId}},
        [ok = orNothing(std::move(ok))](const json&) { ok(); }, std::move(fail));
}

void BackendNetClient::removeFriend(const std::string& friendPlayerId, OnDone ok, OnFailure fail) {
    post(
        "friends/remove", {{"friendPlayerId", friendPlayerId}},
        [ok = orNothing(std::move(ok))](const json&) { ok(); }, std::move(fail));
}

void BackendNetClient::getRealtimeToken(const std::string& appId, OnSuccess<std::string> ok,
                                        OnFailure fail) {
    post(
        "auth-token", {{"appId", appId}},
        [ok = std::move(ok)](const json& reply) {
            if (ok) {
                // A reply without a token still counts as success and passes on an empty string.
                ok(reply.value("token", std::string{}));
            }
        },
        std::move(fail));
}

}  // namespace ludo::platform::net
