// The referee fed whatever a room's phones might send: one event per line, "sender code content"
// ("i" before the content makes it an integer). Whatever arrives, the board it keeps stays a
// board and its finishing order names each seat at most once.

#include <algorithm>
#include <charconv>

#include "FuzzSupport.h"
#include "referee/Referee.h"

namespace {

// Takes the next field off the front of line, which the caller sees shortened, so repeated calls
// read successive fields: "2 50 6;0" gives 2 and leaves "50 6;0". An empty, non-numeric or
// out-of-range field gives 0, because from_chars then leaves value as it was.
int numberAt(std::string_view& line) {
    const auto space = line.find(' ');
    const std::string_view field = line.substr(0, space);
    // With no space left the whole line is used up; npos + 1 would wrap to 0 and remove nothing.
    line.remove_prefix(space == std::string_view::npos ? line.size() : space + 1);
    int value = 0;
    std::from_chars(field.data(), field.data() + field.size(), value);
    return value;
}

void checkBoard(const ludo::referee::Referee& referee) {
    using namespace ludo::rules;
    for (int s = 0; s < referee.seatCount(); ++s) {
        const SeatState& seat = referee.board().seats[static_cast<std::size_t>(s)];
        ludo::fuzz::require(seat.pawnsHome >= 0 && seat.pawnsHome <= kPawnsPerSeat,
                            "at most four pawns home");
        for (const PawnState& pawn : seat.pawns) {
            ludo::fuzz::require(pawn.position >= -1 && pawn.position <= kHomeIndex,
                                "a pawn stays on its path");
        }
    }
    // Sorted in a copy, since adjacent_find sees a repeated seat only when the two entries are
    // neighbours.
    std::vector<int> order = referee.finishingOrder();
    std::sort(order.begin(), order.end());
    ludo::fuzz::require(std::adjacent_find(order.begin(), order.end()) == order.end(),
                        "each seat is placed once");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ludo::referee::MatchSetup setup;
    setup.seatIds = {"A", "B", "_BOT1", "_BOT2"};
    setup.mode = ludo::rules::Mode::Master;
    setup.botDice = {6, 6, 1, 5, 6, 2, 3, 4};
    setup.botDelays = {2.0F, 2.1F, 2.2F};
    ludo::referee::Referee referee(setup);
    referee.start(0);
    double now = 0;
    for (std::string_view line : ludo::fuzz::linesOf(ludo::fuzz::textOf(data, size))) {
        const int sender = numberAt(line);
        const int code = numberAt(line);
        // The rest of the line is kept as text, spaces included, before the check for "i" shortens
        // it; "i5" replaces that text with the integer 5.
        ludo::rules::EventContent content = std::string(line);
        if (!line.empty() && line.front() == 'i') {
            line.remove_prefix(1);
            content = static_cast<std::int32_t>(numberAt(line));
        }
        // Time moves on before each event, so the first arrives at 7 and the second at 14.
        now += 7;
        const auto verdict = referee.onEvent(sender, code, content, now);
        ludo::fuzz::require(verdict.accepted() || !verdict.detail.empty(),
                            "a refusal says what was refused");
        checkBoard(referee);
    }
    return 0;
}
