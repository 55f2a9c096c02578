/*
 * Connects WebSocket connections to the room logic. Connection events and the timer enter through
 * locked, which runs the room logic under mutex_; that logic answers through the Outbox methods
 * send, close and authenticated, which look connections up by session id. send queues text and
 * notes the connection in touched_, and flush does the sending once the lock is free.
 * installRealtimeService registers the service, its metrics and its timer, holding it only weakly
 * in the callbacks.
 */
#include "RealtimeWsService.h"

namespace ludo::realtime {

RealtimeWsService::RealtimeWsService(server::ServiceContext& context)
    : log_(context.log),
      metrics_(context.metrics),
      droppedUnreliable_(context.metrics.counter(
          "ludo_realtime_unreliable_dropped_total",
          "unreliable events not sent because the receiver had fallen behind")),
      maxQueuedUnreliable_(context.config.realtime.maxQueuedUnreliable),
      limits_(context.config.realtime),
      epoch_(std::chrono::steady_clock::now()) {
    RoomServiceOptions options;
    options.limits = context.config.realtime;
    options.appId = context.config.realtimeAppId;
    options.secret = context.secret;
    options.settlement = context.settlement;
    // These callbacks capture this as a plain pointer. They are moved into rooms_, which this
    // object owns.
    options.refused = [this](SessionId id, const std::string& reason, const std::string& detail) {
        server::countRefusal(metrics_, "realtime", reason);
        log_.info("refused", {{"service", "realtime"},
                              {"conn", std::to_string(id)},
                              {"reason", reason},
                              {"detail", detail}});
    };
    options.refereeRefused = [this](SessionId id, const std::string& room,
                                    const std::string& sender, int code,
                                    const referee::Verdict& verdict) {
        const std::string reason = referee::toString(verdict.refusal);
        // The metric is labelled by reason alone, while the connection, room and sender go to the
        // log. Labels that vary per player would create a new series for each one.
        metrics_.increment("ludo_referee_refused_total",
                           "match events the referee refused, by reason",
                           server::metricLabel("reason", reason));
        log_.warn("referee_refused", {{"conn", std::to_string(id)},
                                      {"room", room},
                                      {"sender", sender},
                                      {"event", std::to_string(code)},
                                      {"reason", reason},
                                      {"detail", verdict.detail}});
    };
    options.refereeStarted = [this](const std::string& room,
                                    const std::vector<std::string>& seats) {
        std::string joined;
        for (const std::string& seat : seats) {
            // The comma goes before each seat but the first: "a" and "b" give "a,b".
            joined += (joined.empty() ? "" : ",") + seat;
        }
        log_.info("referee_started", {{"room", room}, {"seats", joined}});
    };
    // Created last because it receives *this as its outbox, and by now every member that send and
    // close use is initialised.
    rooms_ = std::make_unique<RoomService>(std::move(options), *this);
    if (limits_.matchTimeScale != 1) {
        log_.warn(
            "match_time_scale",
            {{"scale", std::to_string(limits_.matchTimeScale)},
             {"detail", "turns are timed faster than real phones play: for test setups only"}});
    }
}

// Seconds since this service was built. The steady clock ignores changes to the system time, so
// differences between two readings stay true; the values mean nothing outside this object.
double RealtimeWsService::now() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - epoch_).count();
}

// Replies are queued on the connections in the order the room logic made them; the system calls
// that send them happen after the lock is released, so the I/O threads do not queue behind one
// another's sends.
template <typename Call>
std::vector<std::shared_ptr<server::WsConnection>> RealtimeWsService::locked(Call call) {
    std::vector<std::shared_ptr<server::WsConnection>> touched;
    // std::mutex is not recursive: call, and the Outbox methods it leads to, must not use stats,
    // usersShareRoom or anything else that locks mutex_.
    std::lock_guard lock(mutex_);
    call();
    // Takes the whole list and leaves touched_ empty for the next holder of the lock, so each
    // caller flushes just the connections its own call wrote to.
    touched.swap(touched_);
    return touched;
}

// Needs no lock, since the list is the caller's own. Its shared pointers keep a connection alive
// even if onClose has meanwhile erased it from connections_.
void RealtimeWsService::flush(const std::vector<std::shared_ptr<server::WsConnection>>& touched) {
    for (const auto& connection : touched) {
        connection->flush();
    }
}

