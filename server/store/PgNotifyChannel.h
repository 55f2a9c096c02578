#pragma once
// One PostgreSQL LISTEN/NOTIFY channel shared by every server node on a database: payloads
// published here reach each node listening on the same channel, this one included. A thread of
// its own owns the connection, so publishing never waits on the database; when the connection
// breaks it reconnects, listens again and calls onConnected so the owner can resynchronise.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace ludo::server {

struct PgNotifyOptions {
    std::string url;      // postgresql://...
    std::string channel;  // a plain identifier: letters, digits, underscores
    std::function<void(const std::string& payload)> onPayload;
    std::function<void()> onConnected;  // after the first LISTEN and after each reconnection
    std::function<void()> onTick;       // about every tickSeconds, on the channel's thread
    double tickSeconds = 5;
    std::function<void(const std::string& problem)> onProblem;
    std::size_t maxQueued = 10000;  // payloads waiting to go out; beyond that they are refused
};

class PgNotifyChannel {
public:
    // PostgreSQL refuses a NOTIFY payload of 8000 bytes or more.
    static constexpr std::size_t kMaxPayloadBytes = 7999;

    // Throws std::invalid_argument for a bad channel name, PgError when the first connection
    // fails.
    explicit PgNotifyChannel(PgNotifyOptions options);
    ~PgNotifyChannel();
    PgNotifyChannel(const PgNotifyChannel&) = delete;
    PgNotifyChannel& operator=(const PgNotifyChannel&) = delete;

    // Queues a payload for every listening node; false (and nothing queued) when it is too large
    // or the queue is full.
    bool publish(std::string payload);

private:
    class Wakeup;
    void run();

    PgNotifyOptions options_;
    std::unique_ptr<Wakeup> wakeup_;
    std::mutex mutex_;
    std::deque<std::string> queue_;
    bool stopping_ = false;
    std::condition_variable listening_;
    bool firstListenDone_ = false;
    std::string firstListenError_;
    std::thread thread_;
};

}  // namespace ludo::server
