#pragma once
// The login scene's start: each login button shows what a new account of its kind receives, and
// the splash (an automatic login follows) or the login canvas comes up by the stored login type.

#include <string_view>

#include "platform/Component.h"

namespace ludo {

class StartScriptController : public platform::Component {
public:
    static constexpr std::string_view ObjectName = "StartScriptController";

    StartScriptController(platform::App& app, platform::UiObject& object);
    void Start() override;

    platform::UiObject& fbLoginCoinText;
    platform::UiObject& guestLoginCoinText;
};

}  // namespace ludo
