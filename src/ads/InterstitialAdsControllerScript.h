#pragma once
// The simple interstitial: one network, one unit, preloaded again after every close.

#include "platform/AliveToken.h"
#include "platform/Component.h"

namespace ludo {

class InterstitialAdsControllerScript : public platform::Component {
public:
    static constexpr const char* ObjectName = "InterstitialAdsControllerScript";
    static constexpr const char* Network = "network1";

    InterstitialAdsControllerScript(platform::App& app, platform::UiObject& object);

    void Start() override;
    void showInterstitial();

private:
    void requestInterstitial();

    platform::AliveToken alive_;
};

}  // namespace ludo
