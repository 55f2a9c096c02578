/*
 * Stands in for the platform's ad service with plain containers and stored callbacks. Unit loads
 * and service interstitials queue closures in pending, which deliver() runs, while showing a
 * loaded unit takes effect at once. An open ad stays open until the test calls close(), or
 * videoDone for a video, and onScreen is shared by all three kinds.
 */
#pragma once
// An Ads service whose fill the test decides, recording which network showed. Answers wait for
// the test to deliver them, as a real service answers later.

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/DeviceServices.h"

namespace ludo::test {

struct ScriptedAds final : platform::Ads {
    // Units (and service networks) that have an ad whenever asked.
    std::set<std::string> filled;
    std::set<std::string> ready;     // preloaded units
    std::vector<std::string> shown;  // network or unit names, in the order they showed
    std::vector<std::string> loadRequests;
    std::vector<std::function<void()>> pending;
    // Filled in by loadInterstitial; showing a unit that was never requested would record an empty
    // name.
    std::map<std::string, std::string> networkOfUnit;
    bool videoReady = true;
    int videoLoads = 0;
    bool onScreen = false;
    std::function<void()> closeShown;
    std::function<void(platform::VideoAdResult, const platform::VideoReward&)> videoDone;

    void loadInterstitial(const std::string& network, const std::string& unitId,
                          Loaded done) override {
        networkOfUnit[unitId] = network;
        loadRequests.push_back(unitId);
        pending.push_back([this, unitId, done] {
            // Fill is looked up at delivery, so a test can still change filled after the request
            // was made.
            const bool fill = filled.count(unitId) != 0;
            if (fill) {
                // Marked ready before done runs, so a callback that checks readiness sees the ad.
                ready.insert(unitId);
            }
            done(fill, fill ? "" : "no fill");
        });
    }
    bool isInterstitialReady(const std::string& unitId) const override {
        return ready.count(unitId) != 0;
    }
    void showInterstitial(const std::string& unitId, Closed closed) override {
        // One load serves one show. Readiness is not checked here, so that is left to the caller.
        ready.erase(unitId);
        shown.push_back(networkOfUnit[unitId]);
        onScreen = true;
        closeShown = [this, closed] {
            // Cleared before the callback, which may ask whether an ad is showing.
            onScreen = false;
            closed();
        };
    }
    void startService(const std::string&, const std::string&, const std::string&) override {}
    void showServiceInterstitial(const std::string& network, const std::string& location,
                                 Closed closed, Failed failed) override {
        // There is no preload on this path: the ad shows, or fails, only once deliver() runs.
        pending.push_back([this, network, location, closed, failed] {
            if (filled.count(network) == 0) {
                failed("no fill");
                return;
            }
            shown.push_back(network);
            onScreen = true;
            closeShown = [this, closed] {
                onScreen = false;
                closed();
            };
        });
    }
    void loadRewardedVideo(const std::string&) override { ++videoLoads; }
    bool isRewardedVideoReady(const std::string& placement) const override {
        // Any other placement counts as not ready, whatever videoReady says.
        return videoReady && placement == "rewardedVideo";
    }
    void showRewardedVideo(
        const std::string&,
        std::function<void(platform::VideoAdResult, const platform::VideoReward&)> done) override {
        onScreen = true;
        videoDone = [this, done](platform::VideoAdResult r, const platform::VideoReward& w) {
            onScreen = false;
            done(r, w);
        };
    }
    bool isShowing() const override { return onScreen; }

    // Delivers every answer due, including those the answers themselves cause.
    void deliver() {
        while (!pending.empty()) {
            // Answers may queue more answers, so the batch is moved out first; growing the vector
            // during the loop would invalidate it. The outer loop picks up the new ones.
            auto batch = std::move(pending);
            pending.clear();
            for (auto& answer : batch) {
                answer();
            }
        }
    }
    void close() {
        if (closeShown) {
            // Emptied before the call, so a second close() does nothing and an ad opened by the
            // callback keeps its own closer.
            auto fn = std::move(closeShown);
            closeShown = nullptr;
            fn();
            deliver();
        }
    }
};

}  // namespace ludo::test
