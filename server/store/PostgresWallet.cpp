// The PostgreSQL store's coin ledger. An operation first locks its account's row, so that
// operations of one player (on any node) take turns and each reads the balance the last one left;
// the unique request id keeps a retry from booking twice.

#include "PgConnection.h"
#include "PostgresStore.h"

namespace ludo::server {

namespace {

PgValue value(std::string_view text) {
    return std::string(text);
}

// Gives putRecord a text form that its decode($3, 'hex') turns back into the same bytes, so
// quotes, zero bytes or non-ASCII text need no escaping. Reading the bytes as unsigned char
// matters: a negative char shifted by 4 would index before the table. "A7" is 0x41 0x37 and comes
// out as "4137".
std::string hexOf(std::string_view bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 0xF];
    }
    return out;
}

// Looks for the ledger row this player already has under the request id. The same reason means a
// retry, answered with the stored figures: the balance is the one right after that booking, not
// the current one. A different reason means the id was spent on another operation.
std::optional<WalletOutcome> earlierAnswer(PgConnection& db, const WalletRequest& request) {
    const auto earlier = db.query(
        "SELECT reason, balance_after, change, answer FROM coin_ledger "
        "WHERE player_id = $1 AND request_id = $2",
        {value(request.playerId), value(request.requestId)});
    if (earlier.empty()) {
        return std::nullopt;
    }
    WalletOutcome outcome;
    outcome.status = earlier.text(0, 0) == request.reason ? WalletStatus::Replayed
                                                          : WalletStatus::RequestIdReused;
    outcome.balance = earlier.integer(0, 1);
    outcome.change = earlier.integer(0, 2);
    outcome.answer = earlier.text(0, 3);
    return outcome;
}

// Returns nullopt for a missing record, which callers can tell from a stored empty value. The
// bytes must be valid UTF-8, otherwise convert_from makes the statement fail.
std::optional<std::string> recordText(PgConnection& db, const std::string& playerId,
                                      const std::string& key) {
    const auto row = db.query(
        "SELECT convert_from(value, 'UTF8') FROM user_data WHERE player_id = $1 AND "
        "data_key = $2",
        {value(playerId), value(key)});
    if (row.empty()) {
        return std::nullopt;
    }
    return row.text(0, 0);
}

// The reason is a parameter of its own because applyWallet asks two questions about one reference:
// whether this booking exists already, and whether the booking it depends on does.
bool hasRow(PgConnection& db, const WalletRequest& request, const std::string& reason) {
    return !db.query(
                  "SELECT 1 FROM coin_ledger WHERE player_id = $1 AND reason = $2 AND "
                  "reference = $3",
                  {value(request.playerId), value(reason), value(request.reference)})
                .empty();
}

// Collects what the decision may look at. A player without a coins record keeps the balance
// WalletView starts with, and a requested key without a record is left out of view.keys rather
// than added empty.
WalletView viewOf(PgConnection& db, const WalletRequest& request) {
    WalletView view;
    if (auto coins = recordText(db, request.playerId, kCoinsKey)) {
        view.balance = storedCoins(*coins);
    }
    for (const auto& key : request.readKeys) {
        if (auto text = recordText(db, request.playerId, key)) {
            view.keys[key] = *text;
        }
    }
    return view;
}

// Inserts or replaces one record. Value, time and visibility are replaced together, so writing an
// existing key also gives it the visibility passed here.
void putRecord(PgConnection& db, const std::string& playerId, const std::string& key,
               std::string_view text, std::string_view visibility, std::int64_t now) {
    db.query(
        "INSERT INTO user_data(player_id, data_key, value, updated_at, visibility) "
        "VALUES($1, $2, decode($3, 'hex'), $4, $5) ON CONFLICT(player_id, data_key) DO UPDATE "
        "SET value = excluded.value, updated_at = excluded.updated_at, "
        "visibility = excluded.visibility",
        {value(playerId), value(key), hexOf(text), pgInt(now), value(visibility)});
}

}  // namespace

