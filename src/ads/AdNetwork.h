#pragma once
// One interstitial network of the mediation. A network that cannot show hands the request on
// with loadNextNetwork(); one that showed moves the rotation on.

#include <string>

namespace ludo {

class AdsController;

class AdNetwork {
public:
    explicit AdNetwork(AdsController& controller) : controller_(controller) {}
    virtual ~AdNetwork() = default;
    AdNetwork(const AdNetwork&) = delete;
    AdNetwork& operator=(const AdNetwork&) = delete;

    virtual void init() = 0;
    virtual void loadAd() = 0;
    virtual void destroyAd() = 0;
    // "network1" to "network3": the name the ad service knows it by.
    virtual const std::string& name() const = 0;

    void loadNextNetwork();

protected:
    AdsController& controller() const { return controller_; }

private:
    AdsController& controller_;
};

}  // namespace ludo
