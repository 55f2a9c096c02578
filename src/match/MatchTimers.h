#pragma once
// The turn timers of the match: only the current seat's runs.

namespace ludo {

class GameGUIController;

class MatchTimers {
public:
    explicit MatchTimers(GameGUIController& flow) : flow_(flow) {}
    MatchTimers(const MatchTimers&) = delete;
    MatchTimers& operator=(const MatchTimers&) = delete;

    void StartTimer();
    void StopTimers();
    void PauseTimers();
    void restartTimer();

private:
    GameGUIController& flow_;
};

}  // namespace ludo
