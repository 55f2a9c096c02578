#pragma once
// A network that preloads one interstitial and shows it when asked (networks 1 and 2).

#include <memory>
#include <string>

#include "ads/AdNetwork.h"
#include "platform/AliveToken.h"

namespace ludo {

class PreloadedInterstitialNetwork final : public AdNetwork {
public:
    // failureLog: the network's own text before the failure reason.
    PreloadedInterstitialNetwork(AdsController& controller, std::string name, std::string unitId,
                                 std::string failureLog);

    void init() override;
    void loadAd() override;
    void destroyAd() override;
    const std::string& name() const override { return name_; }

private:
    void requestInterstitial();

    std::string name_;
    std::string unitId_;
    std::string failureLog_;
    std::unique_ptr<platform::AliveToken> alive_;
};

}  // namespace ludo
