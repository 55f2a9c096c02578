// The match log in the PostgreSQL store.

#include "MatchLogRows.h"
#include "PgConnection.h"
#include "PostgresStore.h"

namespace ludo::server {

using namespace matchrows;

namespace {

// PostgreSQL's text holds no NUL character, which a chat line may carry: such a content is
// kept as hexadecimal under a kind of its own.
constexpr int kHexText = 3;

// Bytes are taken as unsigned, since a negative char would index outside the digits. "A" followed
// by NUL becomes "4100".
std::string toHex(std::string_view bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 0xF];
    }
    return out;
}

// Reads back what toHex wrote, lower-case digits only: "41" gives 4 * 16 + 1 = 65, which is "A".
std::string fromHex(const std::string& hex) {
    auto value = [](char c) { return c <= '9' ? c - '0' : c - 'a' + 10; };
    std::string out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        out += static_cast<char>(value(hex[i]) * 16 + value(hex[i + 1]));
    }
    return out;
}

// Empty is stored as NULL, and findMatch turns NULL back into empty, so a record comes back as it
// was given.
PgValue optionalText(const std::string& value) {
    return value.empty() ? PgValue() : PgValue(value);
}

// These are the words sent as parameters; PostgreSQL prints a boolean as "t" or "f", which is why
// findMatch compares with "t".
const char* boolean(bool value) {
    return value ? "true" : "false";
}

}  // namespace

// The match, its seats and its events go in as one transaction, so a reader finds the whole match
// or none of it. Read committed is enough because the only rival is another insert of the same
// match, and the unique key settles that.
bool PostgresStore::putMatch(const MatchRecord& match) {
    bool kept = false;
    write(
        [&](PgConnection& db) {
            // write may run the job again after a conflict, so the result starts afresh on each
            // attempt.
            kept = false;
            auto inserted = db.query(
                "INSERT INTO matches(match_id, room, mode, fee, started_at, ended_at, first_seat, "
                "bot_dice, bot_delays, seed_hex, commitment_hex, finishing_order, leavers, "
                "finished) VALUES($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14) "
                "ON CONFLICT DO NOTHING",
                {match.matchId, match.room, match.mode, pgInt(match.fee), pgInt(match.startedAt),
                 pgInt(match.endedAt), pgInt(match.firstSeat), joinInts(match.botDice),
                 joinDoubles(match.botDelays), optionalText(match.seedHex),
                 optionalText(match.commitmentHex), joinInts(match.finishingOrder),
                 joinInts(match.leavers), boolean(match.finished)});
            // The match is already kept. Returning here leaves its seats and events untouched, and
            // kept stays false.
            if (inserted.affected() != 1) {
                return;
            }
            // The index in the vector is stored as the seat number, and findMatch sorts by it to
            // restore the order.
            for (std::size_t s = 0; s < match.seats.size(); ++s) {
                const MatchSeat& seat = match.seats[s];
                db.query(
                    "INSERT INTO match_seats(match_id, seat, seat_id, account_id, name, bot) "
                    "VALUES($1, $2, $3, $4, $5, $6)",
                    {match.matchId, pgInt(static_cast<std::int64_t>(s)), seat.seatId,
                     optionalText(seat.accountId), seat.name, boolean(seat.bot)});
            }
            // seq is the position in the list. Sorting by at_ms would not do, since two events can
            // share a millisecond.
            for (std::size_t i = 0; i < match.events.size(); ++i) {
                const MatchLogEvent& event = match.events[i];
                int kind = kindOf(event.content);
                std::string content = textOf(event.content);
                // "hi" followed by NUL is stored as "686900" under kHexText. That number must stay
                // apart from the kinds kindOf returns, because findMatch picks the decoder by it
                // alone.
                if (content.find('\0') != std::string::npos) {
                    kind = kHexText;
                    content = toHex(content);
                }
                db.query(
                    "INSERT INTO match_events(match_id, seq, at_ms, seat, left_match, code, "
                    "content_kind, content) VALUES($1, $2, $3, $4, $5, $6, $7, $8)",
                    {match.matchId, pgInt(static_cast<std::int64_t>(i)), pgInt(event.atMs),
                     pgInt(event.seat), boolean(event.left), pgInt(event.code), pgInt(kind),
                     content});
            }
            kept = true;
        },
        Isolation::UniqueKeysOnly);
    return kept;
}

