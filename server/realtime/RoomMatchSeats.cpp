// The seats of running matches: the server's turn timer, the seat a player who dropped keeps
// for player-ttl seconds, and his way back into it (rejoinRoom).

#include <algorithm>

#include "RoomService.h"
#include "realtime/RoomDice.h"

namespace ludo::realtime {

using nlohmann::json;

namespace {

constexpr int kNextPlayerTurnCode = 172;

}  // namespace

void RoomService::sendToRoom(const Room& room, const std::string& text, SessionId except) {
    for (const Player& player : room.players) {
        if (!player.away && player.session != except) {
            outbox_.send(player.session, text, false);
        }
    }
}

// A player who is away cannot act as the room's master: it passes to the first one present.
void RoomService::handMasterOn(Room& room) {
    const auto present = std::find_if(room.players.begin(), room.players.end(),
                                      [](const Player& p) { return !p.away; });
    if (present == room.players.end() || present->actor == room.master) {
        return;
    }
    room.master = present->actor;
    sendToRoom(room, json{{"op", "masterChanged"}, {"master", room.master}}.dump());
}

bool RoomService::keepSeat(SessionId id, Session& session) {
    Room* room = roomOf(session);
    if (room == nullptr || !room->referee || room->referee->referee().over() ||
        room->referee->referee().seatOf(session.nickname) < 0 ||
        options_.limits.playerTtlSeconds <= 0) {
        return false;
    }
    const auto seat = std::find_if(room->players.begin(), room->players.end(),
                                   [id](const Player& p) { return p.session == id && !p.away; });
    if (seat == room->players.end()) {
        return false;
    }
    seat->away = true;
    seat->awaySince = now_;
    seat->session = 0;
    const int actor = session.actor;
    session.roomSeq = 0;
    session.actor = 0;
    --playersInRooms_;
    sendToRoom(*room, json{{"op", "playerInactive"}, {"actor", actor}}.dump());
    if (room->master == actor) {
        handMasterOn(*room);
    }
    return true;
}

void RoomService::playOverdueTurns(double now) {
    std::erase_if(matchRooms_, [this](std::uint64_t seq) { return rooms_.count(seq) == 0; });
    for (const std::uint64_t seq : matchRooms_) {
        Room& room = *rooms_.at(seq);
        if (!room.referee) {
            continue;
        }
        const std::optional<int> seat = room.referee->expireIfDue(now);
        if (!seat) {
            continue;
        }
        const std::string& id = room.referee->seatIds()[static_cast<std::size_t>(*seat)];
        const auto holder = std::find_if(room.players.begin(), room.players.end(),
                                         [&id](const Player& p) { return p.nickname == id; });
        // Sent as the seat's own hand-on, to its phone too: every phone follows the referee.
        const std::string text = json{
            {"op", "event"},
            {"code", kNextPlayerTurnCode},
            {"sender", holder == room.players.end() ? 0 : holder->actor},
            {"content", *seat},
            {"timer", true}}.dump();
        ++turnsExpired_;
        ++eventsRaised_;
        for (const Player& player : room.players) {
            if (!player.away) {
                outbox_.send(player.session, text, false);
                ++eventsDelivered_;
            }
        }
    }
}

// A seat kept past the ttl is left as a player leaves: the referee and the phones apply the
// departure rules of the match.
void RoomService::expireKeptSeats(double now) {
    const double ttl = options_.limits.playerTtlSeconds;
    for (std::size_t i = 0; i < matchRooms_.size(); ++i) {
        const auto found = rooms_.find(matchRooms_[i]);
        if (found == rooms_.end()) {
            continue;
        }
        Room& room = *found->second;
        std::vector<int> expired;
        for (const Player& player : room.players) {
            if (player.away && now - player.awaySince >= ttl) {
                expired.push_back(player.actor);
            }
        }
        for (const int actor : expired) {
            const auto seat = std::find_if(room.players.begin(), room.players.end(),
                                           [actor](const Player& p) { return p.actor == actor; });
            if (room.referee) {
                room.referee->left(seat->nickname, now);
            }
            room.players.erase(seat);
            // A departure that decides the match ends it as any leave does: the seed goes out
            // and the places are paid.
            if (room.referee) {
                revealDiceIfOver(room);
                settleEndIfOver(room);
            }
            ++seatsExpired_;
            if (room.players.empty()) {
                forgetRoomIfEmpty(room);
                break;
            }
            sendToRoom(room,
                       json{{"op", "playerLeft"}, {"actor", actor}, {"inactive", false}}.dump());
            markChanged(room);
        }
    }
}

RoomService::Room* RoomService::roomWithKeptSeat(const std::string& userId,
                                                 const std::string& name) {
    for (const std::uint64_t seq : matchRooms_) {
        const auto found = rooms_.find(seq);
        if (found == rooms_.end() || (!name.empty() && found->second->name != name)) {
            continue;
        }
        Room& room = *found->second;
        if (std::any_of(room.players.begin(), room.players.end(),
                        [&userId](const Player& p) { return p.userId == userId; })) {
            return &room;
        }
    }
    return nullptr;
}

void RoomService::rejoinRoom(SessionId id, Session& session, const Request& request) {
    auto failed = [&](const std::string& code, const std::string& reason) {
        refuse(id, code, "rejoinRoom");
        sendFailure(id, request, "rejoinRoomFailed", code, reason);
    };
    if (session.roomSeq != 0) {
        failed("in_room", "leave the room first");
        return;
    }
    std::string name;
    if (auto it = request.body.find("name"); it != request.body.end() && !it->is_null()) {
        if (!it->is_string() ||
            it->get_ref<const std::string&>().size() > options_.limits.maxNameLength) {
            failed("bad_request", "name is a room name of at most " +
                                      std::to_string(options_.limits.maxNameLength) + " bytes");
            return;
        }
        name = it->get<std::string>();
    }
    Room* room = roomWithKeptSeat(session.userId, name);
    if (room == nullptr) {
        // Not refused input: a phone asks after every sign-in whether a match waits for it.
        sendFailure(id, request, "rejoinRoomFailed", "no_seat", "no match keeps a seat for you");
        return;
    }
    const auto seat =
        std::find_if(room->players.begin(), room->players.end(),
                     [&session](const Player& p) { return p.userId == session.userId; });
    takeBackSeat(id, session, *room, *seat, request);
}

void RoomService::takeBackSeat(SessionId id, Session& session, Room& room, Player& seat,
                               const Request& request) {
    // A connection whose loss the server has not noticed yet gives the seat up to the new one.
    if (!seat.away) {
        const SessionId old = seat.session;
        if (auto held = sessions_.find(old); held != sessions_.end()) {
            held->second.roomSeq = 0;
            held->second.actor = 0;
            --playersInRooms_;
        }
        seat.away = true;
        dropSession(old, "the seat moved to a newer connection of the same player", {});
    }
    leaveLobbyForRoom(id, session);
    seat.away = false;
    seat.session = id;
    session.roomSeq = room.seq;
    session.actor = seat.actor;
    session.nickname = seat.nickname;
    ++playersInRooms_;
    ++seatsRejoined_;
    json reply = {{"op", "rejoinedRoom"}, {"room", describeRoom(room, seat.actor)}};
    if (room.referee) {
        reply["match"] = room.referee->snapshot(now_);
    }
    request.tag(reply);
    send(id, reply);
    // The returning phone heard the dice's commitment before it dropped, in a session it lost.
    if (room.referee && room.referee->dice() != nullptr) {
        send(id, commitmentMessage(*room.referee->dice()));
    }
    sendToRoom(room, json{{"op", "playerBack"}, {"actor", seat.actor}}.dump(), id);
}

}  // namespace ludo::realtime
