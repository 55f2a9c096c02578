/*
 * Runs settlement calls one after another on a worker thread. post() queues each call as a
 * function, run() takes them out in order and calls the target with the mutex released, and busy_
 * covers the job in hand for drain(). The destructor lets the queue run empty before it joins.
 */
#include "QueuedSettlement.h"

namespace ludo::server {

QueuedSettlement::QueuedSettlement(MatchSettlement& target, std::shared_ptr<void> keepAlive)
    : target_(target), keepAlive_(std::move(keepAlive)), worker_([this] { run(); }) {}

QueuedSettlement::~QueuedSettlement() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    ready_.notify_one();
    worker_.join();
}

void QueuedSettlement::matchStarted(const MatchStake& stake) {
    // The stake is captured by value, since the caller's object may be gone when the job runs.
    post([this, stake] { target_.matchStarted(stake); });
}

void QueuedSettlement::matchFinished(const MatchStake& stake,
                                     const std::vector<std::string>& places) {
    post([this, stake, places] { target_.matchFinished(stake, places); });
}

void QueuedSettlement::drain() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

void QueuedSettlement::post(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    ready_.notify_one();
}

void QueuedSettlement::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        ready_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        // The wait ends with an empty queue only when stopping_ is set.
        if (jobs_.empty()) {
            return;  // stopping, and every booking handed over is done
        }
        auto job = std::move(jobs_.front());
        jobs_.pop_front();
        busy_ = true;
        lock.unlock();
        job();  // the wallet logs its own failures
        lock.lock();
        busy_ = false;
        if (jobs_.empty()) {
            idle_.notify_all();
        }
    }
}

}  // namespace ludo::server
