// ludo-sim: bot-only matches and single-move checks on the game's own board code.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "PhoneCommand.h"
#include "ReplayCommand.h"
#include "Simulator.h"
#include "Table.h"
#include "VerifyCommand.h"

namespace {

// Exit code for bad usage or input, kept apart from 1, which marks a run that failed.
constexpr int kBadInput = 2;

// Prints the reason and hands back the exit code, so that commands can write return fail(...).
int fail(const std::string& message) {
    std::cerr << "ludo-sim: " << message << "\n";
    return kBadInput;
}

void usage() {
    std::cerr
        << "usage:\n"
           "  ludo-sim match --mode Classic|Master|Quick --players 2|4 --seed N [--json]\n"
           "  ludo-sim check --state FILE|-\n"
           "  ludo-sim table --players 2|4 --humans 1..4 --mode M --seed N [--latency MS]"
           " [--leave PHONE@TURN]\n"
           "                [--stall MS@TURN [--stall-phone N]]\n"
           "  ludo-sim sweep --mode Classic|Master|Quick --players 2|4 [--seeds N] [--first S]\n"
           "  ludo-sim phone (--server HOST:PORT | --embedded) --script FILE [--phones N]"
           " [--data-dir D] [--var K=V]... [--time-scale X]\n"
           "  ludo-sim replay FILE\n"
           "  ludo-sim verify FILE\n";
}

// Finds the first argument equal to name and returns the one after it. The loop stops one short of
// the end, so a name in last place counts as absent and never reads past the vector.
std::optional<std::string> option(const std::vector<std::string>& args, const std::string& name) {
    for (std::size_t i = 0; i + 1 < args.size(); ++i) {
        if (args[i] == name) {
            return args[i + 1];
        }
    }
    return std::nullopt;
}

// For switches without a value; unlike option, it also finds a name in last place.
bool flag(const std::vector<std::string>& args, const std::string& name) {
    for (const auto& a : args) {
        if (a == name) {
            return true;
        }
    }
    return false;
}

// Checks the options in turn and stops at the first bad one with 2. After that the exit code is 0
// for a finished match without violations and 1 otherwise.
int runMatchCommand(const std::vector<std::string>& args) {
    using namespace ludo;
    sim::MatchConfig config;
    const auto mode = option(args, "--mode");
    const auto parsedMode = mode ? parseGameMode(*mode) : std::nullopt;
    if (!parsedMode) {
        return fail("mode: expected Classic, Master or Quick");
    }
    config.mode = *parsedMode;
    const auto players = option(args, "--players");
    if (!players || (*players != "2" && *players != "4")) {
        return fail("players: expected 2 or 4");
    }
    // Cannot throw, as only "2" and "4" get this far.
    config.players = std::stoi(*players);
    const auto seed = option(args, "--seed");
    // Digits only, and at most 19 of them: the largest such number, 9999999999999999999, still
    // fits in 64 unsigned bits, so stoull below cannot overflow.
    if (!seed || seed->empty() || seed->find_first_not_of("0123456789") != std::string::npos ||
        seed->size() > 19) {
        return fail("seed: expected a non-negative integer");
    }
    config.seed = std::stoull(*seed);
    const bool asJson = flag(args, "--json");

    const sim::MatchResult result = sim::runMatch(config, true);
    for (const auto& turn : result.turns) {
        // With --json each turn is an object on its own line and the summary is the last line, so
        // the output can be read line by line.
        std::cout << (asJson ? sim::turnToJson(turn).dump() : sim::formatTurn(turn)) << "\n";
    }
    if (asJson) {
        nlohmann::json summary{{"finished", result.finished},
                               {"stalemate", result.stalemate},
                               {"finishingOrder", result.finishingOrder},
                               {"turns", result.turnCount},
                               {"virtualSeconds", result.virtualSeconds},
                               {"violations", result.violations}};
        std::cout << summary.dump() << "\n";
    } else {
        std::cout << "finishing order:";
        for (int seat : result.finishingOrder) {
            std::cout << " " << seat;
        }
        char duration[64];
        // Formats to two decimals in a buffer, which leaves the number format of std::cout
        // unchanged.
        std::snprintf(duration, sizeof duration, "%.2f", result.virtualSeconds);
        if (result.stalemate) {
            std::cout << " (stalemate: the rest of the match could never change)";
        }
        std::cout << "\nturns: " << result.turnCount << "\nvirtual duration: " << duration
                  << " s\n";
        for (const auto& v : result.violations) {
            std::cout << "violation: " << v << "\n";
        }
        // The pawns are printed only for a match that did not finish, one bracketed group per
        // seat, to show where it stopped.
        if (!result.finished) {
            std::cout << "unfinished: stopped after " << result.turnCount << " turns; pawns:";
            for (const auto& seat : result.finalPositions) {
                std::cout << " [";
                for (std::size_t i = 0; i < seat.size(); ++i) {
                    std::cout << (i ? " " : "") << seat[i];
                }
                std::cout << "]";
            }
            std::cout << "\n";
        }
    }
    return result.finished && result.violations.empty() ? 0 : 1;
}

// Plays `--seeds` consecutive seeds from `--first` and reports every match that did not end or
// broke a rule.
int runSweepCommand(const std::vector<std::string>& args) {
    using namespace ludo;
    const auto mode = option(args, "--mode");
    const auto parsedMode = mode ? parseGameMode(*mode) : std::nullopt;
    if (!parsedMode) {
        return fail("mode: expected Classic, Master or Quick");
    }
    const auto players = option(args, "--players");
    if (!players || (*players != "2" && *players != "4")) {
        return fail("players: expected 2 or 4");
    }
    // Tells an absent option from a malformed one: the first gives the fallback, the second
    // nullopt, which the checks below turn into an error.
    auto number = [&](const char* name, std::uint64_t fallback) -> std::optional<std::uint64_t> {
        const auto text = option(args, name);
        if (!text) {
            return fallback;
        }
        if (text->empty() || text->size() > 19 ||
            text->find_first_not_of("0123456789") != std::string::npos) {
            return std::nullopt;
        }
        return std::stoull(*text);
    };
    const auto seeds = number("--seeds", 10000);
    const auto first = number("--first", 1);
    if (!seeds) {
        return fail("seeds: expected a non-negative integer");
    }
    if (!first) {
        return fail("first: expected a non-negative integer");
    }
    std::uint64_t bad = 0;
    std::uint64_t stalemates = 0;
    long long turns = 0;
    // Takes the seeds from first up to, but not including, first + seeds: --first 5 --seeds 3
    // plays 5, 6 and 7. With 0 seeds no match is played.
    for (std::uint64_t seed = *first; seed < *first + *seeds; ++seed) {
        sim::MatchConfig config;
        config.mode = *parsedMode;
        config.players = std::stoi(*players);
        config.seed = seed;
        // Passes false where the match command passes true; only the counts and flags of the
        // result are used here, not its list of turns.
        const auto result = sim::runMatch(config, false);
        turns += result.turnCount;
        stalemates += result.stalemate ? 1 : 0;
        // violations.front() is read only for a finished match, and such a match gets here only if
        // its list is not empty.
        if (!result.finished || !result.violations.empty()) {
            ++bad;
            std::cout << "seed " << seed << ": "
                      << (result.finished ? result.violations.front() : "did not end") << "\n";
        }
    }
    // The average is a whole-number division, so 250 turns over 3 matches show as 83. The test for
    // zero seeds keeps it from dividing by zero.
    std::cout << *mode << " " << *players << " players, seeds " << *first << ".."
              << *first + *seeds - 1 << ": " << *seeds - bad << " ended within the rules, " << bad
              << " did not; " << stalemates << " ended in a stalemate; "
              << (*seeds ? turns / static_cast<long long>(*seeds) : 0) << " turns a match\n";
    return bad == 0 ? 0 : 1;
}

// Reads the whole state before parsing, from standard input when the value is "-" and otherwise
// from the file.
int runCheckCommand(const std::vector<std::string>& args) {
    const auto state = option(args, "--state");
    if (!state) {
        return fail("state: expected --state FILE or --state -");
    }
    std::ostringstream text;
    if (*state == "-") {
        text << std::cin.rdbuf();
    } else {
        std::ifstream in(*state, std::ios::binary);
        if (!in) {
            return fail("state: cannot read " + *state);
        }
        text << in.rdbuf();
    }
    // Parsing without exceptions turns a syntax error into a discarded value, so it ends with 2
    // like other bad input.
    const nlohmann::json input = nlohmann::json::parse(text.str(), nullptr, false);
    if (input.is_discarded()) {
        return fail("input: invalid JSON");
    }
    // InputError is caught here to give 2. Any other exception goes on to main, which returns 1.
    try {
        std::cout << ludo::sim::runCheck(input).dump() << "\n";
    } catch (const ludo::sim::InputError& e) {
        return fail(e.what());
    }
    return 0;
}

}  // namespace

