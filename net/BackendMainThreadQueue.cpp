/*
 * Lets any thread queue work under a mutex and runs it later from the scheduler's frame update;
 * closing drops what still waits.
 */
#include "BackendMainThreadQueue.h"

namespace ludo::platform::net {

void MainThreadQueue::push(std::function<void()> item) {
    std::lock_guard lock(mutex_);
    if (!closed_) {
        items_.push_back(std::move(item));
    }
}

void MainThreadQueue::drain() {
    std::deque<std::function<void()>> ready;
    {
        std::lock_guard lock(mutex_);
        // Swapped out so that items run without the mutex held: an item may push again, and that
        // push waits for the next drain.
        ready.swap(items_);
    }
    for (auto& item : ready) {
        item();
    }
}

void MainThreadQueue::close() {
    std::lock_guard lock(mutex_);
    closed_ = true;
    items_.clear();
}

MainThreadDelivery::MainThreadDelivery(Scheduler& scheduler)
    : scheduler_(scheduler), queue_(std::make_shared<MainThreadQueue>()) {
    scheduler_.addFrameUpdate(this, [queue = queue_](double) { queue->drain(); });
}

MainThreadDelivery::~MainThreadDelivery() {
    scheduler_.removeFrameUpdates(this);
    queue_->close();
}

}  // namespace ludo::platform::net
