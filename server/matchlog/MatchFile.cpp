/*
 * Turns a match record into JSON text and back. Writing is done by toJson, which builds a tree of
 * values and then lays out its lines by hand. Reading runs from readMatchFile through
 * readMatchJson to readRecord, which fetches fields through small getters that check type and
 * range. A getter that meets a bad value throws Damaged, which ends the whole read and becomes the
 * error text in readMatchJson, so a half-filled record never gets out. Seats are read before the
 * events and the result, whose seat numbers are checked against the seat count.
 */
#include "server/matchlog/MatchFile.h"

#include <fstream>
#include <limits>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

namespace ludo::matchlog {

namespace {

using nlohmann::json;
using server::MatchLogEvent;
using server::MatchRecord;
using server::MatchSeat;

// Upper bound used by readSeats, whose error text spells the 4 out, so the two change together.
constexpr int kMostSeats = 4;

// An event without content becomes JSON null, which readContent turns back into monostate.
json contentJson(const server::MatchEventContent& content) {
    if (const auto* number = std::get_if<std::int32_t>(&content)) {
        return *number;
    }
    if (const auto* text = std::get_if<std::string>(&content)) {
        return *text;
    }
    return nullptr;
}

// The first problem found, as the error of the whole read.
struct Damaged {
    // The part of the message after "the file is damaged: ", which readMatchJson puts in front.
    // The struct is no std::exception, so it needs its own catch clause there.
    std::string what;
};

// The reference points into `object`, so it is good only as long as the parsed document lives.
// `where` names the enclosing part for the message, as in "seat 2 has no "name"".
const json& field(const json& object, const char* key, const std::string& where) {
    auto it = object.find(key);
    if (it == object.end()) {
        throw Damaged{where + " has no \"" + key + "\""};
    }
    return *it;
}

// An empty text passes; a caller that needs more, like readSeats for the id, checks it itself.
std::string text(const json& object, const char* key, const std::string& where) {
    const json& value = field(object, key, where);
    if (!value.is_string()) {
        throw Damaged{where + ": \"" + key + "\" is not a text"};
    }
    return value.get<std::string>();
}

// Without explicit bounds a number from 0 to the 64-bit maximum is accepted, so negatives are
// refused. `high` must not be negative, because it is cast to unsigned for the comparison below.
std::int64_t integer(const json& object, const char* key, const std::string& where,
                     std::int64_t low = 0,
                     std::int64_t high = std::numeric_limits<std::int64_t>::max()) {
    const json& value = field(object, key, where);
    // Large values are compared while still unsigned: 18446744073709551615 would turn into -1 when
    // read as a signed 64-bit number.
    if (!value.is_number_integer() ||
        (value.is_number_unsigned() &&
         value.get<std::uint64_t>() > static_cast<std::uint64_t>(high))) {
        throw Damaged{where + ": \"" + key + "\" is not a whole number"};
    }
    const std::int64_t number = value.get<std::int64_t>();
    if (number < low || number > high) {
        throw Damaged{where + ": \"" + key + "\" is " + std::to_string(number) + ", outside " +
                      std::to_string(low) + " to " + std::to_string(high)};
    }
    return number;
}

// Only JSON true and false count; 0, 1 or "true" are refused.
bool flag(const json& object, const char* key, const std::string& where) {
    const json& value = field(object, key, where);
    if (!value.is_boolean()) {
        throw Damaged{where + ": \"" + key + "\" is not true or false"};
    }
    return value.get<bool>();
}

const json& array(const json& object, const char* key, const std::string& where) {
    const json& value = field(object, key, where);
    if (!value.is_array()) {
        throw Damaged{where + ": \"" + key + "\" is not a list"};
    }
    return value;
}

// A list of distinct seats of the match.
std::vector<int> seatList(const json& object, const char* key, int seats) {
    // The list keeps the file's order, which is the ranking in the case of finishingOrder; the set
    // only serves to spot repeats. The list may be empty or name fewer seats than the match has.
    std::vector<int> list;
    std::set<int> seen;
    for (const json& item : array(object, key, "the result")) {
        // With 4 seats, 0 to 3 pass and 4 is refused. This keeps each number usable as an index
        // into the match's seats.
        if (!item.is_number_integer() || item.get<std::int64_t>() < 0 ||
            item.get<std::int64_t>() >= seats) {
            throw Damaged{std::string("the result's \"") + key + "\" names no seat of the match"};
        }
        const int seat = item.get<int>();
        if (!seen.insert(seat).second) {
            throw Damaged{std::string("the result's \"") + key + "\" names seat " +
                          std::to_string(seat) + " twice"};
        }
        list.push_back(seat);
    }
    return list;
}

// A seat's position in the list is its number everywhere else in the document, so the order must
// be kept.
std::vector<MatchSeat> readSeats(const json& root) {
    const json& list = array(root, "seats", "the match");
    if (list.size() < 2 || list.size() > kMostSeats) {
        throw Damaged{"the match has " + std::to_string(list.size()) + " seats, not 2 to 4"};
    }
    std::vector<MatchSeat> seats;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string where = "seat " + std::to_string(i);
        if (!list[i].is_object()) {
            throw Damaged{where + " is not an object"};
        }
        // Braces evaluate their items from left to right, so when several fields are bad the error
        // names the first in this order.
        seats.push_back(MatchSeat{text(list[i], "id", where), text(list[i], "accountId", where),
                                  text(list[i], "name", where), flag(list[i], "bot", where)});
        if (seats.back().seatId.empty()) {
            throw Damaged{where + " has an empty id"};
        }
    }
    return seats;
}

// A missing "content" and an explicit null mean the same: no content. A fraction such as 1.5, a
// boolean, a list or an object is refused.
server::MatchEventContent readContent(const json& event, const std::string& where) {
    auto it = event.find("content");
    if (it == event.end() || it->is_null()) {
        return std::monostate{};
    }
    if (it->is_string()) {
        return it->get<std::string>();
    }
    // The content must fit 32 bits, so 2147483647 passes and 2147483648 does not. The unsigned
    // test is needed as well: 18446744073709551615 reads as -1 when signed and would slip through
    // the first two comparisons.
    if (it->is_number_integer() &&
        it->get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min() &&
        it->get<std::int64_t>() <= std::numeric_limits<std::int32_t>::max() &&
        !(it->is_number_unsigned() &&
          it->get<std::uint64_t>() > std::numeric_limits<std::int32_t>::max())) {
        return static_cast<std::int32_t>(it->get<std::int64_t>());
    }
    throw Damaged{where + ": \"content\" is neither none, a 32-bit integer nor a text"};
}

// `seats` is the number of seats already read; it bounds each event's seat number.
std::vector<MatchLogEvent> readEvents(const json& root, int seats) {
    std::vector<MatchLogEvent> events;
    std::int64_t lastAt = 0;
    const json& list = array(root, "events", "the match");
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string where = "event " + std::to_string(i);
        if (!list[i].is_object()) {
            throw Damaged{where + " is not an object"};
        }
        MatchLogEvent event;
        event.atMs = integer(list[i], "t", where);
        // Times may repeat but not go back: 1000, 1000, 1500 is accepted, 1000, 900 is not. The
        // replay hands these times to the referee in this order.
        if (event.atMs < lastAt) {
            throw Damaged{where + " comes before the one ahead of it"};
        }
        lastAt = event.atMs;
        event.seat = static_cast<int>(integer(list[i], "seat", where, 0, seats - 1));
        // toJson writes "left" only for a seat that went away, so a missing key means an ordinary
        // event. If the key is there, it must still be a boolean.
        event.left = list[i].contains("left") && flag(list[i], "left", where);
        // A leaving seat has no code or content; both keep their defaults and are not looked for
        // in the file.
        if (!event.left) {
            event.code = static_cast<int>(integer(list[i], "code", where, 0, 199));
            event.content = readContent(list[i], where);
        }
        events.push_back(std::move(event));
    }
    return events;
}

