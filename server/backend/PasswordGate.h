#pragma once
// Password hashes are slow on purpose. A flood of e-mail logins must not hold every HTTP worker
// while the requests that only wait for the disk queue behind them: at most `running` hashes run
// at once and `waiting` more wait for a turn; beyond that a request is turned away at once.

#include <condition_variable>
#include <cstddef>
#include <mutex>

namespace ludo::server {

class PasswordGate {
public:
    PasswordGate(std::size_t running, std::size_t waiting);

    // Holds a turn until destroyed; false when the gate was full and no turn was taken.
    class Turn {
    public:
        explicit Turn(PasswordGate& gate);
        ~Turn();
        Turn(const Turn&) = delete;
        Turn& operator=(const Turn&) = delete;
        explicit operator bool() const { return taken_; }

    private:
        PasswordGate& gate_;
        bool taken_;
    };

    std::size_t waiting() const;

private:
    bool enter();
    void leave();

    const std::size_t maxRunning_;
    const std::size_t maxWaiting_;
    mutable std::mutex mutex_;
    std::condition_variable turnFree_;
    std::size_t running_ = 0;
    std::size_t waiting_ = 0;
};

}  // namespace ludo::server
