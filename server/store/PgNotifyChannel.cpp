/*
 * Carries payloads between threads of this process and a PostgreSQL notification channel. publish
 * only queues under the mutex and rings an eventfd; the channel's thread drains the queue, sends,
 * collects what arrived and sleeps in poll until the socket, the eventfd or the next tick wakes
 * it. The callbacks run on that thread with the mutex free, so they may call publish, but a slow
 * one holds up all traffic. The constructor returns once the first LISTEN has succeeded.
 */
#include "PgNotifyChannel.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <stdexcept>

#include "PgConnection.h"

namespace ludo::server {

// Lets publish() and the destructor interrupt the thread's wait on the database socket.
class PgNotifyChannel::Wakeup {
public:
    // Non-blocking, so that clear returns at once when nobody has rung.
    Wakeup() : fd_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
        if (fd_ < 0) {
            throw std::runtime_error("eventfd failed");
        }
    }
    ~Wakeup() { ::close(fd_); }
    Wakeup(const Wakeup&) = delete;
    Wakeup& operator=(const Wakeup&) = delete;

    int fd() const { return fd_; }
    // Rings add up in the eventfd's counter and one clear resets it, so several publishes before a
    // wakeup cost one pass of the loop.
    void ring() {
        const std::uint64_t one = 1;
        [[maybe_unused]] auto written = ::write(fd_, &one, sizeof one);
    }
    void clear() {
        std::uint64_t count = 0;
        [[maybe_unused]] auto read = ::read(fd_, &count, sizeof count);
    }

private:
    int fd_;
};

namespace {

bool plainIdentifier(const std::string& name) {
    return !name.empty() && name.size() <= 63 &&
           std::isdigit(static_cast<unsigned char>(name.front())) == 0 &&
           std::all_of(name.begin(), name.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
           });
}

}  // namespace

PgNotifyChannel::PgNotifyChannel(PgNotifyOptions options)
    : options_(std::move(options)), wakeup_(std::make_unique<Wakeup>()) {
    // LISTEN takes no parameter, so the name is checked before it becomes part of the SQL.
    if (!plainIdentifier(options_.channel)) {
        throw std::invalid_argument("a notification channel is a lower-case identifier");
    }
    // Started in the body, once the options and the wakeup it uses exist.
    thread_ = std::thread([this] { run(); });
    std::unique_lock lock(mutex_);
    listening_.wait(lock, [this] { return firstListenDone_; });
    if (!firstListenError_.empty()) {
        const std::string error = firstListenError_;
        lock.unlock();
        // The destructor will not run after this throw, and destroying a joinable std::thread
        // would terminate the process.
        thread_.join();
        throw PgError(error, "");
    }
}

PgNotifyChannel::~PgNotifyChannel() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    // The flag is set before the ring, so the woken thread is sure to see it.
    wakeup_->ring();
    if (thread_.joinable()) {
        thread_.join();
    }
}

// True means queued, not delivered: a payload is lost if the connection breaks before it goes out.
bool PgNotifyChannel::publish(std::string payload) {
    if (payload.size() > kMaxPayloadBytes) {
        return false;
    }
    {
        std::lock_guard lock(mutex_);
        if (queue_.size() >= options_.maxQueued) {
            return false;
        }
        queue_.push_back(std::move(payload));
    }
    wakeup_->ring();
    return true;
}

void PgNotifyChannel::run() {
    using Clock = std::chrono::steady_clock;
    const auto tickEvery = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(options_.tickSeconds));
    auto problem = [this](const std::string& text) {
        if (options_.onProblem) {
            options_.onProblem(text);
        }
    };
    std::unique_ptr<PgConnection> db;
    auto nextTick = Clock::now() + tickEvery;
    bool stopping = false;
    while (!stopping) {
        {
            std::lock_guard lock(mutex_);
            stopping = stopping_;
        }
        // Without a connection there is nothing to send the queue on, so stopping does not wait
        // for the database to return.
        if (stopping && !db) {
            return;
        }
        if (!db) {
            try {
                db = std::make_unique<PgConnection>(options_.url);
                db->exec("LISTEN " + options_.channel);
            } catch (const PgError& error) {
                db.reset();
                std::unique_lock lock(mutex_);
                // Only the first failure ends the thread and reaches the constructor's caller;
                // later ones are reported and retried after at most a second, sooner if the
                // eventfd rings.
                if (!firstListenDone_) {
                    firstListenDone_ = true;
                    firstListenError_ = error.what();
                    listening_.notify_all();
                    return;
                }
                lock.unlock();
                problem(std::string("cannot listen again, retrying: ") + error.what());
                pollfd wait{wakeup_->fd(), POLLIN, 0};
                ::poll(&wait, 1, 1000);
                wakeup_->clear();
                continue;
            }
            {
                std::lock_guard lock(mutex_);
                firstListenDone_ = true;
                listening_.notify_all();
            }
            if (options_.onConnected) {
                options_.onConnected();
            }
        }

        std::deque<std::string> outgoing;
        {
            std::lock_guard lock(mutex_);
            // Swapping keeps the lock short, so publish never waits for the queries below.
            outgoing.swap(queue_);
        }
        try {
            for (const std::string& payload : outgoing) {
                db->query("SELECT pg_notify($1, $2)", {options_.channel, payload});
            }
            // Collected after sending because libpq may already have read notifications along with
            // the query replies; poll would not report those, and they would sit until other
            // traffic came.
            std::vector<std::string> arrived = db->takeNotifications(options_.channel);
            for (const std::string& payload : arrived) {
                if (options_.onPayload) {
                    options_.onPayload(payload);
                }
            }
        } catch (const PgError& error) {
            // What was queued is lost with the connection: presence is re-announced on reconnect.
            problem(std::string("notification channel broke: ") + error.what());
            db.reset();
            continue;
        }
        if (stopping) {
            return;  // what was queued before the stop went out above
        }

        if (Clock::now() >= nextTick) {
            nextTick = Clock::now() + tickEvery;
            if (options_.onTick) {
                options_.onTick();
            }
        }
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::max(Clock::duration::zero(), nextTick - Clock::now()));
        // The cast to milliseconds rounds down, so one is added: with 0.4 ms left the wait is 1 ms
        // rather than a busy loop of zero waits.
        pollfd waits[2] = {{db->socket(), POLLIN, 0}, {wakeup_->fd(), POLLIN, 0}};
        ::poll(waits, 2, static_cast<int>(wait.count()) + 1);
        wakeup_->clear();
    }
}

}  // namespace ludo::server
