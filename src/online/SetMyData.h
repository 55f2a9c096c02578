#pragma once
// The matchmaking screen's player object: every road into matchmaking opens the screen through
// MatchPlayer().

#include "platform/Component.h"

namespace ludo {

class ControlAvatars;

class SetMyData : public platform::Component {
public:
    SetMyData(platform::App& app, platform::UiObject& object, ControlAvatars& screen);
    ~SetMyData() override;

    void MatchPlayer();
    void setBackButton(bool active);

    platform::UiObject& avatar;
    ControlAvatars& controlAvatars;
    platform::UiObject& backButton;
};

}  // namespace ludo
