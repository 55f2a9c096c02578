#pragma once
// Sharing from the results window: a link share on the social network, rewarded once it is
// complete, and a screenshot through the device's share sheet.

#include "platform/SocialSdk.h"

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

private:
    platform::App& app_;
    GameManager& gm_;
};

}  // namespace ludo