// `what` only names the list in the error text.
template <class T>
std::vector<T> numbers(const json& list, const char* what) {
    std::vector<T> values;
    for (const json& item : list) {
        // Integer lists take whole numbers from -1000000 to 1000000, so 2.0 is refused because
        // JSON holds it as a floating-point value. Lists of doubles take whole numbers too, so a
        // delay may be written as 1 or 1.5.
        if constexpr (std::is_integral_v<T>) {
            if (!item.is_number_integer() || item.get<std::int64_t>() < -1000000 ||
                item.get<std::int64_t>() > 1000000) {
                throw Damaged{std::string("the bots' ") + what + " hold a value that is no number"};
            }
        } else if (!item.is_number()) {
            throw Damaged{std::string("the bots' ") + what + " hold a value that is no number"};
        }
        values.push_back(item.get<T>());
    }
    return values;
}

// Format and version are checked before anything else, so a foreign document is reported as such
// and not as a match with a missing field.
MatchRecord readRecord(const json& root) {
    if (!root.is_object()) {
        throw Damaged{"the file holds no JSON object"};
    }
    // The contains test has to come first: operator[] on a const json object with an absent key is
    // undefined behaviour.
    if (!root.contains("format") || root["format"] != kFormat) {
        throw Damaged{std::string("the file is no kept match (\"format\" is not \"") + kFormat +
                      "\")"};
    }
    if (integer(root, "version", "the match") != kVersion) {
        throw Damaged{"the file's version is not " + std::to_string(kVersion)};
    }
    MatchRecord match;
    match.matchId = text(root, "matchId", "the match");
    match.room = text(root, "room", "the match");
    match.mode = text(root, "mode", "the match");
    // The names must match exactly, case included. The replay's modeNamed takes any name it
    // doesn't know for Classic, so a misspelt mode has to be stopped here.
    if (match.mode != "Classic" && match.mode != "Master" && match.mode != "Quick") {
        throw Damaged{"the match's mode \"" + match.mode + "\" is none of Classic, Master, Quick"};
    }
    match.fee = integer(root, "fee", "the match");
    match.startedAt = integer(root, "startedAt", "the match");
    // The start is the lower bound, so a match may end in the moment it started but not before.
    match.endedAt = integer(root, "endedAt", "the match", match.startedAt);
    match.seedHex = text(root, "seed", "the match");
    match.commitmentHex = text(root, "commitment", "the match");
    match.seats = readSeats(root);
    // The seat count bounds firstSeat, the events' seats and both lists of the result, so
    // readSeats has to run before them.
    const int seats = static_cast<int>(match.seats.size());
    match.firstSeat = static_cast<int>(integer(root, "firstSeat", "the match", 0, seats - 1));
    const json& bots = field(root, "bots", "the match");
    if (!bots.is_object()) {
        throw Damaged{"the match's \"bots\" is not an object"};
    }
    match.botDice = numbers<int>(array(bots, "dice", "the bots"), "dice");
    match.botDelays = numbers<double>(array(bots, "delays", "the bots"), "delays");
    match.events = readEvents(root, seats);
    const json& result = field(root, "result", "the match");
    if (!result.is_object()) {
        throw Damaged{"the match's \"result\" is not an object"};
    }
    match.finished = flag(result, "finished", "the result");
    match.finishingOrder = seatList(result, "finishingOrder", seats);
    match.leavers = seatList(result, "leavers", seats);
    return match;
}

}  // namespace

