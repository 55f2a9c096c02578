#pragma once
// The animated coin counter: a label that follows the player's balance, checked every 0.2 s.

#include <optional>
#include <string>

#include "platform/Component.h"

namespace ludo {

class UpdateCoinsFrameValue : public platform::Component {
public:
    static constexpr double kCheckSeconds = 0.2;

    // The component sits on the label it updates.
    UpdateCoinsFrameValue(platform::App& app, platform::UiObject& object);

    void Start() override;

    // Digits in groups of three separated by a space, at least two digits ("09", "1 000",
    // "15 000"); 0 is "0".
    static std::string FormatCoins(long long coins);

    // The coins last shown; nothing before the first check.
    std::optional<int> currentValue;
    platform::UiObject& text;

private:
    void CheckCoins();
};

}  // namespace ludo
