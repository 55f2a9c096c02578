#pragma once
// The room logic behind the /realtime WebSocket endpoint. One mutex serialises the room logic;
// replies are queued on the connections, so no I/O happens under the lock.

#include <chrono>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "RoomService.h"
#include "core/Http.h"
#include "core/ServiceContext.h"

namespace ludo::realtime {

class RealtimeWsService : public server::WsService, public Outbox {
public:
    explicit RealtimeWsService(server::ServiceContext& context);

    void onOpen(const std::shared_ptr<server::WsConnection>& connection) override;
    void onMessage(const std::shared_ptr<server::WsConnection>& connection,
                   std::string_view text) override;
    void onClose(const std::shared_ptr<server::WsConnection>& connection) override;

    void tick();
    RoomServiceStats stats() const;
    bool usersShareRoom(const std::string& a, const std::string& b) const;
    void keepMatchesIn(std::shared_ptr<MatchLogSink> sink);

private:
    void send(SessionId to, const std::string& text, bool droppable) override;
    void close(SessionId to, const std::string& reason) override;
    void authenticated(SessionId session) override;
    double now() const;
    // Under mutex_.
    void joinRoommatesLoop(const std::shared_ptr<server::WsConnection>& connection);
    // Runs under mutex_; returns the connections written to, to flush once it is released.
    template <typename Call>
    std::vector<std::shared_ptr<server::WsConnection>> locked(Call call);
    static void flush(const std::vector<std::shared_ptr<server::WsConnection>>& touched);

    server::Logger& log_;
    server::Metrics& metrics_;
    server::Metrics::Counter& droppedUnreliable_;
    std::size_t maxQueuedUnreliable_;
    server::RealtimeSettings limits_;
    std::chrono::steady_clock::time_point epoch_;
    mutable std::mutex mutex_;
    std::unique_ptr<RoomService> rooms_;
    std::unordered_map<SessionId, std::shared_ptr<server::WsConnection>> connections_;
    std::vector<std::shared_ptr<server::WsConnection>> touched_;  // since the lock was taken
};

// Registers /realtime and its metrics on the server.
void installRealtimeService(server::ServiceRegistry& registry, server::ServiceContext& context);

}  // namespace ludo::realtime
