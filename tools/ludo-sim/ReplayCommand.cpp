/*
 * Replays one saved match from the command line and prints its result. The single argument is
 * loaded and checked first, then played through, and the summary is written only after both
 * succeed; failures go to standard error with the path.
 */
#include "ReplayCommand.h"

#include <iostream>

#include "server/matchlog/MatchFile.h"
#include "server/matchlog/MatchReplay.h"

namespace ludo::sim {

int runReplayCommand(const std::vector<std::string>& args) {
    if (args.size() != 1 || args[0].empty() || args[0][0] == '-') {
        std::cerr << "usage: ludo-sim replay FILE\n";
        return 2;
    }
    const std::string& path = args[0];
    const matchlog::MatchFileRead read = matchlog::readMatchFile(path);
    if (!read.match) {
        std::cerr << "ludo-sim: replay: " << path << ": " << read.error << "\n";
        return 2;
    }
    // The referee's finishing order is printed below, so playToEnd must have succeeded first. An
    // undecided match can get that far too, and its summary line says so.
    matchlog::MatchReplay replay(*read.match);
    if (!replay.playToEnd()) {
        std::cerr << "ludo-sim: replay: " << path << ": " << replay.error() << "\n";
        return 1;
    }
    const server::MatchRecord& match = replay.match();
    std::cout << "match " << match.matchId << ": " << match.mode << ", fee " << match.fee << ", "
              << match.seats.size() << " seats, " << match.events.size() << " events"
              << (match.finished ? "" : ", left undecided") << "\n"
              << "finishing order:\n"
              << matchlog::describeFinishingOrder(match, replay.referee().finishingOrder());
    return 0;
}

}  // namespace ludo::sim
