/*
 * Builds a refereed match from a room's JSON properties and player ids, then passes the room's
 * events on to the rules. forMatch settles mode, bots and seat order and starts the referee; judge
 * then finds the sender's seat, and judgeRoll supplies the value of a roll when the server holds
 * the dice. Once keepIn has attached an observer, accepted events go to it in their relayed form.
 * Whichever of judge, left, keepIn or the destructor first meets the end reports it, and reportEnd
 * drops the observer so that no second report follows.
 */
#include "RoomReferee.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <string_view>

#include "realtime/MatchRecorder.h"
#include "rules/MatchEvents.h"

namespace ludo::realtime {

namespace {

using nlohmann::json;

constexpr int kBeginPrivateGame = 171;
constexpr int kStartGame = 174;

// An integer comes back as its decimal text, so 2 and "2" read alike. Booleans, fractions and null
// come back empty, just as a missing key does.
std::optional<std::string> textOf(const json& props, const char* key) {
    auto it = props.find(key);
    if (it == props.end()) {
        return std::nullopt;
    }
    if (it->is_string()) {
        return it->get<std::string>();
    }
    if (it->is_number_integer()) {
        return std::to_string(it->get<std::int64_t>());
    }
    return std::nullopt;
}

// Compares the start of the name only, case included: "QuickTwoPlayer" gives Quick, and forMatch
// searches the rest of the text for the number of places.
std::optional<rules::Mode> modeNamed(std::string_view name) {
    for (const auto& [text, mode] :
         {std::pair{"Classic", rules::Mode::Classic}, std::pair{"Master", rules::Mode::Master},
          std::pair{"Quick", rules::Mode::Quick}}) {
        if (name.starts_with(text)) {
            return mode;
        }
    }
    return std::nullopt;
}

// "fp" as the phones read it: a participant index, anything else reads as 0.
int firstSeatOf(const json& props, int seats) {
    // from_chars stops at the first character that is no digit, so "2x" reads as 2, while " 2"
    // fails and gives 0. With 4 seats, "3" is the highest index kept and "4" falls back to 0.
    const auto text = textOf(props, "fp");
    int value = 0;
    if (!text ||
        std::from_chars(text->data(), text->data() + text->size(), value).ec != std::errc{} ||
        value < 0 || value >= seats) {
        return 0;
    }
    return value;
}

// The bot schedule: die values, ";", delays; pieces read as the phones read them.
void readBotSchedule(const std::string& text, referee::MatchSetup& setup) {
    // "3,6;0.5,1.2" gives dice 3 and 6 and delays 0.5 and 1.2. Without a semicolon the whole text
    // is dice and the delays stay empty, which forMatch refuses when the match has bots.
    const auto semicolon = text.find(';');
    const std::string dice = text.substr(0, semicolon);
    const std::string delays =
        semicolon == std::string::npos ? std::string() : text.substr(semicolon + 1);
    auto pieces = [](const std::string& part, auto add) {
        std::size_t begin = 0;
        // An empty part adds nothing, but a trailing comma adds one empty piece: "3," leaves begin
        // equal to the size, passes "" to add, and the dice become 3 and 0.
        while (begin <= part.size() && !part.empty()) {
            const auto comma = part.find(',', begin);
            add(part.substr(begin, comma == std::string::npos ? std::string::npos : comma - begin));
            if (comma == std::string::npos) {
                break;
            }
            begin = comma + 1;
        }
    };
    pieces(dice,
           [&](const std::string& piece) { setup.botDice.push_back(std::atoi(piece.c_str())); });
    pieces(delays.substr(0, delays.find(';')), [&](const std::string& piece) {
        setup.botDelays.push_back(std::strtof(piece.c_str(), nullptr));
    });
}

rules::EventContent contentOf(const json& content) {
    if (content.is_string()) {
        return content.get<std::string>();
    }
    if (content.is_number_integer()) {
        return static_cast<std::int32_t>(content.get<std::int64_t>());
    }
    return std::monostate{};
}

// A roll as it is raised, "value;seat": value 0 asks the server to draw one.
struct RollRequest {
    int value = 0;
    int seat = 0;
};
std::optional<RollRequest> rollRequestOf(const json& content) {
    if (!content.is_string()) {
        return std::nullopt;
    }
    const std::string& text = content.get_ref<const std::string&>();
    const auto separator = text.find(';');
    if (separator == std::string::npos) {
        return std::nullopt;
    }
    const std::string_view view(text);
    // Anything from a second semicolon on is cut off: "0;2;9" reads as value 0 and seat 2.
    const auto seatEnd = view.find(';', separator + 1);
    const auto value = rules::readDecimal(view.substr(0, separator));
    const auto seat = rules::readDecimal(
        view.substr(separator + 1, seatEnd == std::string_view::npos ? std::string_view::npos
                                                                     : seatEnd - separator - 1));
    // Only the value's range is checked here. The seat travels inside the encoded event, and the
    // referee has to accept it before judgeRoll draws for it.
    if (!value || !seat || *value < 0 || *value > 6) {
        return std::nullopt;
    }
    return RollRequest{*value, *seat};
}

// A hand-on without a move is taken once the seat's time is up, on the match's clock. A little
// before the phone's own 20 s: its timer starts when the last event has reached it, later than
// the server saw that event, so an honest phone is never early by the server's clock.
double earliestHandOnSeconds(const referee::TurnTiming& timing) {
    constexpr double kEarliestShare = 0.9;
    // A turn of 20 s gives 18 s at time scale 1 and 4.5 s at scale 4. A scale below 1 counts as 1,
    // which also keeps a zero out of the division.
    return timing.turnSeconds * kEarliestShare / (timing.timeScale >= 1 ? timing.timeScale : 1);
}

}  // namespace

bool RoomReferee::isStartEvent(int code) {
    return code == kStartGame || code == kBeginPrivateGame;
}

std::optional<RoomReferee> RoomReferee::forMatch(const json& props, std::vector<std::string> humans,
                                                 double now, std::optional<referee::MatchDice> dice,
                                                 referee::TurnTiming timing) {
    referee::MatchSetup setup;
    std::size_t required = humans.size();
    // With "m", one text names both the mode and the number of places, and free places are filled
    // with bots. With "pc", the mode comes from "md", falls back to Classic, and only the humans
    // present get seats.
    if (const auto key = textOf(props, "m")) {
        const auto mode = modeNamed(*key);
        if (!mode) {
            return std::nullopt;
        }
        setup.mode = *mode;
        required = key->find("FourPlayer") != std::string::npos  ? 4
                   : key->find("TwoPlayer") != std::string::npos ? 2
                                                                 : 0;
        // The empty check must come before the loop below: with no humans, size() - 1 would wrap
        // round to a huge slot number.
        if (required == 0 || humans.empty() || humans.size() > required) {
            return std::nullopt;
        }
        // Every phone holds the other humans in slots 0 up and fills the rest with bots.
        for (std::size_t slot = humans.size() - 1; slot + 1 < required; ++slot) {
            // Slots count from the other humans: two humans in a match for four start at slot 1
            // and add _BOT1 and _BOT2, which makes four ids.
            humans.push_back("_BOT" + std::to_string(slot));
        }
        if (const auto schedule = textOf(props, "bt")) {
            readBotSchedule(*schedule, setup);
        }
        // Bots without a schedule play no turn anywhere: such a room is no match to follow.
        if (humans.size() > 1 && humans.back().starts_with("_BOT") &&
            (setup.botDice.empty() || setup.botDelays.empty())) {
            return std::nullopt;
        }
    } else if (props.contains("pc")) {
        const auto mode = textOf(props, "md");
        setup.mode = mode ? modeNamed(*mode).value_or(rules::Mode::Classic) : rules::Mode::Classic;
    } else {
        return std::nullopt;
    }
    if (humans.size() < 2) {
        return std::nullopt;
    }
    // A seat number is the id's place in this byte order, so bots may land between humans: "king",
    // "Rook" and "_BOT1" become Rook 0, _BOT1 1, king 2. Sorting differently would credit events
    // to other seats.
    std::sort(humans.begin(), humans.end());
    setup.firstSeat = firstSeatOf(props, static_cast<int>(humans.size()));
    setup.seatIds = std::move(humans);
    // A hand-on before its time is refused; the server's own timer (clock_, with the phones'
    // allowances) ends the turns that nobody plays.
    setup.turnSeconds = earliestHandOnSeconds(timing);
    return RoomReferee(std::move(setup), now, std::move(dice), timing);
}

// seatIds_ copies the ids before setup is moved into referee_. Members are initialised in the
// order of their declaration, so seatIds_ has to stay declared ahead of referee_.
RoomReferee::RoomReferee(referee::MatchSetup setup, double now,
                         std::optional<referee::MatchDice> dice, referee::TurnTiming timing)
    : seatIds_(setup.seatIds),
      referee_(std::move(setup)),
      dice_(std::move(dice)),
      lastSeen_(now),
      clock_(timing) {
    referee_.start(now);
}

// There is no clock to ask here, so the end carries the time of the last event or departure. A
// moved-from object has no observer left and reports nothing.
RoomReferee::~RoomReferee() {
    reportEnd(lastSeen_);
}

std::string RoomReferee::keepIn(std::shared_ptr<MatchLogSink> sink, const std::string& room,
                                const json& props,
                                const std::map<std::string, std::string>& accounts, double now) {
    auto recorder = std::make_unique<MatchRecorder>(std::move(sink), room, props, referee_.setup(),
                                                    accounts, now);
    std::string id = recorder->matchId();
    observer_ = std::move(recorder);
    if (referee_.over()) {
        reportEnd(now);
    }
    return id;
}

void RoomReferee::reportEnd(double now) {
    if (!observer_) {
        return;
    }
    MatchEnd end;
    end.finishingOrder = referee_.finishingOrder();
    end.decided = referee_.over();
    if (dice_) {
        end.seedHex = dice_->seedHex();
        end.commitmentHex = dice_->commitmentHex();
    }
    observer_->ended(end, now);
    observer_.reset();
}

referee::Verdict RoomReferee::judge(const std::string& senderId, int code, json& content,
                                    double now, bool& drewRoll) {
    drewRoll = false;
    // Other codes leave before lastSeen_, the referee or the log is touched.
    if (!rules::isMatchEventCode(code)) {
        return {};
    }
    lastSeen_ = now;
    const int seat = referee_.seatOf(senderId);
    const referee::Verdict verdict = code == static_cast<int>(rules::EventCode::DiceRoll) && dice_
                                         ? judgeRoll(seat, content, now, drewRoll)
                                         : referee_.onEvent(seat, code, contentOf(content), now);
    // Kept as relayed: a drawn roll with the value the server gave it.
    if (verdict.accepted() && observer_) {
        observer_->accepted(seat, code, content, now);
        // The end is reported after the event that caused it, because reportEnd drops the
        // observer.
        if (referee_.over()) {
            reportEnd(now);
        }
    }
    return verdict;
}

referee::Verdict RoomReferee::judge(const std::string& senderId, int code, const json& content,
                                    double now) {
    // Judging a copy still moves the match on, but the value of a drawn roll does not reach the
    // caller.
    json copy = content;
    bool drew = false;
    return judge(senderId, code, copy, now, drew);
}

referee::Verdict RoomReferee::judgeRoll(int seat, json& content, double now, bool& drewRoll) {
    const std::optional<RollRequest> request = rollRequestOf(content);
    if (!request) {
        // Unreadable: the rules library names what is wrong with it.
        return referee_.onEvent(seat, static_cast<int>(rules::EventCode::DiceRoll),
                                contentOf(content), now);
    }
    // Refused before the referee sees it, so the match is unchanged: "6;2" is answered with the
    // advice to raise "0;2".
    if (request->value != 0) {
        return referee::Verdict{
            referee::Refusal::ChosenRoll,
            "the server draws the dice: raise 50 with \"0;" + std::to_string(request->seat) + "\""};
    }
    // The next value is only looked at here, and draw is called once the referee has accepted the
    // roll, so a refused request uses up no die. With 5 next, "0;2" turns into the encoded roll of
    // 5 for seat 2.
    const rules::EncodedEvent drawn =
        rules::encode(rules::DiceRollEvent{request->seat, dice_->nextValue()});
    referee::Verdict verdict = referee_.onEvent(seat, drawn.code, drawn.content, now);
    if (verdict.accepted()) {
        dice_->draw(request->seat);
        content = std::get<std::string>(drawn.content);
        drewRoll = true;
    }
    return verdict;
}

// True implies that dice exist, which lets the caller dereference dice() without a check of its
// own.
bool RoomReferee::revealDue() {
    if (revealed_ || !dice_ || !referee_.over()) {
        return false;
    }
    revealed_ = true;
    return true;
}

json RoomReferee::snapshot(double now) const {
    const referee::Referee& r = referee_;
    json seats = json::array();
    for (int s = 0; s < r.seatCount(); ++s) {
        const auto& seat = r.board().seats[static_cast<std::size_t>(s)];
        json pawns = json::array();
        json partners = json::array();
        json leads = json::array();
        for (const auto& pawn : seat.pawns) {
            pawns.push_back(pawn.position);
            partners.push_back(pawn.partner);
            // pawns, partners and leads share one index per pawn; a lead is the main pawn of a
            // joint.
            leads.push_back(pawn.inJoint() && pawn.main);
        }
        seats.push_back({{"id", seatIds_[static_cast<std::size_t>(s)]},
                         {"bot", r.isBot(s)},
                         {"pawns", std::move(pawns)},
                         {"partners", std::move(partners)},
                         {"leads", std::move(leads)},
                         {"home", seat.pawnsHome},
                         {"canEnterHome", seat.canEnterHome},
                         {"left", r.hasLeft(s)}});
    }
    json snapshot = {{"seats", std::move(seats)},
                     {"finished", r.finishingOrder()},
                     {"over", r.over()},
                     {"turn", r.currentSeat()},
                     {"rollDue", !r.over() && r.rollDue()},
                     {"die", r.dieOwed()},
                     {"sixes", r.sixesInARow()},
                     {"botCursor", r.botCursor()},
                     {"timeLeft", secondsLeft(now)}};
    return snapshot;
}

std::vector<std::string> RoomReferee::finishedIds() const {
    std::vector<std::string> ids;
    for (const int seat : referee_.finishingOrder()) {
        ids.push_back(seatIds_.at(static_cast<std::size_t>(seat)));
    }
    return ids;
}

void RoomReferee::left(const std::string& id, double now) {
    lastSeen_ = now;
    const int seat = referee_.seatOf(id);
    // Read before seatLeft, which may itself end the match. A departure after the end, or by an id
    // without a seat, is not logged.
    const bool wasOver = referee_.over();
    referee_.seatLeft(seat, now);
    if (observer_ && !wasOver && seat >= 0) {
        observer_->left(seat, now);
        if (referee_.over()) {
            reportEnd(now);
        }
    }
}

}  // namespace ludo::realtime
