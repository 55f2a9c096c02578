/*
 * Runs the countdown by polling: Update notices when the object becomes shown or hidden, calls
 * onShown or onHidden once for that change, and then lowers the fill. The fill is the only record
 * of the time left, so setting it back to 1 gives the seat its full time again. On expiry the
 * timer sets stopTimer in GameManager, and a local seat's timer also ends the turn through
 * GUIController.
 */
#include "board/UpdatePlayerTimer.h"

#include <algorithm>

#include "board/ITurnFlow.h"
#include "platform/App.h"
#include "rules/Pawns.h"
#include "state/GameManager.h"

namespace ludo {

UpdatePlayerTimer::UpdatePlayerTimer(platform::App& app, platform::UiObject& object, bool isMine,
                                     bool ownFrameUpdate)
    : Component(app, object), myTimer(isMine), gm_(app.state<GameManager>()) {
    if (ownFrameUpdate) {
        // An owner that calls Update itself has to pass false, or each frame would be counted
        // twice.
        scheduler().addFrameUpdate(this, [this](double delta) { Update(delta); });
    }
}

UpdatePlayerTimer::~UpdatePlayerTimer() = default;

void UpdatePlayerTimer::Pause() {
    paused = true;
    stopWarning();
}

void UpdatePlayerTimer::restartTimer() {
    paused = false;
    if (timer != nullptr) {
        timer->setFill(1.0F);
    }
}

void UpdatePlayerTimer::stopWarning() {
    if (warningSounding && !audioSources.empty()) {
        engine().stopSound(audioSources.front());
    }
    warningSounding = false;
}

void UpdatePlayerTimer::onShown() {
    // The fill object is looked up at the first showing; one assigned earlier is kept.
    if (timer == nullptr) {
        timer = &wire("timer");
    }
}

void UpdatePlayerTimer::onHidden() {
    if (timer != nullptr) {
        timer->setFill(1.0F);
    }
    paused = false;
    stopWarning();
    // The warning belongs to one turn: the next turn of this seat warns again.
    timeSoundsStarted = false;
}

void UpdatePlayerTimer::Update(double deltaSeconds) {
    const bool shown = object().activeInHierarchy();
    // This runs before the early return below, so hiding a paused timer still refills it and lifts
    // the pause.
    if (shown != shown_) {
        shown_ = shown;
        if (shown) {
            onShown();
        } else {
            onHidden();
        }
    }
    if (!shown || paused || timer == nullptr) {
        return;
    }
    // Read again on each counted frame, so a changed turn length applies to a countdown already
    // under way.
    playerTime = gm_.playerTime;
    timer->setFill(rules::timerFillAfter(timer->fill(), deltaSeconds, playerTime));
    if (rules::timerWarns(timer->fill()) && !timeSoundsStarted) {
        if (!audioSources.empty()) {
            engine().playSound(audioSources.front());
            warningSounding = true;
        }
        // Set even without a sound, so the warning step is taken once either way.
        timeSoundsStarted = true;
    }
    if (rules::timerExpired(timer->fill())) {
        log("TIME 0");
        stopWarning();
        gm_.stopTimer = true;
        if (myTimer) {
            log("Timer call finish turn");
            if (GUIController != nullptr) {
                GUIController->SendFinishTurn();
            }
        }
    }
}

}  // namespace ludo