void RealtimeWsService::onOpen(const std::shared_ptr<server::WsConnection>& connection) {
    flush(locked([&] {
        // Stored before the room logic hears of the session, because send discards text for an id
        // that is not in connections_.
        connections_[connection->id()] = connection;
        rooms_->open(connection->id(), now(), connection->remoteAddress());
    }));
}

void RealtimeWsService::onMessage(const std::shared_ptr<server::WsConnection>& connection,
                                  std::string_view text) {
    // Parsing is the costly part and touches no shared state: keep it out of the lock.
    auto message = RoomService::parse(text, limits_);
    // Events are most of the traffic and never change a room's players.
    const bool mayEnterRoom = message.op != "raise";
    flush(locked([&] {
        // The message is moved away here, which is why its op was read beforehand. Roommates are
        // looked up only afterwards, when a request to enter a room has taken effect.
        rooms_->receive(connection->id(), std::move(message), now());
        if (mayEnterRoom) {
            joinRoommatesLoop(connection);
        }
    }));
}

// A player who entered a room moves to the I/O thread of the players already in it, so that
// the room's events are read and delivered on one thread.
void RealtimeWsService::joinRoommatesLoop(const std::shared_ptr<server::WsConnection>& connection) {
    for (const SessionId other : rooms_->roommatesOf(connection->id())) {
        // The first roommate with a known connection decides the loop; ids without one are
        // skipped. If both already share a loop nothing moves, so repeating this after later
        // messages is harmless.
        if (auto it = connections_.find(other); it != connections_.end()) {
            if (const std::size_t loop = it->second->loop(); loop != connection->loop()) {
                connection->moveToLoop(loop);
            }
            return;
        }
    }
}

void RealtimeWsService::onClose(const std::shared_ptr<server::WsConnection>& connection) {
    flush(locked([&] {
        // The room logic goes first, so anything it sends to this id while closing still finds the
        // connection. After the erase, send and close for the id simply return.
        rooms_->closed(connection->id());
        connections_.erase(connection->id());
    }));
}

void RealtimeWsService::tick() {
    // Takes the same path as a message, so text queued by timed work is flushed after the lock
    // too.
    flush(locked([&] { rooms_->tick(now()); }));
}

bool RealtimeWsService::usersShareRoom(const std::string& a, const std::string& b) const {
    // Locks directly instead of through locked, as a plain query leaves nothing to flush.
    std::lock_guard lock(mutex_);
    return rooms_->usersShareRoom(a, b);
}

void RealtimeWsService::keepMatchesIn(std::shared_ptr<MatchLogSink> sink) {
    std::lock_guard lock(mutex_);
    rooms_->keepMatchesIn(std::move(sink));
}

RoomServiceStats RealtimeWsService::stats() const {
    std::lock_guard lock(mutex_);
    return rooms_->stats();
}

