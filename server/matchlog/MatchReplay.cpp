/*
 * Feeds a kept match's events to a fresh referee and compares the outcome with the kept result.
 * The constructor and restart set the referee up and start it at time 0; step then hands over one
 * event, and playToEnd repeats that. An error stops all further steps until restart clears it.
 * Once the last event is accepted, checkEnd compares finishing order and decision.
 */
#include "server/matchlog/MatchReplay.h"

#include <utility>

#include "rules/MatchEvents.h"

namespace ludo::matchlog {

namespace {

// Any name but Master and Quick gives Classic; readRecord has already refused unknown names in a
// match read from a file.
rules::Mode modeNamed(const std::string& name) {
    if (name == "Master") {
        return rules::Mode::Master;
    }
    return name == "Quick" ? rules::Mode::Quick : rules::Mode::Classic;
}

// Seat ids go in by position, so the referee's seat numbers are those of the events.
referee::MatchSetup setupOf(const server::MatchRecord& match) {
    referee::MatchSetup setup;
    for (const server::MatchSeat& seat : match.seats) {
        setup.seatIds.push_back(seat.seatId);
    }
    setup.mode = modeNamed(match.mode);
    setup.firstSeat = match.firstSeat;
    setup.botDice = match.botDice;
    for (double delay : match.botDelays) {
        setup.botDelays.push_back(static_cast<float>(delay));
    }
    // As on the server: a turn handed on is taken whenever the phone hands it on.
    setup.turnSeconds = 0;
    return setup;
}

std::string describeContent(const server::MatchEventContent& content) {
    if (const auto* number = std::get_if<std::int32_t>(&content)) {
        return std::to_string(*number);
    }
    if (const auto* text = std::get_if<std::string>(&content)) {
        return "\"" + *text + "\"";
    }
    return "none";
}

std::string joinSeats(const std::vector<int>& seats) {
    std::string text;
    for (int seat : seats) {
        text += (text.empty() ? "" : ",") + std::to_string(seat);
    }
    return "[" + text + "]";
}

}  // namespace

MatchReplay::MatchReplay(server::MatchRecord match) : match_(std::move(match)) {
    restart();
}

void MatchReplay::restart() {
    referee_ = std::make_unique<referee::Referee>(setupOf(match_));
    botTurns_.clear();
    // The watcher has to be in place before start, which may already play bots' turns.
    referee_->watchBotTurns([this](int seat, const rules::BoardState& board) {
        botTurns_.push_back(BotTurn{seat, board});
    });
    referee_->start(0);
    next_ = 0;
    error_.clear();
}

const server::MatchLogEvent* MatchReplay::lastEvent() const {
    // A refused event doesn't count: next_ stays on it, so this is still the last accepted one.
    // The pointer leads into match_ and lives as long as this object.
    return next_ == 0 ? nullptr : &match_.events[next_ - 1];
}

bool MatchReplay::step() {
    if (!error_.empty() || atEnd()) {
        return false;
    }
    const server::MatchLogEvent& event = match_.events[next_];
    botTurns_.clear();
    // Kept times are milliseconds, the referee's are seconds: 2500 becomes 2.5.
    const double at = static_cast<double>(event.atMs) / 1000.0;
    if (event.left) {
        referee_->seatLeft(event.seat, at);
    } else {
        const rules::EventContent content = event.content;
        const referee::Verdict verdict = referee_->onEvent(event.seat, event.code, content, at);
        if (!verdict.accepted()) {
            // The file may hold any code from 0 to 199, so the name is looked up only for codes
            // the rules know.
            const std::string name = rules::isMatchEventCode(event.code)
                                         ? rules::nameOf(rules::EventCode{event.code})
                                         : "event";
            error_ = "event " + std::to_string(next_) + " (" + name + " " +
                     std::to_string(event.code) + " from seat " + std::to_string(event.seat) +
                     ", content " + describeContent(event.content) +
                     ") breaks the rules: " + referee::toString(verdict.refusal) + ": " +
                     verdict.detail;
            return false;
        }
    }
    // Moved on only after acceptance, so on a refusal position() is the index of the refused
    // event.
    ++next_;
    if (atEnd()) {
        checkEnd();
    }
    // False here means the last event was accepted but the end differs from the kept one.
    return error_.empty();
}

bool MatchReplay::playToEnd() {
    while (step()) {
    }
    // Without events step never reaches checkEnd, so the end is compared here.
    if (match_.events.empty() && error_.empty()) {
        checkEnd();
    }
    return error_.empty();
}

void MatchReplay::checkEnd() {
    // A match not marked as finished needs only the same finishing order.
    if (referee_->finishingOrder() != match_.finishingOrder) {
        error_ = "the replay ends with the finishing order " +
                 joinSeats(referee_->finishingOrder()) + ", the file says " +
                 joinSeats(match_.finishingOrder);
    } else if (match_.finished && !referee_->over()) {
        error_ = "the file says the match was decided, its events do not decide it";
    }
}

std::string describeFinishingOrder(const server::MatchRecord& match,
                                   const std::vector<int>& order) {
    std::string text;
    int place = 1;
    for (int seat : order) {
        // Each number in `order` must be an index into match.seats; it is not checked here.
        const server::MatchSeat& s = match.seats[static_cast<std::size_t>(seat)];
        text += std::to_string(place++) + ". " + s.name + (s.bot ? " (bot)" : "") + "\n";
    }
    return text;
}

}  // namespace ludo::matchlog
