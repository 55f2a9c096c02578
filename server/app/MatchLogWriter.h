#pragma once
// Keeps the refereed matches in the store on a thread of its own, so the rooms never wait for
// the disk: the room service hands a finished match over and goes on. A match the store fails
// to take is logged and counted, and the rooms go on as ever. The same thread purges the matches
// older than the retention, at start and then daily.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "server/core/Logger.h"
#include "server/core/Metrics.h"
#include "server/realtime/MatchObserver.h"
#include "server/store/DurableStore.h"

namespace ludo::server {

struct MatchLogWriterOptions {
    int retentionDays = 30;                   // 0: matches are kept for ever
    std::function<std::int64_t()> unixMsNow;  // empty: the system clock
    // Matches waiting for the store at most; past it a match is dropped (and counted).
    std::size_t mostWaiting = 10000;
    // Between two purges, the first at start.
    std::chrono::milliseconds purgeEvery = std::chrono::hours(24);
};

class MatchLogWriter final : public realtime::MatchLogSink {
public:
    // `keepAlive` holds whatever owns the store for as long as the writer runs.
    MatchLogWriter(DurableStore& store, std::shared_ptr<void> keepAlive, Logger& log,
                   Metrics& metrics, MatchLogWriterOptions options);
    // Writes every match still waiting, then stops.
    ~MatchLogWriter() override;
    MatchLogWriter(const MatchLogWriter&) = delete;
    MatchLogWriter& operator=(const MatchLogWriter&) = delete;

    void keep(MatchRecord match) override;
    // Returns once every match handed over so far has been written or refused by the store,
    // and the purge at start is done.
    void drain();

private:
    void run();
    void write(MatchRecord& match);
    void purge();
    void nameSeats(MatchRecord& match);
    std::int64_t now() const;

    DurableStore& store_;
    std::shared_ptr<void> keepAlive_;
    Logger& log_;
    MatchLogWriterOptions options_;
    Metrics::Counter& kept_;
    Metrics::Counter& failed_;
    Metrics::Counter& dropped_;
    Metrics::Counter& purged_;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<MatchRecord> waiting_;
    bool writing_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace ludo::server
