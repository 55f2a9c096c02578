/*
 * Holds one preloaded interstitial for the mediation: a ready one is shown and the rotation moves
 * on, otherwise a new load starts and the request goes to the next network.
 */
#include "ads/PreloadedInterstitialNetwork.h"

#include "ads/AdsController.h"

namespace ludo {

PreloadedInterstitialNetwork::PreloadedInterstitialNetwork(AdsController& controller,
                                                           std::string name, std::string unitId,
                                                           std::string failureLog)
    : AdNetwork(controller),
      name_(std::move(name)),
      unitId_(std::move(unitId)),
      failureLog_(std::move(failureLog)),
      alive_(std::make_unique<platform::AliveToken>()) {}

void PreloadedInterstitialNetwork::init() {
    requestInterstitial();
}

void PreloadedInterstitialNetwork::requestInterstitial() {
    platform::Ads* ads = controller().ads();
    if (ads == nullptr) {
        return;
    }
    // A failed load is logged without a hand-over, because a preload is not part of a display
    // request.
    ads->loadInterstitial(
        name_, unitId_, alive_->guard(controller(), [this](bool loaded, const std::string& error) {
            if (!loaded) {
                controller().log(failureLog_ + error);
            }
        }));
}

void PreloadedInterstitialNetwork::loadAd() {
    platform::Ads* ads = controller().ads();
    if (ads != nullptr && ads->isInterstitialReady(unitId_)) {
        // The rotation moves before the ad goes up, so the next request already begins at another
        // network when several are active.
        controller().advanceRotation();
        // A closed interstitial makes room for the next one.
        ads->showInterstitial(unitId_,
                              alive_->guard(controller(), [this] { requestInterstitial(); }));
        return;
    }
    // The load started here serves a later request; the present one does not wait for it.
    requestInterstitial();
    loadNextNetwork();
}

// Answers still on their way are for an ad nobody wants any more.
void PreloadedInterstitialNetwork::destroyAd() {
    // A fresh token rather than an empty pointer, since later loads and shows call guard through
    // alive_.
    alive_ = std::make_unique<platform::AliveToken>();
}

}  // namespace ludo
