/*
 * Plays a match against a room referee by trying rolls, pawn moves and turn hand-overs until one
 * is accepted, so that tests get a realistic record in their sink. The table's seed fixes the
 * dice, and the clock is simulated, so the course of play does not depend on the machine. The
 * referee learns where to keep its record before the first roll, and the caller receives it alive
 * at the end.
 */
#include "HonestMatch.h"

#include <random>
#include <stdexcept>

namespace ludo::test {

namespace {

constexpr int kRoll = 50;
constexpr int kMove = 51;
constexpr int kHandOn = 172;

}  // namespace

// Raw generator output is reduced with a modulo because the standard fixes mt19937's numbers,
// while the library's distributions may differ between platforms. Two values give text of the form
// "4,1;1.5,3.5": dice from 1 to 6, then delays of 1.5, 2.5 or 3.5.
std::string botSchedule(std::uint32_t seed, int values) {
    std::mt19937 draw(seed);
    std::string dice;
    std::string delays;
    for (int i = 0; i < values; ++i) {
        dice += (i ? "," : "") + std::to_string(1 + static_cast<int>(draw() % 6));
        delays += (i ? "," : "") + std::to_string(1 + static_cast<int>(draw() % 3)) + ".5";
    }
    return dice + ";" + delays;
}

realtime::RoomReferee playHonestly(const HonestTable& table,
                                   const std::shared_ptr<realtime::MatchLogSink>& sink,
                                   int events) {
    double now = 100;
    auto referee = realtime::RoomReferee::forMatch(table.props, table.humans, now);
    if (!referee) {
        throw std::logic_error("the table makes no refereed match");
    }
    std::map<std::string, std::string> accounts;
    for (const std::string& human : table.humans) {
        accounts[human] = "acct-" + human;
    }
    referee->keepIn(sink, "room-1", table.props, accounts, now);
    const auto& seats = referee->seatIds();
    std::vector<std::string> present = table.humans;
    std::mt19937 draw(table.seed);
    int played = 0;
    // Every honest phone tries what its player may do; the referee accepts only the seat whose
    // turn it is, so trying every present player in turn finds the one who acts.
    for (int attempt = 0; attempt < 200000 && (events == 0 || played < events); ++attempt) {
        bool acted = false;
        for (const std::string& id : present) {
            const int seat =
                static_cast<int>(std::find(seats.begin(), seats.end(), id) - seats.begin());
            const std::string s = std::to_string(seat);
            // The die is drawn even if this seat turns out not to be on turn, so the order of
            // `present` also shapes the match a seed gives.
            const int value = 1 + static_cast<int>(draw() % 6);
            now += 1.25;
            if (referee->judge(id, kRoll, std::to_string(value) + ";" + s, now).accepted()) {
                for (int pawn = 0; pawn < 4; ++pawn) {
                    if (referee
                            ->judge(id, kMove,
                                    std::to_string(pawn) + ";" + s + ";" + std::to_string(value),
                                    now)
                            .accepted()) {
                        ++played;
                        break;
                    }
                }
                acted = true;
            } else if (referee->judge(id, kHandOn, seat, now).accepted()) {
                acted = true;
            }
            if (acted) {
                // A roll with an accepted move counts twice, here and at the move, so a limit of 6
                // ends at 7 when such a roll comes after five events.
                ++played;
                break;
            }
        }
        // Comparing the sizes lets the leaver go only once, since `present` is shorter than
        // `humans` after the erase.
        if (table.leaveAfter >= 0 && played >= table.leaveAfter &&
            table.leaver < static_cast<int>(present.size()) &&
            present.size() == table.humans.size()) {
            now += 0.5;
            referee->left(present[static_cast<std::size_t>(table.leaver)], now);
            present.erase(present.begin() + table.leaver);
        }
        if (!acted && (events == 0)) {
            break;  // nobody may act any more: the match is decided
        }
    }
    return std::move(*referee);
}

}  // namespace ludo::test
