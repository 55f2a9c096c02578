/*
 * Turns the text of a rejoin answer into a MatchSnapshot, or into a reason for refusing it, and
 * answers lookups by id and by seat. Parsing checks the JSON root, then the seats one by one, then
 * the match-wide fields, whose limits depend on how many seats were read. The small readers give
 * nothing for a missing value, a wrong type or a number out of range, which leaves the choice
 * between refusal and a default to their callers.
 */
#include "state/MatchSnapshot.h"

#include <algorithm>
#include <cmath>

#include "platform/Json.h"

namespace ludo {

namespace {

using platform::JsonValue;

constexpr std::size_t kMostSnapshotBytes = 16 * 1024;
constexpr int kLastPathIndex = 56;
constexpr int kMostSeats = 4;
// Two to the power of 30, 1073741824, still fits a 32-bit int, so wholeIn can convert it.
constexpr int kMostBotCursor = 1 << 30;

// Takes null, so the lookup of an absent key can be passed straight in. Both ends of the range
// count: with 0 and 6, the numbers 0, 4.0 and 6 pass while 4.5 and 7 do not. The range test must
// come before the cast, since converting a double that int cannot hold is undefined behaviour.
std::optional<int> wholeIn(const JsonValue* value, int low, int high) {
    const double* number = value != nullptr ? value->asNumber() : nullptr;
    if (number == nullptr || !std::isfinite(*number) || std::floor(*number) != *number ||
        *number < low || *number > high) {
        return std::nullopt;
    }
    return static_cast<int>(*number);
}

std::optional<bool> flag(const JsonValue* value) {
    if (value == nullptr) {
        return std::nullopt;
    }
    if (const bool* b = value->asBool()) {
        return *b;
    }
    return std::nullopt;
}

// After a failure `out` may already hold the leading numbers, so the caller has to drop it, as
// readSeat does with its whole seat.
bool readFour(const JsonValue* value, int low, int high, std::array<int, 4>& out) {
    const JsonValue::Array* list = value != nullptr ? value->asArray() : nullptr;
    if (list == nullptr || list->size() != out.size()) {
        return false;
    }
    for (std::size_t i = 0; i < out.size(); ++i) {
        const auto n = wholeIn(&(*list)[i], low, high);
        if (!n) {
            return false;
        }
        out[i] = *n;
    }
    return true;
}

std::optional<MatchSnapshot::Seat> readSeat(const JsonValue& value) {
    MatchSnapshot::Seat seat;
    const auto id = value.stringAt({"id"});
    const auto bot = flag(value.get("bot"));
    const auto home = wholeIn(value.get("home"), 0, MatchSnapshot::kPawns);
    if (!id || id->empty() || !bot || !home ||
        !readFour(value.get("pawns"), -1, kLastPathIndex, seat.pawns) ||
        !readFour(value.get("partners"), -1, MatchSnapshot::kPawns - 1, seat.partners)) {
        return std::nullopt;
    }
    // Unlike the fields above, `leads` may be missing or have another length: its four flags then
    // stay false and the seat is still accepted.
    if (const JsonValue::Array* leads =
            value.get("leads") ? value.get("leads")->asArray() : nullptr;
        leads != nullptr && leads->size() == seat.leads.size()) {
        for (std::size_t i = 0; i < seat.leads.size(); ++i) {
            seat.leads[i] = flag(&(*leads)[i]).value_or(false);
        }
    }
    seat.id = *id;
    seat.bot = *bot;
    seat.home = *home;
    seat.canEnterHome = flag(value.get("canEnterHome")).value_or(false);
    seat.left = flag(value.get("left")).value_or(false);
    return seat;
}

}  // namespace

// `why` is written on refusal only; after a success it keeps whatever it held before.
std::optional<MatchSnapshot> MatchSnapshot::parse(std::string_view text, std::string* why) {
    auto fail = [why](const char* reason) -> std::optional<MatchSnapshot> {
        if (why != nullptr) {
            *why = reason;
        }
        return std::nullopt;
    };
    const platform::JsonParse parsed = platform::parseJson(text, kMostSnapshotBytes);
    if (!parsed.value || parsed.value->asObject() == nullptr) {
        return fail("not a JSON object");
    }
    const JsonValue& root = *parsed.value;
    const JsonValue::Array* seats = root.get("seats") ? root.get("seats")->asArray() : nullptr;
    if (seats == nullptr || seats->size() < 2 || seats->size() > kMostSeats) {
        return fail("seats: 2 to 4 expected");
    }
    MatchSnapshot snapshot;
    for (const JsonValue& entry : *seats) {
        auto seat = readSeat(entry);
        if (!seat) {
            return fail("a seat is unreadable");
        }
        snapshot.seats.push_back(std::move(*seat));
    }
    const int count = static_cast<int>(snapshot.seats.size());
    // Needs the seats to be read first: with two of them `turn` may be 0 or 1, and the entries of
    // the finishing order are held to the same limit.
    const auto turn = wholeIn(root.get("turn"), 0, count - 1);
    const auto die = wholeIn(root.get("die"), 0, 6);
    const auto sixes = wholeIn(root.get("sixes"), 0, 3);
    const auto cursor = wholeIn(root.get("botCursor"), 0, kMostBotCursor);
    const auto over = flag(root.get("over"));
    const auto rollDue = flag(root.get("rollDue"));
    const double* timeLeft = root.get("timeLeft") ? root.get("timeLeft")->asNumber() : nullptr;
    const JsonValue::Array* finished =
        root.get("finished") ? root.get("finished")->asArray() : nullptr;
    if (!turn || !die || !sixes || !cursor || !over || !rollDue || timeLeft == nullptr ||
        !std::isfinite(*timeLeft) || finished == nullptr ||
        finished->size() > snapshot.seats.size()) {
        return fail("the turn, die, cursor, time or finishing order is unreadable");
    }
    for (const JsonValue& entry : *finished) {
        // Compared with the places accepted so far, so 1, 0, 1 fails at its third entry. An empty
        // list passes: nobody has finished yet.
        const auto seat = wholeIn(&entry, 0, count - 1);
        if (!seat || std::find(snapshot.finished.begin(), snapshot.finished.end(), *seat) !=
                         snapshot.finished.end()) {
            return fail("the finishing order names a seat twice or none");
        }
        snapshot.finished.push_back(*seat);
    }
    snapshot.turn = *turn;
    snapshot.die = *die;
    snapshot.sixes = *sixes;
    snapshot.botCursor = *cursor;
    snapshot.over = *over;
    snapshot.rollDue = *rollDue;
    // A finite negative time does not refuse the snapshot; -3.5 is stored as 0.
    snapshot.timeLeft = std::max(0.0, *timeLeft);
    return snapshot;
}

int MatchSnapshot::seatOf(std::string_view id) const {
    for (std::size_t s = 0; s < seats.size(); ++s) {
        if (seats[s].id == id) {
            return static_cast<int>(s);
        }
    }
    return -1;
}

// With `finished` holding 2, 0, seat 2 has place 1, seat 0 has place 2 and seat 1 gets 0.
int MatchSnapshot::placeOf(int seat) const {
    const auto it = std::find(finished.begin(), finished.end(), seat);
    return it == finished.end() ? 0 : static_cast<int>(it - finished.begin()) + 1;
}

}  // namespace ludo
