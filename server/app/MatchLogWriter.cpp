/*
 * Moves finished matches from the rooms into the store through a queue served by one thread.
 * keep() adds a match to waiting_ under mutex_ and wakes run(), which takes matches out in order
 * of arrival and releases the mutex for each store call. writing_ marks the work run() has in
 * hand, so drain() can tell an empty queue from finished work. The same loop removes old matches
 * when the retention is above zero. The destructor sets stopping_ and joins the thread, which ends
 * once nothing is waiting.
 */
#include "MatchLogWriter.h"

#include <chrono>

namespace ludo::server {

namespace {

constexpr std::int64_t kDayMs = 24LL * 3600 * 1000;

}  // namespace

MatchLogWriter::MatchLogWriter(DurableStore& store, std::shared_ptr<void> keepAlive, Logger& log,
                               Metrics& metrics, MatchLogWriterOptions options)
    : store_(store),
      keepAlive_(std::move(keepAlive)),
      log_(log),
      options_(std::move(options)),
      kept_(metrics.counter("ludo_match_log_total", "refereed matches handed to the match log",
                            metricLabel("result", "kept"))),
      failed_(metrics.counter("ludo_match_log_total", "refereed matches handed to the match log",
                              metricLabel("result", "failed"))),
      dropped_(metrics.counter("ludo_match_log_total", "refereed matches handed to the match log",
                               metricLabel("result", "dropped"))),
      purged_(metrics.counter("ludo_match_log_purged_total",
                              "kept matches removed after match-log-days")),
      // The purge at start counts as work in hand, so drain() waits for it.
      writing_(options_.retentionDays > 0) {
    // Started in the body and not in the initialiser list, because run() uses the mutex, the queue
    // and the flags at once and they must all exist by then.
    thread_ = std::thread([this] { run(); });
}

MatchLogWriter::~MatchLogWriter() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

std::int64_t MatchLogWriter::now() const {
    if (options_.unixMsNow) {
        return options_.unixMsNow();
    }
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void MatchLogWriter::keep(MatchRecord match) {
    {
        std::lock_guard lock(mutex_);
        // A full queue refuses the new match and leaves the waiting ones alone. With mostWaiting
        // at 10000, a match that finds 9999 waiting still goes in, and the next one is dropped
        // unless run() has taken one out meanwhile.
        if (waiting_.size() < options_.mostWaiting) {
            waiting_.push_back(std::move(match));
            wake_.notify_one();
            return;
        }
    }
    // Counted and logged after the mutex is released, so a slow log holds up neither run() nor
    // another caller of keep().
    dropped_.fetch_add(1, std::memory_order_relaxed);
    log_.error("match_log_dropped",
               {{"match", match.matchId}, {"room", match.room}, {"reason", "too many waiting"}});
}

void MatchLogWriter::drain() {
    std::unique_lock lock(mutex_);
    // An empty queue is not enough: run() takes a match out before it writes it, and writing_
    // covers that one.
    idle_.wait(lock, [this] { return waiting_.empty() && !writing_; });
}

void MatchLogWriter::run() {
    const bool purges = options_.retentionDays > 0;
    // Due at once, so the first pass through the loop purges before it writes a match.
    auto nextPurge = std::chrono::steady_clock::now();
    std::unique_lock lock(mutex_);
    for (;;) {
        if (purges && std::chrono::steady_clock::now() >= nextPurge) {
            writing_ = true;
            // Released for the store call so that keep() can go on adding matches meanwhile.
            lock.unlock();
            purge();
            lock.lock();
            writing_ = false;
            nextPurge = std::chrono::steady_clock::now() + options_.purgeEvery;
            // Matches may have come in during the purge; then the idle signal is left to the last
            // write.
            if (waiting_.empty()) {
                idle_.notify_all();
            }
        }
        if (!waiting_.empty()) {
            MatchRecord match = std::move(waiting_.front());
            waiting_.pop_front();
            writing_ = true;
            lock.unlock();
            write(match);
            lock.lock();
            writing_ = false;
            if (waiting_.empty()) {
                idle_.notify_all();
            }
            // Back to the top without waiting, so a due purge gets its turn between two matches
            // even when the queue stays long.
            continue;
        }
        // Looked at only when the queue is empty, which is why the matches left at shutdown are
        // still written.
        if (stopping_) {
            return;
        }
        auto wanted = [this] { return stopping_ || !waiting_.empty(); };
        if (purges) {
            wake_.wait_until(lock, nextPurge, wanted);
        } else {
            wake_.wait(lock, wanted);
        }
    }
}

// The names the phones showed: the player's name in his data, else his account's name.
void MatchLogWriter::nameSeats(MatchRecord& match) {
    // Bots and seats without an account keep the name they came with, and so does a seat for which
    // both lookups give nothing or an empty name.
    for (MatchSeat& seat : match.seats) {
        if (seat.bot || seat.accountId.empty()) {
            continue;
        }
        const auto data = store_.readUserData(seat.accountId, {"PlayerName"});
        if (data && data->count("PlayerName") && !data->at("PlayerName").value.empty()) {
            seat.name = data->at("PlayerName").value;
        } else if (auto name = store_.displayName(seat.accountId); name && !name->empty()) {
            seat.name = *name;
        }
    }
}

void MatchLogWriter::write(MatchRecord& match) {
    // An exception leaving the thread's function would end the whole process, so it stops here. A
    // failed name lookup also counts as failed, and the match is then not stored.
    try {
        nameSeats(match);
        store_.putMatch(match);
        kept_.fetch_add(1, std::memory_order_relaxed);
        log_.info("match_kept", {{"match", match.matchId},
                                 {"room", match.room},
                                 {"events", std::to_string(match.events.size())},
                                 {"decided", match.finished ? "yes" : "no"}});
    } catch (const std::exception& error) {
        failed_.fetch_add(1, std::memory_order_relaxed);
        log_.error("match_log_failed",
                   {{"match", match.matchId}, {"room", match.room}, {"error", error.what()}});
    }
}

void MatchLogWriter::purge() {
    try {
        // kDayMs is 64 bits wide, so the product is too: 30 days are 2,592,000,000 ms, more than a
        // 32-bit int holds.
        const std::size_t removed =
            store_.purgeMatchesEndedBefore(now() - options_.retentionDays * kDayMs);
        purged_.fetch_add(removed, std::memory_order_relaxed);
        log_.info("match_log_purged", {{"removed", std::to_string(removed)},
                                       {"days", std::to_string(options_.retentionDays)}});
    } catch (const std::exception& error) {
        log_.error("match_log_purge_failed", {{"error", error.what()}});
    }
}

}  // namespace ludo::server
