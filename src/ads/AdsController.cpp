/*
 * Picks which ad network answers an interstitial request and runs the rewarded video. loadAd
 * filters the request, then calls the network at currentAdIndex; that network either shows and
 * calls advanceRotation, or calls loadNextNetwork, which comes back through handOver to the
 * following slot. The rotation lives in AdMediationState, held by the app, and points at networks
 * this controller owns. Start has to run before loadAd, since it builds the networks and their
 * order.
 */
#include "ads/AdsController.h"

#include <algorithm>
#include <charconv>
#include <sstream>

#include "ads/PreloadedInterstitialNetwork.h"
#include "ads/ServiceInterstitialNetwork.h"
#include "platform/App.h"
#include "state/GameManager.h"
#include "state/LocalPreferences.h"
#include "state/MyPlayerData.h"

namespace ludo {

namespace {

// getline yields no part after a final separator, so one is added by hand: "1;2;" gives "1", "2"
// and "". Empty text gives no parts.
std::vector<std::string> splitAt(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator)) {
        parts.push_back(part);
    }
    if (!text.empty() && text.back() == separator) {
        parts.emplace_back();
    }
    return parts;
}

// The whole text has to be a number: from_chars skips no leading spaces and stops at the first
// foreign character, so " 2", "2x", an empty text and a value too large for int all give nullopt.
std::optional<int> parseInteger(const std::string& text) {
    int value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc{} || ptr != end || text.empty()) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

AdsController::AdsController(platform::App& app, platform::UiObject& object,
                             const std::function<void(AdsController&)>& configure)
    : Component(app, object) {
    if (configure) {
        configure(*this);
    }
}

AdsController::~AdsController() {
    // A duplicate that Start turned away is destroyed as well; the comparison keeps it from
    // clearing the pointer to the registered controller.
    auto& gm = app().state<GameManager>();
    if (gm.adsController == this) {
        gm.adsController = nullptr;
    }
}

AdMediationState& AdsController::mediation() const {
    return app().state<AdMediationState>();
}

platform::Ads* AdsController::ads() const {
    return app().services().ads.get();
}

void AdsController::Start() {
    log("Ads Controller start");
    auto& gm = app().state<GameManager>();
    if (gm.adsController != nullptr && gm.adsController != this) {
        log("A second AdsController was made; it is removed");
        markDestroyed();
        return;
    }
    gm.adsController = this;
    // The position in this list is the network's place in the order string: the first number ranks
    // network1, the second network2, the third network3.
    networks_.clear();
    networks_.push_back(std::make_unique<PreloadedInterstitialNetwork>(
        *this, "network1", network1UnitId, "Admob ad failed to load "));
    networks_.push_back(std::make_unique<PreloadedInterstitialNetwork>(
        *this, "network2", network2UnitId, "Fb Interstitial ad failed to load with error: "));
    networks_.push_back(std::make_unique<ServiceInterstitialNetwork>(
        *this, "network3", network3AppId, network3AppSignature));
    if (ads() == nullptr) {
        log("No ad service on this device: advertisements are off");
    } else {
        for (auto& network : networks_) {
            network->init();
        }
        ads()->loadRewardedVideo(VideoPlacement);
    }
    // A plain order is filled in first because parseStringAndSortNetworks changes nothing when it
    // rejects its input. The slots are raw pointers into networks_, so they must be refilled
    // whenever that list is rebuilt.
    auto& m = mediation();
    m.activeNetworks = NetworksCount;
    m.currentAdIndex = 0;
    m.orderedNetworks.clear();
    for (auto& network : networks_) {
        m.orderedNetworks.push_back(network.get());
    }
    parseStringAndSortNetworks(std::to_string(networkOrder[0]) + ";" +
                               std::to_string(networkOrder[1]) + ";" +
                               std::to_string(networkOrder[2]));
}

