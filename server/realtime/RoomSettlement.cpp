// The room service's part in the coins of a followed match: it hands the stake to the settlement
// as the referee starts the match, and the referee's finishing order once the match is over. The
// settlement books each match and seat once, so a start or an end seen twice pays nothing twice.

#include "RoomService.h"

namespace ludo::realtime {

void RoomService::settleStart(Room& room) {
    const auto settlement = options_.settlement ? options_.settlement->get() : nullptr;
    if (!settlement || !room.referee) {
        return;
    }
    std::map<std::string, std::string> accounts;
    for (const Player& player : room.players) {
        accounts[player.nickname] = player.userId;
    }
    // Room names come back after a room closes; the start time and sequence keep matches apart.
    std::string matchId =
        room.name + "@" + std::to_string(options_.unixNow()) + "#" + std::to_string(room.seq);
    auto stake = stakeOf(room.props, std::move(matchId), room.referee->seatIds(), accounts);
    if (!stake) {
        return;
    }
    room.stake = RoomStake{*stake, std::move(accounts), false};
    settlement->matchStarted(room.stake->stake);
}

void RoomService::settleEndIfOver(Room& room) {
    // A match that ends because connections were lost (a stopping server closes them all) is
    // settled when a player still there leaves it or plays it out, never by the loss itself.
    if (connectionClosing_) {
        return;
    }
    if (!room.stake || room.stake->settled || !room.referee || !room.referee->over()) {
        return;
    }
    const auto settlement = options_.settlement ? options_.settlement->get() : nullptr;
    if (!settlement) {
        return;
    }
    room.stake->settled = true;
    settlement->matchFinished(room.stake->stake,
                              placesOf(room.referee->finishedIds(), room.stake->accounts));
}

}  // namespace ludo::realtime