// Runs inside a call made through locked, which guards both connections_ and touched_. Text for an
// unknown session is dropped silently.
void RealtimeWsService::send(SessionId to, const std::string& text, bool droppable) {
    auto it = connections_.find(to);
    if (it == connections_.end()) {
        return;
    }
    // Only droppable text is held to the limit, and the limit itself still passes: with a maximum
    // of 50, a receiver with 50 queued messages gets another and one with 51 does not.
    if (droppable && it->second->queuedMessages() > maxQueuedUnreliable_) {
        // Relaxed order is enough, as the count guards no other data.
        droppedUnreliable_.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    it->second->queueText(text);
    // Compares with the last entry only, which is cheap and catches a run of messages to one
    // receiver. Sends to A, A, B, A list A, B, A, so A is flushed twice.
    if (touched_.empty() || touched_.back() != it->second) {
        touched_.push_back(it->second);
    }
}

void RealtimeWsService::authenticated(SessionId session) {
    if (auto it = connections_.find(session); it != connections_.end()) {
        it->second->authenticated();
    }
}

void RealtimeWsService::close(SessionId to, const std::string& reason) {
    auto it = connections_.find(to);
    if (it == connections_.end()) {
        return;
    }
    log_.info("realtime_disconnect", {{"conn", std::to_string(to)}, {"reason", reason}});
    // The entry stays in connections_ until onClose erases it, so the room logic may close a
    // session while it is still working with it.
    it->second->close(reason);
}

void installRealtimeService(server::ServiceRegistry& registry, server::ServiceContext& context) {
    auto service = std::make_shared<RealtimeWsService>(context);
    registry.addWebSocket("/realtime", service);
    // The callbacks below hold the service weakly, so they do not prolong its life. Once it is
    // gone, usersShareRoom answers false, keepMatchesIn does nothing, the gauges read 0 and the
    // timer skips its tick.
    std::weak_ptr<RealtimeWsService> weak = service;
    context.usersShareRoom = [weak](const std::string& a, const std::string& b) {
        auto live = weak.lock();
        return live && live->usersShareRoom(a, b);
    };
    context.keepMatchesIn = [weak](std::shared_ptr<MatchLogSink> sink) {
        if (auto live = weak.lock()) {
            live->keepMatchesIn(std::move(sink));
        }
    };
    // Turns a reader of one stats field into a callback without arguments. Each gauge takes its
    // own snapshot under the lock, so values read one after another may come from slightly
    // different moments.
    auto gauge = [weak](auto read) {
        return [weak, read]() -> double {
            auto live = weak.lock();
            return live ? static_cast<double>(read(live->stats())) : 0.0;
        };
    };
    auto& m = context.metrics;
    m.addGauge("ludo_realtime_sessions", "realtime connections known to the room logic",
               gauge([](const RoomServiceStats& s) { return s.sessions; }));
    m.addGauge("ludo_realtime_authenticated", "authenticated realtime connections",
               gauge([](const RoomServiceStats& s) { return s.authenticated; }));
    m.addGauge("ludo_realtime_lobby_members", "connections in the default lobby",
               gauge([](const RoomServiceStats& s) { return s.inLobby; }));
    m.addGauge("ludo_realtime_rooms", "rooms",
               gauge([](const RoomServiceStats& s) { return s.rooms; }));
    m.addGauge("ludo_realtime_players_in_rooms", "players in rooms",
               gauge([](const RoomServiceStats& s) { return s.playersInRooms; }));
    // Running totals are registered with the type "counter"; values that can fall, such as rooms,
    // leave that argument out.
    m.addGauge("ludo_realtime_events_raised_total", "events raised by players",
               gauge([](const RoomServiceStats& s) { return s.eventsRaised; }), "counter");
    m.addGauge("ludo_realtime_events_relayed_total", "events delivered to the other players",
               gauge([](const RoomServiceStats& s) { return s.eventsDelivered; }), "counter");
    m.addGauge("ludo_realtime_searches_joined_total",
               "joinRandomOrCreate requests that found a room to join",
               gauge([](const RoomServiceStats& s) { return s.searchesJoined; }), "counter");
    m.addGauge("ludo_realtime_searches_created_total",
               "joinRandomOrCreate requests that found none and created one",
               gauge([](const RoomServiceStats& s) { return s.searchesCreated; }), "counter");
    m.addGauge("ludo_realtime_failed_join_budget_spent_total",
               "times the service-wide budget of failed private-room joins was spent",
               gauge([](const RoomServiceStats& s) { return s.failedJoinBudgetSpent; }), "counter");
    m.addGauge("ludo_realtime_turns_expired_total",
               "turns the server's turn timer handed on for a seat nobody played",
               gauge([](const RoomServiceStats& s) { return s.turnsExpired; }), "counter");
    m.addGauge("ludo_realtime_seats_kept", "seats of running matches kept for players who dropped",
               gauge([](const RoomServiceStats& s) { return s.seatsKept; }));
    m.addGauge("ludo_realtime_seats_rejoined_total", "players who came back to a kept seat",
               gauge([](const RoomServiceStats& s) { return s.seatsRejoined; }), "counter");
    m.addGauge("ludo_realtime_seats_expired_total",
               "kept seats whose player stayed away past player-ttl (left the match)",
               gauge([](const RoomServiceStats& s) { return s.seatsExpired; }), "counter");
    // Seconds become whole milliseconds, rounded down: 0.5 gives 500. A setting of 0, or one below
    // a millisecond, is raised to 1 so that the timer never gets a zero interval.
    const auto interval = std::chrono::milliseconds(std::max<long>(
        1, static_cast<long>(context.config.realtime.lobbyUpdateIntervalSeconds * 1000)));
    context.every(interval, [weak] {
        if (auto live = weak.lock()) {
            live->tick();
        }
    });
}

}  // namespace ludo::realtime
