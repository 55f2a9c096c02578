/*
 * Builds up one match's record across calls. The constructor fills in what is fixed at the start,
 * accepted and left append events in call order, and ended adds the outcome and moves the record
 * to the sink. The ended_ flag closes the record: later calls return without touching it. Nothing
 * here takes a lock, so calls on one recorder must not overlap.
 */
#include "realtime/MatchRecorder.h"

#include <sodium.h>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace ludo::realtime {

namespace {

using nlohmann::json;

// Sixteen random bytes become 32 lowercase hex digits, high half first: 0x3F gives "3f".
std::string newMatchId() {
    unsigned char bytes[16];
    randombytes_buf(bytes, sizeof bytes);
    static const char digits[] = "0123456789abcdef";
    std::string id;
    for (unsigned char b : bytes) {
        id += digits[b >> 4];
        id += digits[b & 0xF];
    }
    return id;
}

const char* modeName(rules::Mode mode) {
    switch (mode) {
        case rules::Mode::Master:
            return "Master";
        case rules::Mode::Quick:
            return "Quick";
        case rules::Mode::Classic:
            break;
    }
    return "Classic";
}

// A random room's fee ends its matchmaking key ("ClassicTwoPlayer500"); a private room's is
// "pc". Anything unreadable is no fee.
std::int64_t feeOf(const json& props) {
    // Only a text made wholly of digits counts. The limit of 15 digits also keeps std::stoll
    // within 64 bits, so it cannot throw here.
    auto readNumber = [](const std::string& text) -> std::int64_t {
        if (text.empty() || text.size() > 15 ||
            text.find_first_not_of("0123456789") != std::string::npos) {
            return 0;
        }
        return std::stoll(text);
    };
    // A string "m" decides alone, even when it yields 0; "pc" is then not looked at. In
    // "ClassicTwoPlayer500" the last non-digit is at index 15, so the text from index 16, "500",
    // is read. A key that ends in a letter leaves an empty text, hence 0.
    if (auto m = props.find("m"); m != props.end() && m->is_string()) {
        const std::string key = m->get<std::string>();
        const auto digits = key.find_last_not_of("0123456789");
        return readNumber(digits == std::string::npos ? key : key.substr(digits + 1));
    }
    if (auto pc = props.find("pc"); pc != props.end()) {
        if (pc->is_number_integer()) {
            return std::max<std::int64_t>(0, pc->get<std::int64_t>());
        }
        if (pc->is_string()) {
            return readNumber(pc->get<std::string>());
        }
    }
    return 0;
}

// Chat lines and friend requests a match keeps at most: they never change the board, and a
// room that chats for hours must not grow its record without end.
constexpr int kMostSocialEvents = 1000;

bool isSocialEvent(int code) {
    return code == 175 || code == 176 || code == 177;
}

std::int64_t unixMsNow() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

server::MatchEventContent contentOf(const json& content) {
    // Strings and integers are kept; a value of any other kind is recorded as monostate, so the
    // event itself still appears.
    if (content.is_string()) {
        return content.get<std::string>();
    }
    if (content.is_number_integer()) {
        return static_cast<std::int32_t>(content.get<std::int64_t>());
    }
    return std::monostate{};
}

}  // namespace

MatchRecorder::MatchRecorder(std::shared_ptr<MatchLogSink> sink, const std::string& room,
                             const json& props, const referee::MatchSetup& setup,
                             const std::map<std::string, std::string>& accounts, double now)
    : sink_(std::move(sink)), startedAt_(now) {
    match_.matchId = newMatchId();
    match_.room = room;
    match_.mode = modeName(setup.mode);
    match_.fee = feeOf(props);
    match_.startedAt = unixMsNow();
    match_.firstSeat = setup.firstSeat;
    match_.botDice = setup.botDice;
    match_.botDelays.assign(setup.botDelays.begin(), setup.botDelays.end());
    for (const std::string& id : setup.seatIds) {
        // A seat id without an account marks a bot, whose account field stays empty.
        auto account = accounts.find(id);
        const bool bot = account == accounts.end();
        // Names are the match log's to look up, off this thread; until then the id stands.
        match_.seats.push_back(
            server::MatchSeat{id, bot ? std::string() : account->second, id, bot});
    }
}

// Offsets use the caller's clock in seconds: a start at 10.0 and a now of 12.5 give 2500 ms. A now
// before the start gives 0, never a negative offset.
std::int64_t MatchRecorder::sinceStart(double now) const {
    return std::max<std::int64_t>(0, std::llround((now - startedAt_) * 1000.0));
}

void MatchRecorder::accepted(int seat, int code, const json& content, double now) {
    // The counter moves only for social codes, and only before the end. The 1000th such event is
    // kept and the 1001st dropped, while game moves are still recorded.
    if (ended_ || (isSocialEvent(code) && ++socialEvents_ > kMostSocialEvents)) {
        return;
    }
    match_.events.push_back(
        server::MatchLogEvent{sinceStart(now), seat, false, code, contentOf(content)});
}

void MatchRecorder::left(int seat, double now) {
    // A seat leaves at most once, so a repeated report adds neither an event nor a second entry in
    // leavers.
    if (ended_ || seat < 0 ||
        std::find(match_.leavers.begin(), match_.leavers.end(), seat) != match_.leavers.end()) {
        return;
    }
    match_.events.push_back(server::MatchLogEvent{sinceStart(now), seat, true, 0, {}});
    match_.leavers.push_back(seat);
}

void MatchRecorder::ended(const MatchEnd& end, double now) {
    if (ended_) {
        return;
    }
    // Set before the record is moved out, so no later call can append to the emptied match_.
    ended_ = true;
    // Wall-clock start plus elapsed time, not a second wall-clock reading, so the end agrees with
    // the event offsets.
    match_.endedAt = match_.startedAt + sinceStart(now);
    match_.finishingOrder = end.finishingOrder;
    match_.finished = end.decided;
    match_.seedHex = end.seedHex;
    match_.commitmentHex = end.commitmentHex;
    if (sink_) {
        sink_->keep(std::move(match_));
    }
}

}  // namespace ludo::realtime