// Numbers of 1 or more rank the networks; 0 or less switches one off. Switched-off slots go to
// the end so the rotation, which counts only active slots, reaches every network still on.
std::optional<std::vector<AdNetwork*>> AdsController::parseOrder(const std::string& sequence,
                                                                 int& activeNetworks) {
    const auto parts = splitAt(sequence, ';');
    if (parts.size() != networks_.size()) {
        log("Mediation order '" + sequence + "' names " + std::to_string(parts.size()) +
            " networks, not " + std::to_string(networks_.size()) + ": the order is unchanged");
        return std::nullopt;
    }
    std::vector<std::pair<int, AdNetwork*>> ranked;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const auto number = parseInteger(parts[i]);
        if (!number) {
            app().log().write(platform::LogLevel::Error,
                              "Error parsing configuration file:\n'" + parts[i] +
                                  "' is not an integer; the order is unchanged");
            return std::nullopt;
        }
        if (*number >= 1) {
            ranked.emplace_back(*number, networks_[i].get());
        }
    }
    // The stable sort keeps equal ranks in their networks_ order. For "2;0;1" the ranked pairs are
    // (2, network1) and (1, network3), which gives network3, network1 and an empty slot, with
    // activeNetworks 2.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<AdNetwork*> order;
    for (const auto& [number, network] : ranked) {
        order.push_back(network);
    }
    activeNetworks = static_cast<int>(order.size());
    // The padding keeps one slot per network; the nullptr slots lie at index activeNetworks and
    // above.
    order.resize(networks_.size(), nullptr);
    return order;
}

void AdsController::parseStringAndSortNetworks(const std::string& sequence) {
    log("Parsing mediation networks");
    int active = 0;
    // The count goes into a local first, so a rejected sequence leaves the order, the count and
    // the index as they were.
    auto order = parseOrder(sequence, active);
    if (!order) {
        return;
    }
    auto& m = mediation();
    m.orderedNetworks = std::move(*order);
    m.activeNetworks = active;
    m.currentAdIndex = 0;
}

bool AdsController::locationSwitch(AdLocation location) const {
    switch (location) {
        case AdLocation::GameStart:
            return ShowAdOnMenuScene;
        case AdLocation::GameOver:
            return ShowAdOnGameOver;
        case AdLocation::LevelComplete:
            return ShowAdOnLevelFinish;
        case AdLocation::Pause:
            return ShowAdOnPause;
        case AdLocation::FacebookFriends:
            return ShowAdOnFacebookFriends;
        case AdLocation::GameFinishWindow:
            return ShowAdOnGameFinishWindow;
        case AdLocation::StoreWindow:
            return ShowAdOnStoreWindow;
        case AdLocation::GamePropertiesWindow:
            return ShowAdOnGamePropertiesWindow;
    }
    // Reached when the value is none of the enumerators; no ad is shown for it.
    return false;
}

// Counts each menu start that gets this far, skipped ones included; starts with ShowAdOnMenuScene
// off are not counted, as loadAd returns before. With menuStartsPerAd 3, starts 3, 6 and 9 pass.
// With 1, every start passes, except the first when loadAdInMenuAfterStart is false.
bool AdsController::passesMenuStartRule() {
    ++menuLoadCount;
    if (menuLoadCount == 1 && !loadAdInMenuAfterStart) {
        log("Skip AD on game start");
        return false;
    }
    if (menuStartsPerAd > 1 && menuLoadCount % menuStartsPerAd != 0) {
        log("No AD on menu start " + std::to_string(menuLoadCount));
        return false;
    }
    log("Load AD Game start");
    return true;
}

void AdsController::loadAd(AdLocation location) {
    if (isDestroyed() || !locationSwitch(location)) {
        return;
    }
    if (location == AdLocation::GameStart && !passesMenuStartRule()) {
        return;
    }
    if (LocalPreferences::AdsRemoved(app().preferences())) {
        return;
    }
    auto& m = mediation();
    // The activeNetworks test also protects the slot lookup below: with every network switched
    // off, all slots are nullptr.
    if (ads() == nullptr || m.activeNetworks <= 0) {
        log("No ad network is on: no advertisement");
        return;
    }
    if (ads()->isShowing()) {
        log("An advertisement is on screen already: no second one");
        return;
    }
    ++displayCount;
    // Each request starts its own count of tries; handOver uses it to stop after every active
    // network has had a turn.
    m.displayAttempts = 0;
    // FALLBACK begins each request at the first ranked network, while SEQUENCE goes on from where
    // the last one left the index. An index outside the active slots also returns to 0.
    if (displayType == DisplayType::FALLBACK || m.currentAdIndex >= m.activeNetworks ||
        m.currentAdIndex < 0) {
        m.currentAdIndex = 0;
    }
    m.orderedNetworks[static_cast<std::size_t>(m.currentAdIndex)]->loadAd();
}

