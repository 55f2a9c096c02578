#pragma once
// A network whose service loads and shows in one step at its default location (network 3).

#include <string>

#include "ads/AdNetwork.h"
#include "platform/AliveToken.h"

namespace ludo {

class ServiceInterstitialNetwork final : public AdNetwork {
public:
    static constexpr const char* kDefaultLocation = "Default";

    ServiceInterstitialNetwork(AdsController& controller, std::string name, std::string appId,
                               std::string appSignature);

    void init() override;
    void loadAd() override;
    void destroyAd() override {}
    const std::string& name() const override { return name_; }

private:
    std::string name_;
    std::string appId_;
    std::string appSignature_;
    platform::AliveToken alive_;
};

}  // namespace ludo