// Drops the program name, so args[0] is the command.
int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        usage();
        return kBadInput;
    }
    try {
        if (args[0] == "match") {
            // match, sweep and check get the full list, command name included, because they look
            // options up by name. The other commands get only what follows the name; verify
            // depends on that, as it expects exactly one argument.
            return runMatchCommand(args);
        }
        if (args[0] == "sweep") {
            return runSweepCommand(args);
        }
        if (args[0] == "table") {
            return ludo::sim::runTableCommand({args.begin() + 1, args.end()});
        }
        if (args[0] == "phone") {
            return ludo::sim::runPhoneCommand({args.begin() + 1, args.end()});
        }
        if (args[0] == "check") {
            return runCheckCommand(args);
        }
        if (args[0] == "replay") {
            return ludo::sim::runReplayCommand({args.begin() + 1, args.end()});
        }
        if (args[0] == "verify") {
            return ludo::sim::runVerifyCommand({args.begin() + 1, args.end()});
        }
    } catch (const std::exception& e) {
        // Exceptions from any command end here with 1, such as the one runTable throws when the
        // phones do not connect.
        std::cerr << "ludo-sim: " << e.what() << "\n";
        return 1;
    }
    // Reached only when the command name matched none of those above.
    usage();
    return kBadInput;
}
