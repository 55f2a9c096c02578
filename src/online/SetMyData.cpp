/*
 * Shows the local player's picture on the matchmaking screen, resets the screen's ControlAvatars
 * for each new search and switches the back button.
 */
#include "online/SetMyData.h"

#include "online/ControlAvatars.h"
#include "platform/App.h"
#include "state/GameManager.h"

namespace ludo {

SetMyData::SetMyData(platform::App& app, platform::UiObject& object, ControlAvatars& screen)
    : Component(app, object),
      avatar(wire("avatar")),
      controlAvatars(screen),
      backButton(wireAbsolute("InitMenuScript/backButtonMatchPlayers")) {}

SetMyData::~SetMyData() = default;

void SetMyData::MatchPlayer() {
    const auto& gm = app().state<GameManager>();
    // An empty avatarMy sets no picture; the reset below still runs.
    if (!gm.avatarMy.empty()) {
        avatar.setPicture(gm.avatarMy);
    }
    controlAvatars.reset();
}

void SetMyData::setBackButton(bool active) {
    backButton.setActive(active);
}

}  // namespace ludo
