#pragma once
// Match fees and prizes booked on a thread of their own, in the order they came: the room
// service hands them over without waiting for the store's commit.

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "server/core/MatchSettlement.h"

namespace ludo::server {

class QueuedSettlement final : public MatchSettlement {
public:
    // `keepAlive` owns whatever `target` lives in.
    QueuedSettlement(MatchSettlement& target, std::shared_ptr<void> keepAlive);
    ~QueuedSettlement() override;
    QueuedSettlement(const QueuedSettlement&) = delete;
    QueuedSettlement& operator=(const QueuedSettlement&) = delete;

    void matchStarted(const MatchStake& stake) override;
    void matchFinished(const MatchStake& stake, const std::vector<std::string>& places) override;
    // Returns once everything handed over before has been booked.
    void drain();

private:
    void post(std::function<void()> job);
    void run();

    MatchSettlement& target_;
    std::shared_ptr<void> keepAlive_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> jobs_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace ludo::server
