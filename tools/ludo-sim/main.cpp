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

#include "Simulator.h"

namespace {

constexpr int kBadInput = 2;

int fail(const std::string& message) {
    std::cerr << "ludo-sim: " << message << "\n";
    return kBadInput;
}

void usage() {
    std::cerr << "usage:\n"
                 "  ludo-sim match --mode Classic|Master|Quick --players 2|4 --seed N [--json]\n"
                 "  ludo-sim check --state FILE|-\n";
}

std::optional<std::string> option(const std::vector<std::string>& args, const std::string& name) {
    for (std::size_t i = 0; i + 1 < args.size(); ++i) {
        if (args[i] == name) {
            return args[i + 1];
        }
    }
    return std::nullopt;
}

bool flag(const std::vector<std::string>& args, const std::string& name) {
    for (const auto& a : args) {
        if (a == name) {
            return true;
        }
    }
    return false;
}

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
    config.players = std::stoi(*players);
    const auto seed = option(args, "--seed");
    if (!seed || seed->empty() || seed->find_first_not_of("0123456789") != std::string::npos ||
        seed->size() > 19) {
        return fail("seed: expected a non-negative integer");
    }
    config.seed = std::stoull(*seed);
    const bool asJson = flag(args, "--json");

    const sim::MatchResult result = sim::runMatch(config, true);
    for (const auto& turn : result.turns) {
        std::cout << (asJson ? sim::turnToJson(turn).dump() : sim::formatTurn(turn)) << "\n";
    }
    if (asJson) {
        nlohmann::json summary{{"finished", result.finished},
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
        std::snprintf(duration, sizeof duration, "%.2f", result.virtualSeconds);
        std::cout << "\nturns: " << result.turnCount << "\nvirtual duration: " << duration
                  << " s\n";
        for (const auto& v : result.violations) {
            std::cout << "violation: " << v << "\n";
        }
        if (!result.finished) {
            std::cout << "unfinished: stopped after " << result.turnCount << " turns\n";
        }
    }
    return result.finished && result.violations.empty() ? 0 : 1;
}

int runCheckCommand(const std::vector<std::string>& args) {
    const auto state = option(args, "--state");
    if (!state) {
        return fail("state: expected --state FILE or --state -");
    }
    std::string text;
    if (*state == "-") {
        text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    } else {
        std::ifstream in(*state, std::ios::binary);
        if (!in) {
            return fail("state: cannot read " + *state);
        }
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const nlohmann::json input = nlohmann::json::parse(text, nullptr, false);
    if (input.is_discarded()) {
        return fail("input: invalid JSON");
    }
    try {
        std::cout << ludo::sim::runCheck(input).dump() << "\n";
    } catch (const ludo::sim::InputError& e) {
        return fail(e.what());
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        usage();
        return kBadInput;
    }
    try {
        if (args[0] == "match") {
            return runMatchCommand(args);
        }
        if (args[0] == "check") {
            return runCheckCommand(args);
        }
    } catch (const std::exception& e) {
        std::cerr << "ludo-sim: " << e.what() << "\n";
        return 1;
    }
    usage();
    return kBadInput;
}
