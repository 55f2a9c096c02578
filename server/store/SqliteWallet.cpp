// The SQLite store's coin ledger: each operation is one job of the single writer, so reading the
// balance, deciding and writing never interleave with another write.

#include "SqliteConnection.h"
#include "SqliteStore.h"

namespace ludo::server {

namespace {

// Looks for a ledger row already booked under this player and request id; nullopt means the id is
// new. Since applyWallet inserts a row only at its very end, a request that was refused leaves
// none and is decided afresh when it is sent again.
std::optional<WalletOutcome> earlierAnswer(SqliteConnection& db, const WalletRequest& request) {
    Query earlier(db,
                  "SELECT reason, balance_after, change, answer FROM coin_ledger "
                  "WHERE player_id = ? AND request_id = ?");
    if (!earlier.bind(request.playerId).bind(request.requestId).step()) {
        return std::nullopt;
    }
    WalletOutcome outcome;
    // The reason tells a retry from a clash: an id booked as "pack" and sent again as "spin" gives
    // RequestIdReused.
    outcome.status =
        earlier.text(0) == request.reason ? WalletStatus::Replayed : WalletStatus::RequestIdReused;
    // This is the balance right after the first booking, not today's, so a replay repeats the
    // first reply even if later operations moved the coins.
    outcome.balance = earlier.integer(1);
    outcome.change = earlier.integer(2);
    outcome.answer = earlier.text(3);
    return outcome;
}

// The reason is passed separately because applyWallet asks twice: with the request's own reason to
// find a duplicate, and with requiresReason to find the row that must come first. The reference is
// the request's in both cases.
bool hasRow(SqliteConnection& db, const WalletRequest& request, const std::string& reason) {
    Query row(db, "SELECT 1 FROM coin_ledger WHERE player_id = ? AND reason = ? AND reference = ?");
    return row.bind(request.playerId).bind(reason).bind(request.reference).step();
}

// Must run inside the caller's write job, so that the decision is made on the same state its
// writes will land on. Without a "Coins" record the balance stays 0, and a missing key is left out
// of the map instead of being stored as empty text.
WalletView viewOf(SqliteConnection& db, const WalletRequest& request) {
    WalletView view;
    {
        // Statements are cached per text: each query ends before the next of the same text.
        Query coins(db, "SELECT value FROM user_data WHERE player_id = ? AND data_key = ?");
        if (coins.bind(request.playerId).bind(kCoinsKey).step()) {
            view.balance = storedCoins(coins.text(0));
        }
    }
    for (const auto& key : request.readKeys) {
        Query row(db, "SELECT value FROM user_data WHERE player_id = ? AND data_key = ?");
        if (row.bind(request.playerId).bind(key).step()) {
            view.keys[key] = row.text(0);
        }
    }
    return view;
}

// Inserts or overwrites the record. An existing one takes the new visibility as well as the new
// value and time, so a private key written here with "Public" becomes public.
void putRecord(SqliteConnection& db, const std::string& playerId, const std::string& key,
               std::string_view value, std::string_view visibility, std::int64_t now) {
    Query upsert(db,
                 "INSERT INTO user_data(player_id, data_key, value, updated_at, visibility) "
                 "VALUES(?, ?, ?, ?, ?) ON CONFLICT(player_id, data_key) DO UPDATE SET "
                 "value = excluded.value, updated_at = excluded.updated_at, "
                 "visibility = excluded.visibility");
    upsert.bind(playerId).bind(key).bind(value).bind(now).bind(visibility).run();
}

}  // namespace

// Runs the checks, the decision and all writes as one write job. Each early return comes before
// any row has been changed, so an outcome other than Done books nothing.
WalletOutcome SqliteStore::applyWallet(const WalletRequest& request) {
    WalletOutcome outcome;
    write([&](SqliteConnection& db) {
        // The outcome lives outside the job, so it is reset here in case the job runs again;
        // otherwise fields of the earlier run could show through.
        outcome = {};
        Query account(db, "SELECT 1 FROM accounts WHERE player_id = ?");
        if (!account.bind(request.playerId).step()) {
            outcome.status = WalletStatus::NoSuchPlayer;
            return;
        }
        // Must come before the once-per-reference check: a retried prize has its own row in the
        // ledger and would otherwise be answered AlreadyBooked instead of with its first answer.
        if (auto earlier = earlierAnswer(db, request)) {
            outcome = *earlier;
            return;
        }
        if (request.oncePerReference && hasRow(db, request, request.reason)) {
            outcome.status = WalletStatus::AlreadyBooked;
            return;
        }
        if (!request.requiresReason.empty() && !hasRow(db, request, request.requiresReason)) {
            outcome.status = WalletStatus::Unearned;
            return;
        }
        const WalletView view = viewOf(db, request);
        // Set before the decision, so that Refused, NotEnoughCoins and OrderNotSettable report the
        // balance as it stands.
        outcome.balance = view.balance;
        WalletDecision decision = request.decide(view);
        if (!decision.refusal.empty()) {
            outcome.status = WalletStatus::Refused;
            outcome.refusal = decision.refusal;
            return;
        }
        // Only credits are cut: at 2147483600 coins a credit of 100 books 47. A debit passes
        // unchanged, so 30 coins and a change of -50 make -20, which the next test refuses.
        const std::int64_t change = bookedChange(view.balance, decision.change);
        if (view.balance + change < 0) {
            outcome.status = WalletStatus::NotEnoughCoins;
            return;
        }
        if (!decision.settleOrder.empty()) {
            // The WHERE clause checks and marks the order in one statement. An order that is
            // unknown, settled or held by another player matches no row, and the zero count then
            // ends the job before any coins move.
            Query settle(db,
                         "UPDATE shop_receipts SET settled_at = ? WHERE order_id = ? AND "
                         "player_id = ? AND settled_at IS NULL");
            settle.bind(request.now).bind(decision.settleOrder).bind(request.playerId).run();
            if (db.changes() == 0) {
                outcome.status = WalletStatus::OrderNotSettable;
                return;
            }
        }
        const std::int64_t balance = view.balance + change;
        putRecord(db, request.playerId, kCoinsKey, std::to_string(balance), "Public", request.now);
        // These go in after the balance, so decision.writes must not contain "Coins": it would
        // replace the balance just stored and part it from the ledger.
        for (const auto& [key, value] : decision.writes) {
            putRecord(db, request.playerId, key, value, decision.writesVisibility, request.now);
        }
        // Written even when the change is 0, because this row is also the memory of the request:
        // earlierAnswer replays from it and hasRow finds it by reason and reference.
        Query row(db,
                  "INSERT INTO coin_ledger(player_id, change, reason, reference, request_id, "
                  "balance_after, answer, created_at) VALUES(?, ?, ?, ?, ?, ?, ?, ?)");
        row.bind(request.playerId)
            .bind(change)
            .bind(request.reason)
            .bind(request.reference)
            .bind(request.requestId)
            .bind(balance)
            .bind(decision.answer)
            .bind(request.now)
            .run();
        outcome.status = WalletStatus::Done;
        outcome.balance = balance;
        outcome.change = change;
        outcome.answer = decision.answer;
    });
    return outcome;
}

// Reads as a job of the writer too, so the list holds whole operations only; it is cleared first
// in case the job runs again.
std::vector<LedgerRow> SqliteStore::ledger(std::string_view playerId) {
    std::vector<LedgerRow> rows;
    write([&](SqliteConnection& db) {
        rows.clear();
        Query query(db,
                    "SELECT change, reason, reference, request_id, created_at FROM coin_ledger "
                    "WHERE player_id = ? ORDER BY entry_id");
        query.bind(playerId);
        while (query.step()) {
            rows.push_back(
                {query.integer(0), query.text(1), query.text(2), query.text(3), query.integer(4)});
        }
    });
    return rows;
}

std::vector<CoinMismatch> SqliteStore::auditCoins() {
    std::vector<CoinMismatch> mismatches;
    // On the writer: no operation is half seen.
    write([&](SqliteConnection& db) {
        mismatches.clear();
        // The left join keeps accounts without a balance record, which come out as empty text, and
        // an account without ledger rows sums to 0. The 'Coins' literal has to stay equal to
        // kCoinsKey.
        Query query(db,
                    "SELECT a.player_id, COALESCE(u.value, ''), "
                    "COALESCE((SELECT SUM(change) FROM coin_ledger l "
                    "WHERE l.player_id = a.player_id), 0) "
                    "FROM accounts a LEFT JOIN user_data u "
                    "ON u.player_id = a.player_id AND u.data_key = 'Coins' ORDER BY a.player_id");
        while (query.step()) {
            const std::string stored = query.text(1);
            const std::int64_t sum = query.integer(2);
            // A balance is the exact text of its number; anything else was not written by us.
            const std::int64_t balance = storedCoins(stored);
            // Comparing the text catches what parsing hides: "0050" parses to 50 but is reported
            // even if the ledger sums to 50, and so is "3000000000", which parses to the limit.
            const bool exact = stored.empty() ? sum == 0 : std::to_string(balance) == stored;
            if (!exact || balance != sum) {
                mismatches.push_back({query.text(0), balance, sum});
            }
        }
    });
    return mismatches;
}

namespace {
// The statement must take one parameter and select the wanted text as its first column; nullopt
// means that no row matched.
std::optional<std::string> firstText(SqliteConnection& db, const std::string& sql,
                                     std::string_view key) {
    Query query(db, sql);
    if (!query.bind(key).step()) {
        return std::nullopt;
    }
    return query.text(0);
}
}  // namespace

std::optional<std::string> SqliteStore::socialPostAuthor(std::string_view postId) {
    std::optional<std::string> author;
    write([&](SqliteConnection& db) {
        author = firstText(db, "SELECT user_id FROM social_posts WHERE post_id = ?", postId);
    });
    return author;
}

std::optional<std::string> SqliteStore::socialRequestSender(std::string_view requestId) {
    std::optional<std::string> sender;
    write([&](SqliteConnection& db) {
        sender =
            firstText(db, "SELECT sender_id FROM social_requests WHERE request_id = ?", requestId);
    });
    return sender;
}

}  // namespace ludo::server