// A field added here also needs a read in readRecord, or it is lost on the way back.
std::string toJson(const MatchRecord& match) {
    using ordered = nlohmann::ordered_json;
    ordered seats = ordered::array();
    for (const MatchSeat& seat : match.seats) {
        seats.push_back(ordered{{"id", seat.seatId},
                                {"accountId", seat.accountId},
                                {"name", seat.name},
                                {"bot", seat.bot}});
    }
    ordered events = ordered::array();
    for (const MatchLogEvent& event : match.events) {
        // The key "left" is written only when true, and then without code and content, just as
        // readEvents expects it.
        if (event.left) {
            events.push_back(ordered{{"t", event.atMs}, {"seat", event.seat}, {"left", true}});
        } else {
            events.push_back(ordered{{"t", event.atMs},
                                     {"seat", event.seat},
                                     {"code", event.code},
                                     {"content", contentJson(event.content)}});
        }
    }
    // An ordered_json keeps the order of insertion, so the fields appear in the file as listed
    // here; a plain json object would sort them by name.
    const ordered root = {
        {"format", kFormat},
        {"version", kVersion},
        {"matchId", match.matchId},
        {"room", match.room},
        {"mode", match.mode},
        {"fee", match.fee},
        {"startedAt", match.startedAt},
        {"endedAt", match.endedAt},
        {"firstSeat", match.firstSeat},
        {"seed", match.seedHex},
        {"commitment", match.commitmentHex},
        {"seats", seats},
        {"result", ordered{{"finished", match.finished},
                           {"finishingOrder", match.finishingOrder},
                           {"leavers", match.leavers}}},
        {"bots", ordered{{"dice", match.botDice}, {"delays", match.botDelays}}},
        {"events", events},
    };
    // One field a line, one seat or event a line: readable, and a diff shows the event changed.
    // Texts from players may hold anything: what is not UTF-8 is replaced, not refused.
    auto compact = [](const ordered& value) {
        // An indent of -1 puts the value on one line, and `false` leaves non-ASCII letters
        // unescaped. The default error handler would throw on invalid UTF-8.
        return value.dump(-1, ' ', false, ordered::error_handler_t::replace);
    };
    std::string text = "{\n";
    bool firstField = true;
    for (const auto& [key, value] : root.items()) {
        // The comma goes before each field but the first, so none trails after the last one, which
        // JSON would not allow.
        text += firstField ? "" : ",\n";
        firstField = false;
        text += " " + compact(key) + ": ";
        // An empty list takes the other branch and is written as [] on the field's own line.
        if ((key == "seats" || key == "events") && !value.empty()) {
            text += "[\n";
            for (std::size_t i = 0; i < value.size(); ++i) {
                text += "  " + compact(value[i]) + (i + 1 < value.size() ? ",\n" : "\n");
            }
            text += " ]";
        } else {
            text += compact(value);
        }
    }
    return text + "\n}\n";
}

MatchFileRead readMatchJson(std::string_view text) {
    MatchFileRead read;
    // The order of the handlers matters: parse_error derives from json::exception, so it must be
    // caught first to keep its own message. `match` is assigned only after readRecord has
    // returned, so it stays empty whenever `error` is set.
    try {
        read.match = readRecord(json::parse(text));
    } catch (const json::parse_error& error) {
        read.error = std::string("the file is not whole JSON: ") + error.what();
    } catch (const json::exception& error) {
        read.error = std::string("the file is damaged: ") + error.what();
    } catch (const Damaged& damage) {
        read.error = "the file is damaged: " + damage.what;
    }
    return read;
}

MatchFileRead readMatchFile(const std::string& path) {
    // Binary mode hands the bytes to the parser unchanged on every platform.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return MatchFileRead{std::nullopt, "cannot read " + path};
    }
    std::ostringstream text;
    // An empty file leaves the text empty, which the parser refuses, so it is reported as not
    // being whole JSON.
    text << in.rdbuf();
    return readMatchJson(text.str());
}

}  // namespace ludo::matchlog
