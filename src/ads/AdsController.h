#pragma once
// The interstitial mediation over three ad networks, in a configurable order, and the rewarded
// video. One instance lives across scenes; screens call loadAd(location) and ShowVideoAd().

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ads/AdLocation.h"
#include "ads/AdNetwork.h"
#include "platform/AliveToken.h"
#include "platform/Component.h"
#include "platform/DeviceServices.h"

namespace ludo {

// The rotation state the networks share: one per phone.
struct AdMediationState {
    int activeNetworks = 3;
    int currentAdIndex = 0;
    int displayAttempts = 0;
    // Position in the display order -> network (nullptr: an emptied slot).
    std::vector<AdNetwork*> orderedNetworks;
};

class AdsController : public platform::Component {
public:
    static constexpr const char* ObjectName = "AdsController";
    static constexpr const char* VideoPlacement = "rewardedVideo";
    static constexpr int NetworksCount = 3;

    // configure sets the scene's settings before Start runs.
    AdsController(platform::App& app, platform::UiObject& object,
                  const std::function<void(AdsController&)>& configure = {});
    ~AdsController() override;

    void Start() override;

    void loadAd(AdLocation location);
    // False when no video is ready (the caller tells the player); done runs once it ends.
    bool ShowVideoAd(
        std::function<void(platform::VideoAdResult, const platform::VideoReward&)> done = {});
    void parseStringAndSortNetworks(const std::string& sequence);

    // --- settings (the scene sets them before Start)
    DisplayType displayType = DisplayType::SEQUENCE;
    std::array<int, NetworksCount> networkOrder{1, 2, 3};
    bool ShowAdOnMenuScene = false;
    bool ShowAdOnGameOver = false;
    bool ShowAdOnLevelFinish = false;
    bool ShowAdOnPause = false;
    bool ShowAdOnFacebookFriends = false;
    bool ShowAdOnGameFinishWindow = false;
    bool ShowAdOnStoreWindow = false;
    bool ShowAdOnGamePropertiesWindow = false;
    bool loadAdInMenuAfterStart = true;
    // Menu starts per shown interstitial: 1 shows at every start, 3 at every third.
    int menuStartsPerAd = 1;
    static constexpr const char* DefaultNetwork1UnitId = "zarnico-sandbox/network1/interstitial";
    static constexpr const char* DefaultNetwork2UnitId = "zarnico-sandbox/network2/interstitial";
    std::string network1UnitId = DefaultNetwork1UnitId;
    std::string network2UnitId = DefaultNetwork2UnitId;
    std::string network3AppId = "zarnico-sandbox-network3";
    std::string network3AppSignature = "zarnico-sandbox-signature";

    // --- counters
    int menuLoadCount = 0;
    int displayCount = 1;

    // --- for the networks
    AdMediationState& mediation() const;
    platform::Ads* ads() const;
    // A network showed: the rotation moves on.
    void advanceRotation();
    void handOver();
    const std::vector<std::unique_ptr<AdNetwork>>& networks() const { return networks_; }

private:
    bool locationSwitch(AdLocation location) const;
    bool passesMenuStartRule();
    void takeReward(const platform::VideoReward& reward);
    std::optional<std::vector<AdNetwork*>> parseOrder(const std::string& sequence,
                                                      int& activeNetworks);

    std::vector<std::unique_ptr<AdNetwork>> networks_;
    platform::AliveToken alive_;
};

}  // namespace ludo
