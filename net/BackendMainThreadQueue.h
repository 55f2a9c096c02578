#pragma once
// Hands work from network threads to the App's main thread: pushed from anywhere, run by a
// per-frame update of the scheduler, one item at a time, never inside the call that pushed it.

#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/Scheduler.h"

namespace ludo::platform::net {

class MainThreadQueue {
public:
    // Safe from any thread; items pushed after close() are dropped.
    void push(std::function<void()> item);
    // Main thread: runs what was pushed before this call.
    void drain();
    void close();

private:
    std::mutex mutex_;
    std::deque<std::function<void()>> items_;
    bool closed_ = false;
};

// Owns a queue and the frame update that drains it.
class MainThreadDelivery {
public:
    explicit MainThreadDelivery(Scheduler& scheduler);
    ~MainThreadDelivery();
    MainThreadDelivery(const MainThreadDelivery&) = delete;
    MainThreadDelivery& operator=(const MainThreadDelivery&) = delete;

    // Network threads keep this shared queue, so a late answer after shutdown is harmless.
    const std::shared_ptr<MainThreadQueue>& queue() const { return queue_; }

private:
    Scheduler& scheduler_;
    std::shared_ptr<MainThreadQueue> queue_;
};

}  // namespace ludo::platform::net
