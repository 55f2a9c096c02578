#pragma once
// A seat's turn timer: a radial fill that empties in GameManager::playerTime seconds, warns once
// a turn when less than a quarter is left, and on the local player's own seat hands the turn on
// when it runs out. It counts down only while its object is shown and it is not paused.

#include <string>
#include <vector>

#include "platform/Component.h"

namespace ludo {

class GameManager;
namespace board {
class ITurnFlow;
}

class UpdatePlayerTimer : public platform::Component {
public:
    // With `ownFrameUpdate` false the timer counts only when its Update is called (the board
    // drives all its timers from one frame update).
    UpdatePlayerTimer(platform::App& app, platform::UiObject& object, bool isMine,
                      bool ownFrameUpdate = true);
    ~UpdatePlayerTimer() override;

    void setTurnFlow(board::ITurnFlow* turnFlow) { GUIController = turnFlow; }

    void Pause();
    void restartTimer();
    // One frame of the countdown (the scheduler calls it every frame).
    void Update(double deltaSeconds);

    float playerTime = 0;
    platform::UiObject* timer = nullptr;
    bool timeSoundsStarted = false;
    std::vector<std::string> audioSources{"timerWarning"};
    board::ITurnFlow* GUIController = nullptr;
    bool myTimer = false;
    bool paused = false;
    // The warning sound is playing; whatever ends the warning stops it.
    bool warningSounding = false;

private:
    void onShown();
    void onHidden();
    void stopWarning();

    GameManager& gm_;
    bool shown_ = false;
};

}  // namespace ludo
