#pragma once
// The Ads service over ludo-server's ad sandbox (/ads/v1/): fills and house advertisements
// come from the server; they show on the overlay objects "AdsOverlay/..." that every engine
// provides (QML items in the window, in-memory objects on a headless phone). A rewarded video
// plays for the seconds the server gives; the server confirms it with a receipt that the
// backend credits. Closing the video before its end is a skip and credits nothing.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "BackendMainThreadQueue.h"
#include "BackendTransport.h"
#include "platform/DeviceServices.h"
#include "platform/Engine.h"

namespace ludo::platform::net {

class AdsSandboxClient final : public Ads {
public:
    // Seconds before an interstitial may be closed.
    static constexpr double kCloseDelaySeconds = 3;

    AdsSandboxClient(Engine& engine, std::unique_ptr<HttpTransport> transport,
                     std::function<std::string()> sessionTicket, std::string baseUrl);
    ~AdsSandboxClient() override;

    void loadInterstitial(const std::string& network, const std::string& unitId,
                          Loaded done) override;
    bool isInterstitialReady(const std::string& unitId) const override;
    void showInterstitial(const std::string& unitId, Closed closed) override;
    void startService(const std::string& network, const std::string& appId,
                      const std::string& signature) override;
    void showServiceInterstitial(const std::string& network, const std::string& location,
                                 Closed closed, Failed failed) override;
    void loadRewardedVideo(const std::string& placement) override;
    bool isRewardedVideoReady(const std::string& placement) const override;
    void showRewardedVideo(const std::string& placement,
                           std::function<void(VideoAdResult, const VideoReward&)> done) override;
    bool isShowing() const override { return showing_ != Showing::Nothing; }

private:
    enum class Showing { Nothing, Interstitial, Video };
    using Reply = std::function<void(int status, const nlohmann::json& body)>;

    void post(const std::string& route, const nlohmann::json& body, Reply reply);
    void later(std::function<void()> fn);
    UiObject* overlay(const std::string& path);
    void wireControls();
    void fillCard(const std::string& panel, const nlohmann::json& ad);
    void presentInterstitial(const nlohmann::json& ad, Closed closed);
    void closeInterstitial();
    void presentVideo(const std::string& sessionId, double seconds, const nlohmann::json& ad);
    void tickVideo();
    void closeVideo();
    void finishVideo();
    void endVideo(VideoAdResult result, const VideoReward& reward);
    void hideOverlay();
    void setVideoReady(bool ready);

    Engine& engine_;
    std::unique_ptr<HttpTransport> transport_;
    MainThreadDelivery delivery_;
    std::function<std::string()> sessionTicket_;
    std::string baseUrl_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

    std::map<std::string, nlohmann::json> readyAds_;  // unit -> ad
    std::set<std::string> startedServices_;
    bool videoReady_ = false;
    bool videoLoading_ = false;
    bool wired_ = false;

    Showing showing_ = Showing::Nothing;
    Closed interstitialClosed_;
    std::string videoSession_;
    double videoSecondsLeft_ = 0;
    bool videoConfirming_ = false;
    std::function<void(VideoAdResult, const VideoReward&)> videoDone_;
};

}  // namespace ludo::platform::net
