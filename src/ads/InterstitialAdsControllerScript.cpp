/*
 * Keeps one interstitial in a cycle: Start requests it, showInterstitial puts it up if it is
 * ready, and closing it requests the next.
 */
#include "ads/InterstitialAdsControllerScript.h"

#include <string>

#include "platform/App.h"
#include "state/StaticStrings.h"

namespace ludo {

InterstitialAdsControllerScript::InterstitialAdsControllerScript(platform::App& app,
                                                                 platform::UiObject& object)
    : Component(app, object) {}

void InterstitialAdsControllerScript::Start() {
    requestInterstitial();
}

void InterstitialAdsControllerScript::requestInterstitial() {
    platform::Ads* ads = app().services().ads.get();
    if (ads == nullptr) {
        log("Interstitial Failed to load: no ad service on this device");
        return;
    }
    // Returns without waiting for the ad; the outcome arrives in the callback and is just logged.
    // Readiness is asked of the service again in showInterstitial.
    ads->loadInterstitial(Network, std::string(StaticStrings::adMobAndroidID),
                          alive_.guard(*this, [this](bool loaded, const std::string& error) {
                              log(loaded ? std::string("OnAdLoaded event received.")
                                         : "Interstitial Failed to load: " + error);
                          }));
}

void InterstitialAdsControllerScript::showInterstitial() {
    platform::Ads* ads = app().services().ads.get();
    // The same unit id as in requestInterstitial, because the service looks the loaded ad up by
    // it.
    const std::string unit(StaticStrings::adMobAndroidID);
    if (ads == nullptr || !ads->isInterstitialReady(unit)) {
        return;
    }
    log("OnAdOpened event received.");
    // The next request waits for the close, when the shown ad has been used up.
    ads->showInterstitial(unit, alive_.guard(*this, [this] {
        log("OnAdClosed event received.");
        requestInterstitial();
    }));
}

}  // namespace ludo
