// The match log in the SQLite store.

#include "MatchLogRows.h"
#include "SqliteConnection.h"
#include "SqliteStore.h"

namespace ludo::server {

using namespace matchrows;

// Stores the match, its seats and its events in one write job, so an error in any insert undoes
// the rows before it. If the match id is already stored, the first record stays as it is and the
// result is false.
bool SqliteStore::putMatch(const MatchRecord& match) {
    bool kept = false;
    write([&](SqliteConnection& db) {
        Query probe(db, "SELECT 1 FROM matches WHERE match_id = ?");
        if (probe.bind(match.matchId).step()) {
            return;
        }
        Query insert(db,
                     "INSERT INTO matches(match_id, room, mode, fee, started_at, ended_at, "
                     "first_seat, bot_dice, bot_delays, seed_hex, commitment_hex, "
                     "finishing_order, leavers, finished) "
                     "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        insert.bind(match.matchId).bind(match.room).bind(match.mode).bind(match.fee);
        insert.bind(match.startedAt).bind(match.endedAt).bind(std::int64_t{match.firstSeat});
        insert.bind(joinInts(match.botDice)).bind(joinDoubles(match.botDelays));
        // An empty seed or commitment is stored as NULL, and findMatch turns NULL back into an
        // empty string.
        match.seedHex.empty() ? insert.bindNull() : insert.bind(match.seedHex);
        match.commitmentHex.empty() ? insert.bindNull() : insert.bind(match.commitmentHex);
        insert.bind(joinInts(match.finishingOrder)).bind(joinInts(match.leavers));
        insert.bind(std::int64_t{match.finished ? 1 : 0}).run();
        // The position in the vector becomes the seat number, and findMatch sorts by it to restore
        // the same order.
        for (std::size_t s = 0; s < match.seats.size(); ++s) {
            const MatchSeat& seat = match.seats[s];
            Query row(db,
                      "INSERT INTO match_seats(match_id, seat, seat_id, account_id, name, bot) "
                      "VALUES(?, ?, ?, ?, ?, ?)");
            row.bind(match.matchId).bind(static_cast<std::int64_t>(s)).bind(seat.seatId);
            seat.accountId.empty() ? row.bindNull() : row.bind(seat.accountId);
            row.bind(seat.name).bind(std::int64_t{seat.bot ? 1 : 0}).run();
        }
        // The position is stored as seq, so events with equal at_ms keep their order when read
        // back.
        for (std::size_t i = 0; i < match.events.size(); ++i) {
            const MatchLogEvent& event = match.events[i];
            Query row(db,
                      "INSERT INTO match_events(match_id, seq, at_ms, seat, left_match, code, "
                      "content_kind, content) VALUES(?, ?, ?, ?, ?, ?, ?, ?)");
            row.bind(match.matchId).bind(static_cast<std::int64_t>(i)).bind(event.atMs);
            row.bind(std::int64_t{event.seat}).bind(std::int64_t{event.left ? 1 : 0});
            // The content is split into a kind and a text. contentOf needs both to rebuild it, so
            // kindOf, textOf and contentOf have to change together.
            row.bind(std::int64_t{event.code}).bind(std::int64_t{kindOf(event.content)});
            row.bind(textOf(event.content)).run();
        }
        kept = true;
    });
    return kept;
}

// Reads the head, seats and events in one read transaction, so the three queries see the same
// snapshot even if a purge commits between them. An unknown id gives nullopt.
std::optional<MatchRecord> SqliteStore::findMatch(std::string_view matchId) {
    std::optional<MatchRecord> found;
    readJob([&](SqliteConnection& db) {
        Query head(db,
                   "SELECT room, mode, fee, started_at, ended_at, first_seat, bot_dice, "
                   "bot_delays, seed_hex, commitment_hex, finishing_order, leavers, finished "
                   "FROM matches WHERE match_id = ?");
        if (!head.bind(matchId).step()) {
            return;
        }
        MatchRecord match;
        match.matchId = std::string(matchId);
        match.room = head.text(0);
        match.mode = head.text(1);
        match.fee = head.integer(2);
        match.startedAt = head.integer(3);
        match.endedAt = head.integer(4);
        match.firstSeat = static_cast<int>(head.integer(5));
        match.botDice = split<int>(head.text(6));
        match.botDelays = split<double>(head.text(7));
        match.seedHex = head.isNull(8) ? std::string() : head.text(8);
        match.commitmentHex = head.isNull(9) ? std::string() : head.text(9);
        match.finishingOrder = split<int>(head.text(10));
        match.leavers = split<int>(head.text(11));
        match.finished = head.integer(12) != 0;
        // Seats and events are fetched only once the head row is known to exist. A match stored
        // without either comes back with empty lists.
        Query seats(db,
                    "SELECT seat_id, account_id, name, bot FROM match_seats WHERE match_id = ? "
                    "ORDER BY seat");
        seats.bind(matchId);
        while (seats.step()) {
            match.seats.push_back(MatchSeat{seats.text(0),
                                            seats.isNull(1) ? std::string() : seats.text(1),
                                            seats.text(2), seats.integer(3) != 0});
        }
        Query events(db,
                     "SELECT at_ms, seat, left_match, code, content_kind, content "
                     "FROM match_events WHERE match_id = ? ORDER BY seq");
        events.bind(matchId);
        while (events.step()) {
            match.events.push_back(MatchLogEvent{
                events.integer(0), static_cast<int>(events.integer(1)), events.integer(2) != 0,
                static_cast<int>(events.integer(3)), contentOf(events.integer(4), events.text(5))});
        }
        found = std::move(match);
    });
    return found;
}

// The bound is exclusive: with unixMs 5000, a match that ended at 4999 goes and one that ended at
// 5000 stays. The count covers rows of matches only, because SQLite's change counter leaves out
// rows removed by foreign-key actions.
std::size_t SqliteStore::purgeMatchesEndedBefore(std::int64_t unixMs) {
    std::size_t removed = 0;
    write([&](SqliteConnection& db) {
        Query remove(db, "DELETE FROM matches WHERE ended_at < ?");
        remove.bind(unixMs).run();
        removed = static_cast<std::size_t>(db.changes());
    });
    return removed;
}

}  // namespace ludo::server
