/*
 * Decides changes to a player's coins and has the wallet store book them. An operation fills a
 * WalletRequest with an id, a reason, a reference and a decide callback; apply stamps the time and
 * passes it on. The callback looks at the stored values and returns a coin change, key writes and
 * an answer, or a refusal. Client requests have their id checked first and end in answered, which
 * makes the reply or throws the matching error. Match fees and prizes log their failures instead,
 * and a prize depends on the fee booked for the same match.
 */
#include "CoinWallet.h"

#include <sodium.h>

#include <algorithm>
#include <charconv>

namespace ludo::server {

using nlohmann::json;

namespace {

// Builds the error without throwing it, so spinWheel can keep one in its callback and throw it
// after the transaction.
ApiError walletError(int status, BackendError code, std::string message,
                     std::map<std::string, std::string> details = {}) {
    return ApiError{status, code, std::move(message), std::move(details)};
}

// A missing key counts as 0, which lets a counter start without being written beforehand.
std::int64_t numberIn(const std::map<std::string, std::string>& keys, const std::string& key) {
    const auto it = keys.find(key);
    return it == keys.end() ? 0 : storedCoins(it->second);
}

// Owned packs form one string of entries: packs 0 and 3 are stored as ;'0';'3'.
std::string packEntry(std::int64_t pack) {
    return ";'" + std::to_string(pack) + "'";
}

// The quotes are part of the search, so looking for pack 1 does not match an entry '10'.
bool ownsPack(const std::string& owned, std::int64_t pack) {
    return owned.find("'" + std::to_string(pack) + "'") != std::string::npos;
}

std::uint32_t systemDraw(std::uint32_t bound) {
    return randombytes_uniform(bound);
}

}  // namespace

// For two to four participants the prizes add up to one fee per participant. With a fee of 100,
// four play for 300 and 100, three for 200 and 100, and two for 200 alone. Fewer than two win
// nothing.
std::pair<std::int64_t, std::int64_t> placePrizes(int participants, std::int64_t fee) {
    if (participants >= 4) {
        return {3 * fee, fee};
    }
    if (participants == 3) {
        return {2 * fee, fee};
    }
    if (participants == 2) {
        return {2 * fee, 0};
    }
    return {0, 0};
}

std::vector<std::string> CoinWallet::serverWrittenKeys() {
    return {kCoinsKey,         kGamesPlayedKey,    kTotalEarningsKey,
            kTwoPlayerWinsKey, kFourPlayerWinsKey, kLastFreeSpinKey};
}

// An empty log, clock or draw is replaced by the system one. The wallet store and the store are
// kept by reference and must outlive this object.
CoinWallet::CoinWallet(WalletRules rules, WalletStore& wallet, Store& store, LogSink log,
                       UnixClock clock, WalletDraw draw)
    : rules_(std::move(rules)),
      wallet_(wallet),
      store_(store),
      log_(log ? std::move(log) : stderrLogSink()),
      clock_(clock ? std::move(clock) : systemUnixClock()),
      draw_(draw ? std::move(draw) : WalletDraw(systemDraw)) {}

WalletOutcome CoinWallet::apply(WalletRequest request) const {
    request.now = clock_();
    return wallet_.applyWallet(request);
}

// Accepts plain ASCII only, whatever the locale. The colon is left out, so a client cannot send an
// id of the form the server builds itself, such as fee:, prize:, order: or video: followed by a
// name.
void CoinWallet::checkRequestId(const std::string& requestId) const {
    if (requestId.empty() || requestId.size() > rules_.maxRequestIdBytes ||
        !std::all_of(requestId.begin(), requestId.end(), [](char c) {
            return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                   c == '-' || c == '_';
        })) {
        throw walletError(400, BackendError::InvalidParams, "Invalid input parameters",
                          {{"requestId", "is 1 to " + std::to_string(rules_.maxRequestIdBytes) +
                                             " letters, digits, '-' or '_'"}});
    }
}

json CoinWallet::answered(const WalletOutcome& outcome) const {
    switch (outcome.status) {
        case WalletStatus::Done:
        case WalletStatus::Replayed: {
            // Parsing with exceptions off yields a non-object for a broken stored answer. It is
            // replaced by an empty object, so the caller still gets the coins, change and replay
            // flag.
            json reply = json::parse(outcome.answer.empty() ? std::string("{}") : outcome.answer,
                                     nullptr, false);
            if (!reply.is_object()) {
                reply = json::object();
            }
            // Set after parsing, so these three fields come from the outcome even if the stored
            // answer has fields of the same name.
            reply["coins"] = outcome.balance;
            reply["change"] = outcome.change;
            reply["replayed"] = outcome.status == WalletStatus::Replayed;
            return reply;
        }
        case WalletStatus::RequestIdReused:
            throw walletError(409, BackendError::RequestIdReused,
                              "The request id was used for another operation");
        case WalletStatus::NotEnoughCoins:
            throw walletError(409, BackendError::NotEnoughCoins, "Not enough coins",
                              {{"coins", std::to_string(outcome.balance)}});
        case WalletStatus::OrderNotSettable:
            throw walletError(409, BackendError::ReceiptAlreadyUsed,
                              "The receipt was used already");
        case WalletStatus::AlreadyBooked:
            throw walletError(409, BackendError::RewardAlreadyClaimed,
                              "This reward was claimed already");
        case WalletStatus::Unearned:
            throw walletError(403, BackendError::RewardNotEarned, "Nothing was earned");
        case WalletStatus::NoSuchPlayer:
            throw walletError(404, BackendError::PlayerNotFound, "No such player");
        // A refusal leaves the switch and becomes a 400 whose message is the text the decide
        // callback gave.
        case WalletStatus::Refused:
            break;
    }
    throw walletError(400, BackendError::InvalidParams, outcome.refusal);
}

// Repeated calls are expected, as balance calls this again when the coins key is missing. The
// fixed request id and reference mark them as the same grant, and an outcome other than Done is
// passed over without an error.
void CoinWallet::welcome(const std::string& playerId, bool social) {
    WalletRequest request;
    request.playerId = playerId;
    request.requestId = "welcome";
    request.reason = "welcome";
    request.reference = "welcome";
    request.oncePerReference = true;
    request.readKeys = {kCoinsKey};
    const int grant = social ? rules_.socialStartCoins : rules_.guestStartCoins;
    request.decide = [grant](const WalletView& view) {
        // The test is for the presence of the key, not its value: a player who has spent down to 0
        // coins gets no second grant.
        WalletDecision decision;
        // An account from before the ledger holds its balance already.
        if (view.keys.count(kCoinsKey) != 0) {
            decision.refusal = "the account holds coins already";
            return decision;
        }
        // The statistics are written by the first match; until then they read as 0.
        decision.change = grant;
        return decision;
    };
    const WalletOutcome outcome = apply(std::move(request));
    if (outcome.status == WalletStatus::Done) {
        log_(EventLevel::Info, "wallet",
             "first-login grant of " + std::to_string(grant) + " coins to " + playerId);
    }
}

// Reads coins and statistics, and may book the welcome grant on the way. Coins are reported in the
// reply even when absent, as 0, while a statistic that was never written is left out.
json CoinWallet::balance(const std::string& playerId) {
    const std::vector<std::string> keys{kCoinsKey, kGamesPlayedKey, kTotalEarningsKey,
                                        kTwoPlayerWinsKey, kFourPlayerWinsKey};
    auto data = store_.readUserData(playerId, keys);
    if (!data) {
        throw walletError(404, BackendError::PlayerNotFound, "No such player");
    }
    if (data->count(kCoinsKey) == 0) {
        // A grant lost to a crash right after the account was made is paid now.
        welcome(playerId, store_.loginKeyOf(playerId, LoginKind::Social).has_value());
        // Read again because the grant went through the wallet store and the first copy does not
        // show it. This second read may come back empty, hence the test of data in the loop below.
        data = store_.readUserData(playerId, keys);
    }
    json reply = json::object();
    for (const std::string& key : keys) {
        const bool held = data && data->count(key) != 0;
        if (key == kCoinsKey) {
            reply["coins"] = held ? storedCoins(data->at(key).value) : 0;
        } else if (held) {
            reply[key] = storedCoins(data->at(key).value);  // the statistics, as other phones read
        }
    }
    return reply;
}

// Does not compare the price with the balance itself; too few coins come back as a status that
// answered turns into a 409.
json CoinWallet::buyPack(const std::string& playerId, const std::string& requestId,
                         const std::string& kind, std::int64_t pack) {
    checkRequestId(requestId);
    if (kind != "chat" && kind != "emoji") {
        throw walletError(400, BackendError::InvalidParams, "Invalid input parameters",
                          {{"kind", "must be chat or emoji"}});
    }
    const auto& prices = kind == "chat" ? rules_.chatPackPrices : rules_.emojiPackPrices;
    // With the default tables, chat packs run from 0 to 5 and emoji packs from 0 to 4. The check
    // must come before the price lookup, which has no bounds check.
    if (pack < 0 || pack >= static_cast<std::int64_t>(prices.size())) {
        throw walletError(400, BackendError::InvalidParams, "Invalid input parameters",
                          {{"pack", "is 0 to " + std::to_string(prices.size() - 1)}});
    }
    const std::int64_t price = prices[static_cast<std::size_t>(pack)];
    const std::string key = kind == "chat" ? kChatsKey : kEmojiKey;
    WalletRequest request;
    request.playerId = playerId;
    request.requestId = requestId;
    request.reason = "pack";
    request.reference = kind + ":" + std::to_string(pack);
    request.readKeys = {key};
    // Captures locals by reference, so they must stay alive until apply returns.
    request.decide = [&](const WalletView& view) {
        WalletDecision decision;
        const auto it = view.keys.find(key);
        const std::string owned = it == view.keys.end() ? std::string() : it->second;
        // Ownership is tested inside the callback, against the values of the transaction that will
        // take the coins. An earlier read could miss a purchase made in between.
        if (ownsPack(owned, pack)) {
            decision.refusal = "The pack is owned already";
            return decision;
        }
        // The charge and the new pack list belong to one decision. Buying chat pack 2 at the
        // default price with ;'0' owned gives a change of -10000 and the list ;'0';'2'.
        decision.change = -price;
        decision.writes[key] = owned + packEntry(pack);
        decision.answer = json{{"kind", kind},
                               {"pack", pack},
                               {"price", price},
                               {"owned", owned + packEntry(pack)}}
                              .dump();
        return decision;
    };
    const WalletOutcome outcome = apply(std::move(request));
    if (outcome.status == WalletStatus::Done) {
        log_(EventLevel::Info, "wallet",
             playerId + " bought " + kind + " pack " + std::to_string(pack) + " for " +
                 std::to_string(price));
    }
    return answered(outcome);
}

// Picks a sector by weight, then lets the callback check the waiting time or the price before the
// prize is booked.
json CoinWallet::spinWheel(const std::string& playerId, const std::string& requestId, bool paid) {
    checkRequestId(requestId);
    std::uint32_t total = 0;
    for (const WheelSector& sector : rules_.wheel) {
        // A negative weight counts as 0. The walk below must clamp in the same way, or the draw
        // could run past the last sector.
        total += static_cast<std::uint32_t>(std::max(0, sector.weight));
    }
    // Also covers an empty wheel. Beyond this point the total is above 0, so the walk ends on a
    // real sector.
    if (total == 0) {
        throw walletError(503, BackendError::Internal, "The wheel has no sectors");
    }
    // Drawn once, before the transaction: a retried transaction pays the same sector.
    const std::uint32_t draw = draw_(total);
    // Adds up weights until the sum exceeds the draw. The default weights total 1000; a draw of
    // 720 passes the sums 250, 500 and 700 and stops at 850, which is sector 3 with a prize of
    // 200. A sector of weight 0 is not picked.
    std::size_t sector = 0;
    for (std::uint32_t sum = 0; sector < rules_.wheel.size(); ++sector) {
        sum += static_cast<std::uint32_t>(std::max(0, rules_.wheel[sector].weight));
        if (draw < sum) {
            break;
        }
    }
    const std::int64_t prize = rules_.wheel[sector].coins;
    // Read once, so a repeated callback judges the wait by the same time.
    const std::int64_t now = clock_();
    // Holds the full error, as a decision carries only a refusal text and would lose the code and
    // details.
    std::optional<ApiError> refusal;
    WalletRequest request;
    request.playerId = playerId;
    request.requestId = requestId;
    request.reason = paid ? "paid-spin" : "free-spin";
    request.reference = "sector:" + std::to_string(sector);
    request.readKeys = {kLastFreeSpinKey};
    request.decide = [&](const WalletView& view) {
        WalletDecision decision;
        // The callback may run again for a retried transaction; a refusal from an earlier run must
        // not survive into a run that succeeds.
        refusal.reset();
        const std::int64_t nextFree =
            numberIn(view.keys, kLastFreeSpinKey) + rules_.freeSpinSeconds;
        // A player with no recorded free spin may spin at once. With the default four hours, a
        // free spin at 1000 makes the next one due at 15400: 15399 is refused and 15400 is
        // accepted.
        if (!paid && view.keys.count(kLastFreeSpinKey) != 0 && now < nextFree) {
            refusal = walletError(409, BackendError::SpinNotReady, "The free spin is not ready",
                                  {{"nextFreeSpinAt", std::to_string(nextFree)}});
            decision.refusal = refusal->message;
            return decision;
        }
        // The whole price must be there before the prize is counted. With 200 coins and a price of
        // 300 the spin is refused, even if the drawn prize is 500.
        if (paid && view.balance < rules_.spinPrice) {
            refusal = walletError(409, BackendError::NotEnoughCoins, "Not enough coins",
                                  {{"coins", std::to_string(view.balance)}});
            decision.refusal = refusal->message;
            return decision;
        }
        // Prize and price are booked as one net change. A prize of 50 gives -250 on a paid spin at
        // 300, and +50 on a free one.
        decision.change = prize - (paid ? rules_.spinPrice : 0);
        std::int64_t next = nextFree;
        // Only a free spin restarts the waiting time; a paid one leaves the stored time as it is.
        if (!paid) {
            decision.writes[kLastFreeSpinKey] = std::to_string(now);
            decision.writesVisibility = "Private";
            next = now + rules_.freeSpinSeconds;
        }
        // After a paid spin by a player who never used a free one, nextFreeSpinAt is the present
        // time, meaning a free spin is available already.
        decision.answer =
            json{{"sector", sector},
                 {"prize", prize},
                 {"price", paid ? rules_.spinPrice : 0},
                 {"nextFreeSpinAt", view.keys.count(kLastFreeSpinKey) == 0 && paid ? now : next}}
                .dump();
        return decision;
    };
    const WalletOutcome outcome = apply(std::move(request));
    // Throws the detailed error kept by the callback; answered would give a general 400 for the
    // same status.
    if (outcome.status == WalletStatus::Refused && refusal) {
        throw *refusal;
    }
    return answered(outcome);
}

// Checks that the reward was earned before the transaction starts, so the callback only has to
// state the amount.
json CoinWallet::claimReward(const std::string& playerId, const std::string& requestId,
                             const std::string& reward, const std::string& reference) {
    checkRequestId(requestId);
    int coins = 0;
    WalletRequest request;
    request.playerId = playerId;
    request.requestId = requestId;
    request.reason = reward;
    request.oncePerReference = true;
    const auto socialId = store_.loginKeyOf(playerId, LoginKind::Social);
    // Logs and returns the error; the caller throws it. The client gets the same answer whichever
    // condition failed, and the player is named only in the log.
    auto unearned = [&] {
        log_(EventLevel::Warning, "wallet",
             "refused a " + reward + " reward to " + playerId + ": nothing was earned");
        return walletError(403, BackendError::RewardNotEarned, "Nothing was earned");
    };
    if (reward == "share" || reward == "invite") {
        if (reference.empty() || reference.size() > 128) {
            throw walletError(400, BackendError::InvalidParams, "Invalid input parameters",
                              {{"reference", "names the post or the game request"}});
        }
        // Evidence functions that were set take precedence; without one, the wallet store is asked
        // who made the post or sent the request.
        const auto evidence =
            reward == "share" ? (evidence_.postAuthor ? evidence_.postAuthor(reference)
                                                      : wallet_.socialPostAuthor(reference))
                              : (evidence_.requestSender ? evidence_.requestSender(reference)
                                                         : wallet_.socialRequestSender(reference));
        // The claimant needs a linked social login, the post or request must be known, and its
        // author must be that same login. Someone else's post earns nothing.
        if (!socialId || !evidence || *evidence != *socialId) {
            throw unearned();
        }
        coins = reward == "share" ? rules_.shareReward : rules_.inviteReward;
        // The post or request id becomes the ledger reference, so that oncePerReference applies to
        // the thing rewarded and not to the client's request id, which may differ on each claim.
        request.reference = reference;
    } else if (reward == "social-link") {
        if (!socialId) {
            throw unearned();
        }
        coins = rules_.socialLinkReward;
        // A constant reference, because this reward hangs on the account's link and not on a
        // single post.
        request.reference = "social-link";
    } else {
        throw walletError(400, BackendError::InvalidParams, "Invalid input parameters",
                          {{"reward", "must be share, invite or social-link"}});
    }
    request.decide = [coins, &reward](const WalletView&) {
        WalletDecision decision;
        decision.change = coins;
        decision.answer = json{{"reward", reward}, {"credited", coins}}.dump();
        return decision;
    };
    const WalletOutcome outcome = apply(std::move(request));
    if (outcome.status == WalletStatus::Done) {
        log_(EventLevel::Info, "wallet",
             reward + " reward of " + std::to_string(outcome.change) + " coins to " + playerId);
    }
    return answered(outcome);
}

// The request id is derived from the order id, so the same order gives the same id however often
// it is redeemed.
json CoinWallet::creditPurchase(const std::string& playerId, const Redemption& redemption) {
    WalletRequest request;
    request.playerId = playerId;
    request.requestId = "order:" + redemption.orderId;
    request.reason = "purchase";
    request.reference = redemption.orderId;
    const std::int64_t coins = redemption.coins;
    request.decide = [&](const WalletView&) {
        WalletDecision decision;
        decision.change = coins;
        // Named in the same decision as the credit, so that coins and settlement are booked
        // together and neither is left without the other.
        decision.settleOrder = redemption.orderId;
        decision.answer = json{
            {"productId", redemption.productId},
            {"orderId", redemption.orderId},
            {"credited", coins},
            {"settled", true}}.dump();
        return decision;
    };
    const WalletOutcome outcome = apply(std::move(request));
    if (outcome.status == WalletStatus::Done) {
        log_(EventLevel::Info, "wallet",
             "order " + redemption.orderId + " credited " + std::to_string(coins) + " coins to " +
                 playerId + " and settled");
    }
    // Unlike the client requests, a replay is an error here: the order has been paid out, and a
    // normal reply would look like a second credit.
    if (outcome.status == WalletStatus::Replayed) {
        // The order was credited and settled by this very request before: it is used.
        throw walletError(409, BackendError::ReceiptAlreadyUsed, "The receipt was used already");
    }
    return answered(outcome);
}

// A fresh random id makes each call a new booking, so repeated calls add coins again. The
// allowDevCoins rule is not tested here; devName tests it before calling.
json CoinWallet::devCoins(const std::string& playerId) {
    WalletRequest request;
    request.playerId = playerId;
    request.requestId = "dev-" + randomHex(12);
    request.reason = "dev";
    request.reference = "dev";
    const std::int64_t coins = rules_.devCoins;
    request.decide = [coins](const WalletView&) {
        WalletDecision decision;
        decision.change = coins;
        decision.answer = json{{"credited", coins}}.dump();
        return decision;
    };
    const WalletOutcome outcome = apply(std::move(request));
    log_(EventLevel::Warning, "wallet",
         "developer coins (" + std::to_string(outcome.change) + ") to " + playerId);
    return answered(outcome);
}

// Returns the raw outcome instead of a reply or an error, so the caller must look at the status
// itself. The caller's ledger entries are written, as private keys, in the same decision as the
// coins.
WalletOutcome CoinWallet::creditVideo(const std::string& playerId, const std::string& sessionId,
                                      int coins, std::map<std::string, std::string> ledgerWrites) {
    WalletRequest request;
    request.playerId = playerId;
    request.requestId = "video:" + sessionId;
    request.reason = "video";
    request.reference = sessionId;
    request.decide = [&](const WalletView&) {
        WalletDecision decision;
        decision.change = coins;
        decision.writes = ledgerWrites;
        decision.writesVisibility = "Private";
        return decision;
    };
    return apply(std::move(request));
}

// Books the fee for each human player on its own, so a player who cannot pay does not hold up the
// others. The id is built from the match id, which makes a repeated call for one match a replay.
void CoinWallet::matchStarted(const MatchStake& stake) {
    for (const std::string& playerId : stake.humans) {
        WalletRequest request;
        request.playerId = playerId;
        request.requestId = "fee:" + stake.matchId;
        request.reason = "fee";
        request.reference = stake.matchId;
        request.readKeys = {kGamesPlayedKey};
        const std::int64_t fee = stake.fee;
        request.decide = [fee](const WalletView& view) {
            WalletDecision decision;
            decision.change = -fee;
            // The games counter goes up in the same decision as the fee and stops at kMaxCoins.
            decision.writes[kGamesPlayedKey] =
                std::to_string(std::min(numberIn(view.keys, kGamesPlayedKey) + 1, kMaxCoins));
            return decision;
        };
        // Caught inside the loop, so an exception for one player neither skips the rest nor
        // reaches the match code.
        try {
            const WalletOutcome outcome = apply(std::move(request));
            if (outcome.status == WalletStatus::Done) {
                log_(EventLevel::Info, "wallet",
                     "fee of " + std::to_string(fee) + " from " + playerId + " for " +
                         stake.matchId);
            } else if (outcome.status != WalletStatus::Replayed) {
                // A replay stays silent because the fee was taken earlier; other failures, such as
                // too few coins, are logged here.
                log_(EventLevel::Warning, "wallet",
                     playerId + " paid no fee for " + stake.matchId + ": he wins no prize");
            }
        } catch (const std::exception& error) {
            log_(EventLevel::Error, "wallet",
                 "the fee of " + playerId + " for " + stake.matchId + " failed: " + error.what());
        }
    }
}

// Expects the places in finishing order, winner first, and looks at no more than two of them.
void CoinWallet::matchFinished(const MatchStake& stake, const std::vector<std::string>& places) {
    const auto [first, second] = placePrizes(stake.participants, stake.fee);
    for (std::size_t place = 0; place < places.size() && place < 2; ++place) {
        const std::string& playerId = places[place];
        if (std::find(stake.humans.begin(), stake.humans.end(), playerId) == stake.humans.end()) {
            continue;  // a bot's place pays nobody
        }
        const std::int64_t prize = place == 0 ? first : second;
        const bool win = place == 0;
        // Second place in a two-player match wins 0 and is skipped. A winner is booked even when
        // the prize is 0, because the win still has to be counted.
        if (prize == 0 && !win) {
            continue;
        }
        // Three-player wins are counted under the four-player key too.
        const char* winsKey = stake.participants <= 2 ? kTwoPlayerWinsKey : kFourPlayerWinsKey;
        WalletRequest request;
        request.playerId = playerId;
        request.requestId = "prize:" + stake.matchId;
        request.reason = "prize";
        request.reference = stake.matchId;
        // Ties the prize to the fee booked by matchStarted, whose reason is this same word and
        // whose reference is the same match id. Changing either there would leave winners with
        // Unearned.
        request.requiresReason = "fee";
        request.readKeys = {kTotalEarningsKey, winsKey};
        request.decide = [prize, win, winsKey](const WalletView& view) {
            WalletDecision decision;
            decision.change = prize;
            // Adds the gross prize, without taking off the fee: with a fee of 100, winning among
            // four adds 300.
            decision.writes[kTotalEarningsKey] =
                std::to_string(std::min(numberIn(view.keys, kTotalEarningsKey) + prize, kMaxCoins));
            if (win) {
                decision.writes[winsKey] =
                    std::to_string(std::min(numberIn(view.keys, winsKey) + 1, kMaxCoins));
            }
            return decision;
        };
        try {
            const WalletOutcome outcome = apply(std::move(request));
            if (outcome.status == WalletStatus::Done) {
                log_(EventLevel::Info, "wallet",
                     "prize of " + std::to_string(outcome.change) + " for place " +
                         std::to_string(place + 1) + " to " + playerId + " in " + stake.matchId);
            } else if (outcome.status == WalletStatus::Unearned) {
                // Only a missing fee is reported here; other outcomes that are not Done, such as a
                // replay, pass without a log line.
                log_(EventLevel::Warning, "wallet",
                     "no prize to " + playerId + " in " + stake.matchId + ": no fee was paid");
            }
        } catch (const std::exception& error) {
            log_(EventLevel::Error, "wallet",
                 "the prize of " + playerId + " for " + stake.matchId + " failed: " + error.what());
        }
    }
}

}  // namespace ludo::server