// The three queries run in one read transaction and see the same snapshot, so a purge running
// meanwhile cannot leave a match with its seats or events gone.
std::optional<MatchRecord> PostgresStore::findMatch(std::string_view matchId) {
    std::optional<MatchRecord> found;
    readJob([&](PgConnection& db) {
        const PgValue id = std::string(matchId);
        auto head = db.query(
            "SELECT room, mode, fee, started_at, ended_at, first_seat, bot_dice, bot_delays, "
            "seed_hex, commitment_hex, finishing_order, leavers, finished "
            "FROM matches WHERE match_id = $1",
            {id});
        if (head.empty()) {
            return;
        }
        MatchRecord match;
        match.matchId = std::string(matchId);
        match.room = head.text(0, 0);
        match.mode = head.text(0, 1);
        match.fee = head.integer(0, 2);
        match.startedAt = head.integer(0, 3);
        match.endedAt = head.integer(0, 4);
        match.firstSeat = static_cast<int>(head.integer(0, 5));
        match.botDice = split<int>(head.text(0, 6));
        match.botDelays = split<double>(head.text(0, 7));
        match.seedHex = head.isNull(0, 8) ? std::string() : head.text(0, 8);
        match.commitmentHex = head.isNull(0, 9) ? std::string() : head.text(0, 9);
        match.finishingOrder = split<int>(head.text(0, 10));
        match.leavers = split<int>(head.text(0, 11));
        match.finished = head.text(0, 12) == "t";
        auto seats = db.query(
            "SELECT seat_id, account_id, name, bot FROM match_seats WHERE match_id = $1 "
            "ORDER BY seat",
            {id});
        // A match without seats or events simply gives no rows here and below, leaving those lists
        // empty.
        for (int r = 0; r < seats.rows(); ++r) {
            match.seats.push_back(MatchSeat{seats.text(r, 0),
                                            seats.isNull(r, 1) ? std::string() : seats.text(r, 1),
                                            seats.text(r, 2), seats.text(r, 3) == "t"});
        }
        auto events = db.query(
            "SELECT at_ms, seat, left_match, code, content_kind, content FROM match_events "
            "WHERE match_id = $1 ORDER BY seq",
            {id});
        for (int r = 0; r < events.rows(); ++r) {
            const std::int64_t kind = events.integer(r, 4);
            // The kind chooses the way back: hexadecimal is decoded here, the other kinds go to
            // contentOf.
            const MatchEventContent content = kind == kHexText
                                                  ? MatchEventContent(fromHex(events.text(r, 5)))
                                                  : contentOf(kind, events.text(r, 5));
            match.events.push_back(MatchLogEvent{
                events.integer(r, 0), static_cast<int>(events.integer(r, 1)),
                events.text(r, 2) == "t", static_cast<int>(events.integer(r, 3)), content});
        }
        // Assigned last, so an exception on the way never leaves a half-filled record in found.
        found = std::move(match);
    });
    return found;
}

// The bound is exclusive: with unixMs at 1000, a match that ended at 999 goes and one that ended
// at 1000 stays.
std::size_t PostgresStore::purgeMatchesEndedBefore(std::int64_t unixMs) {
    std::size_t removed = 0;
    write(
        [&](PgConnection& db) {
            // Assigned rather than added, so an attempt that was rolled back does not count twice.
            removed = static_cast<std::size_t>(
                db.query("DELETE FROM matches WHERE ended_at < $1", {pgInt(unixMs)}).affected());
        },
        Isolation::UniqueKeysOnly);
    return removed;
}

}  // namespace ludo::server
