/*
 * Passes an interstitial request to a service that reports back through callbacks: a shown ad
 * moves the rotation on, a failed one hands the request to the next network.
 */
#include "ads/ServiceInterstitialNetwork.h"

#include "ads/AdsController.h"

namespace ludo {

ServiceInterstitialNetwork::ServiceInterstitialNetwork(AdsController& controller, std::string name,
                                                       std::string appId, std::string appSignature)
    : AdNetwork(controller),
      name_(std::move(name)),
      appId_(std::move(appId)),
      appSignature_(std::move(appSignature)) {}

void ServiceInterstitialNetwork::init() {
    if (platform::Ads* ads = controller().ads()) {
        ads->startService(name_, appId_, appSignature_);
    }
}

void ServiceInterstitialNetwork::loadAd() {
    platform::Ads* ads = controller().ads();
    if (ads == nullptr) {
        // Handing over counts as a try, so the chain still ends in handOver.
        loadNextNetwork();
        return;
    }
    // Unlike the preloading networks, this one has no readiness check beforehand, so the rotation
    // waits for the success callback and the hand-over happens later, from the failure callback.
    ads->showServiceInterstitial(
        name_, kDefaultLocation,
        alive_.guard(controller(), [this] { controller().advanceRotation(); }),
        alive_.guard(controller(), [this](const std::string& error) {
            controller().log("didFailToLoadInterstitial: " + error + " at location " +
                             kDefaultLocation);
            loadNextNetwork();
        }));
}

}  // namespace ludo
