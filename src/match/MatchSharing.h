#pragma once
// Sharing from the results window: a link share on the social network, rewarded once it is
// complete, and a screenshot through the device's share sheet.

#include <string_view>

#include "platform/SocialSdk.h"
#include "platform/Texts.h"

namespace ludo::platform {
class App;
}

namespace ludo {

class GameManager;

class MatchSharing {
public:
    explicit MatchSharing(platform::App& app);

    void FacebookShare();
    void ShareCallback(const platform::ShareResult& result);
    void ShareScreenShot();
    // A player signed in otherwise gets the same link through the device's share sheet, unpaid:
    // a share button that does nothing for most players would look broken.
    void ShareButton();
    static constexpr std::string_view kShareSubject = platform::translatable("Core", "Share via");

private:
    platform::App& app_;
    GameManager& gm_;
};

}  // namespace ludo