// Wraps within the active slots: with 3 active, index 2 goes back to 0. The test avoids a modulo
// by zero when all are off.
void AdsController::advanceRotation() {
    auto& m = mediation();
    if (m.activeNetworks > 0) {
        m.currentAdIndex = (m.currentAdIndex + 1) % m.activeNetworks;
    }
}

// Called by a network that could not show. With 3 active and a start at index 1, the first failure
// moves on to 2 and the second to 0; the third makes displayAttempts 3 and ends the request. Since
// it calls loadAd on the next network, a network must hand over at most once per try.
void AdsController::handOver() {
    auto& m = mediation();
    ++m.displayAttempts;
    if (m.displayAttempts >= m.activeNetworks) {
        log("No ad network had an advertisement ready");
        return;
    }
    // The early return above means activeNetworks is at least 2 here, so the modulo is valid. The
    // loop bound ends the search even if slots are empty.
    for (std::size_t pass = 0; pass < m.orderedNetworks.size(); ++pass) {
        m.currentAdIndex = (m.currentAdIndex + 1) % m.activeNetworks;
        if (AdNetwork* next = m.orderedNetworks[static_cast<std::size_t>(m.currentAdIndex)]) {
            next->loadAd();
            return;
        }
    }
}

// Defined here because AdNetwork.h only forward-declares AdsController.
void AdNetwork::loadNextNetwork() {
    controller_.handOver();
}

bool AdsController::ShowVideoAd(
    std::function<void(platform::VideoAdResult, const platform::VideoReward&)> done) {
    platform::Ads* service = ads();
    if (service == nullptr || !service->isRewardedVideoReady(VideoPlacement)) {
        log("No rewarded video is ready");
        // Asks for a video now so that a later call may find one ready; done is not called on this
        // path.
        if (service != nullptr) {
            service->loadRewardedVideo(VideoPlacement);
        }
        return false;
    }
    service->showRewardedVideo(
        VideoPlacement,
        alive_.guard(*this, [this, done = std::move(done)](platform::VideoAdResult result,
                                                           const platform::VideoReward& reward) {
            switch (result) {
                case platform::VideoAdResult::Failed:
                    app().log().write(platform::LogLevel::Error, "Video failed to show.");
                    break;
                case platform::VideoAdResult::Skipped:
                    app().log().write(platform::LogLevel::Warning, "Video was skipped.");
                    break;
                case platform::VideoAdResult::Finished:
                    takeReward(reward);
                    break;
            }
            // The next video is requested after every result, failed and skipped ones included,
            // and before done runs.
            if (ads() != nullptr) {
                ads()->loadRewardedVideo(VideoPlacement);
            }
            // Runs after takeReward, so the caller already sees the credited balance in the local
            // player data.
            if (done) {
                done(result, reward);
            }
        }));
    return true;
}

// The backend wrote the coins itself; the local copy follows so the next coin write of this
// phone starts from the credited balance.
void AdsController::takeReward(const platform::VideoReward& reward) {
    if (!reward.credited || !reward.balance) {
        log("Video finished; nothing credited" +
            (reward.refusal.empty() ? std::string{} : ": " + reward.refusal));
        return;
    }
    log("Video finished: " + std::to_string(reward.coins) + " coins credited");
    MyPlayerData* data = app().state<GameManager>().myPlayerData.get();
    // The balance replaces the stored text rather than being added to it: with 100 coins credited
    // and a balance of 1500, "1500" is stored. Nothing is stored while the player data is not
    // loaded.
    if (data != nullptr && data->data) {
        (*data->data)[std::string(MyPlayerData::CoinsKey)].value = std::to_string(*reward.balance);
    }
}

}  // namespace ludo