WalletOutcome PostgresStore::applyWallet(const WalletRequest& request) {
    WalletOutcome outcome;
    write(
        [&](PgConnection& db) {
            // Starts from a blank outcome, so nothing from an earlier run of this job could remain
            // if the store repeats it.
            outcome = {};
            // Must come before the reads below. Without the lock, two spends of 80 from a balance
            // of 100 could both read 100, both pass the check and both store 20.
            if (db.query("SELECT 1 FROM accounts WHERE player_id = $1 FOR UPDATE",
                         {value(request.playerId)})
                    .empty()) {
                outcome.status = WalletStatus::NoSuchPlayer;
                return;
            }
            // Checked before the once-per-reference rule: a retry of a finished booking would
            // otherwise find its own row there and get AlreadyBooked instead of its answer.
            if (auto earlier = earlierAnswer(db, request)) {
                outcome = *earlier;
                return;
            }
            // A fresh request id does not get round this rule: it looks at player, reason and
            // reference.
            if (request.oncePerReference && hasRow(db, request, request.reason)) {
                outcome.status = WalletStatus::AlreadyBooked;
                return;
            }
            // The required reason must already be booked for this player under the same reference.
            // An empty requiresReason means there is no such condition.
            if (!request.requiresReason.empty() && !hasRow(db, request, request.requiresReason)) {
                outcome.status = WalletStatus::Unearned;
                return;
            }
            const WalletView view = viewOf(db, request);
            // Set before the decision, so the refusals that follow still tell the caller the
            // current balance.
            outcome.balance = view.balance;
            // The callback runs while the account's row is locked, so the view cannot go stale
            // through another wallet operation. A slow callback keeps that player's other
            // operations waiting.
            WalletDecision decision = request.decide(view);
            if (!decision.refusal.empty()) {
                outcome.status = WalletStatus::Refused;
                outcome.refusal = decision.refusal;
                return;
            }
            // From here on the result of bookedChange counts, not the raw decision.change: it is
            // tested, stored and booked. With a balance of 50, a change of -50 leaves 0 and
            // passes, while -60 would leave -10 and is refused.
            const std::int64_t change = bookedChange(view.balance, decision.change);
            if (view.balance + change < 0) {
                outcome.status = WalletStatus::NotEnoughCoins;
                return;
            }
            // The update matches an order only while it belongs to this player and is unsettled,
            // so zero affected rows ends the operation. It comes before the other writes, so that
            // return leaves no coins or records changed.
            if (!decision.settleOrder.empty()) {
                const auto settled = db.query(
                    "UPDATE shop_receipts SET settled_at = $1 WHERE order_id = $2 AND "
                    "player_id = $3 AND settled_at IS NULL",
                    {pgInt(request.now), value(decision.settleOrder), value(request.playerId)});
                if (settled.affected() == 0) {
                    outcome.status = WalletStatus::OrderNotSettable;
                    return;
                }
            }
            const std::int64_t balance = view.balance + change;
            // The balance is stored as plain decimal text, the form auditCoins later compares
            // with.
            putRecord(db, request.playerId, kCoinsKey, std::to_string(balance), "Public",
                      request.now);
            for (const auto& [key, text] : decision.writes) {
                putRecord(db, request.playerId, key, text, decision.writesVisibility, request.now);
            }
            // Keeps balance and answer beside the change, because earlierAnswer rebuilds the reply
            // from this row. A change of 0 is booked too, which makes its request id replayable.
            db.query(
                "INSERT INTO coin_ledger(player_id, change, reason, reference, request_id, "
                "balance_after, answer, created_at) VALUES($1, $2, $3, $4, $5, $6, $7, $8)",
                {value(request.playerId), pgInt(change), value(request.reason),
                 value(request.reference), value(request.requestId), pgInt(balance),
                 value(decision.answer), pgInt(request.now)});
            outcome.status = WalletStatus::Done;
            outcome.balance = balance;
            outcome.change = change;
            outcome.answer = decision.answer;
        },
        // The account's row lock orders the operations of one player; each statement then sees
        // what the one before it committed.
        Isolation::UniqueKeysOnly);
    return outcome;
}

std::vector<LedgerRow> PostgresStore::ledger(std::string_view playerId) {
    std::vector<LedgerRow> rows;
    write([&](PgConnection& db) {
        rows.clear();
        const auto result = db.query(
            "SELECT change, reason, reference, request_id, created_at FROM coin_ledger "
            "WHERE player_id = $1 ORDER BY entry_id",
            {value(playerId)});
        for (int i = 0; i < result.rows(); ++i) {
            rows.push_back({result.integer(i, 0), result.text(i, 1), result.text(i, 2),
                            result.text(i, 3), result.integer(i, 4)});
        }
    });
    return rows;
}

// Compares each account's stored coins with the sum of its ledger changes. The LEFT JOIN keeps
// accounts without a coins record, which show up as empty text, and a missing ledger counts as 0.
std::vector<CoinMismatch> PostgresStore::auditCoins() {
    std::vector<CoinMismatch> mismatches;
    write([&](PgConnection& db) {
        mismatches.clear();
        const auto result = db.exec(
            "SELECT a.player_id, COALESCE(encode(u.value, 'escape'), ''), "
            "COALESCE((SELECT SUM(change) FROM coin_ledger l "
            "WHERE l.player_id = a.player_id), 0) "
            "FROM accounts a LEFT JOIN user_data u "
            "ON u.player_id = a.player_id AND u.data_key = 'Coins' ORDER BY a.player_id");
        for (int i = 0; i < result.rows(); ++i) {
            const std::string stored = result.text(i, 1);
            const std::int64_t sum = result.integer(i, 2);
            const std::int64_t balance = storedCoins(stored);
            // The text itself must match as well as the number: "007" differs from the "7" that
            // to_string gives for 7, so it is reported even when the ledger sums to 7. Empty text
            // is accepted only with a sum of 0.
            const bool exact = stored.empty() ? sum == 0 : std::to_string(balance) == stored;
            if (!exact || balance != sum) {
                mismatches.push_back({result.text(i, 0), balance, sum});
            }
        }
    });
    return mismatches;
}

namespace {
// Binds the key as $1 and returns the first column of the first row, or nullopt when nothing
// matches.
std::optional<std::string> firstText(PgConnection& db, const std::string& sql,
                                     std::string_view key) {
    const auto result = db.query(sql, {value(key)});
    if (result.empty()) {
        return std::nullopt;
    }
    return result.text(0, 0);
}
}  // namespace

std::optional<std::string> PostgresStore::socialPostAuthor(std::string_view postId) {
    std::optional<std::string> author;
    write([&](PgConnection& db) {
        author = firstText(db, "SELECT user_id FROM social_posts WHERE post_id = $1", postId);
    });
    return author;
}

std::optional<std::string> PostgresStore::socialRequestSender(std::string_view requestId) {
    std::optional<std::string> sender;
    write([&](PgConnection& db) {
        sender =
            firstText(db, "SELECT sender_id FROM social_requests WHERE request_id = $1", requestId);
    });
    return sender;
}

}  // namespace ludo::server
