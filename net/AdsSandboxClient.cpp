/*
 * Shows interstitials and rewarded videos in one shared overlay, fetching what it needs as JSON
 * from the routes under /ads/v1. A reply goes from the transport to a delivery queue and reaches
 * its handler only if the client still exists. An interstitial is kept by unit or fetched on
 * demand, then shown until closed; a video goes through start, countdown, complete and claim, and
 * ends in endVideo. Both share showing_, which keeps a second ad from starting, and both need
 * wireControls to have found the overlay first.
 */
#include "AdsSandboxClient.h"

#include <cmath>

namespace ludo::platform::net {

using nlohmann::json;

namespace {

constexpr const char* kRoot = "AdsOverlay";
constexpr const char* kInterstitial = "AdsOverlay/interstitial";
constexpr const char* kVideo = "AdsOverlay/video";
// Shown while a rewarded video is ready: a badge for screens, a signal for phone scripts.
constexpr const char* kVideoReady = "AdsVideoReady";
// This and the next are the keys under which timers are scheduled, so that each can be cancelled
// without touching the other.
constexpr const char* kTick = "adsVideoTick";
constexpr const char* kCloseShows = "adsCloseShows";
// A quarter has an exact binary form, so taking it away repeatedly adds no rounding error of its
// own. A 6 second video takes 24 ticks.
constexpr double kTickSeconds = 0.25;

// Status 0 stands for a call that got no HTTP answer at all. Otherwise the service's own message
// is used if the body has one, else the number, as in "error 503".
std::string errorText(int status, const json& body) {
    if (status == 0) {
        return "the ad service cannot be reached";
    }
    if (body.is_object() && body.contains("error") && body["error"].is_object()) {
        return body["error"].value("message", std::string("error ") + std::to_string(status));
    }
    return "error " + std::to_string(status);
}

// Empty when the body has no error object, so a comparison with a known name just fails.
std::string errorName(const json& body) {
    if (body.is_object() && body.contains("error") && body["error"].is_object()) {
        return body["error"].value("name", std::string{});
    }
    return {};
}

}  // namespace

AdsSandboxClient::AdsSandboxClient(Engine& engine, std::unique_ptr<HttpTransport> transport,
                                   std::function<std::string()> sessionTicket, std::string baseUrl)
    : engine_(engine),
      transport_(std::move(transport)),
      delivery_(engine.scheduler()),
      sessionTicket_(std::move(sessionTicket)),
      baseUrl_(std::move(baseUrl)) {}

AdsSandboxClient::~AdsSandboxClient() {
    // The timers capture this, so they must not fire after the client is gone. Replies still on
    // their way are stopped by the alive check in post.
    engine_.scheduler().cancelAll(this);
}

void AdsSandboxClient::post(const std::string& route, const json& body, Reply reply) {
    HttpCall call;
    call.target = "/ads/v1/" + route;
    call.body = body.dump();
    if (sessionTicket_) {
        // Asked for at each call, so a ticket that changes is picked up by the next request.
        // Without one the header is left out.
        if (std::string ticket = sessionTicket_(); !ticket.empty()) {
            call.headers.emplace_back("X-Session-Ticket", std::move(ticket));
        }
    }
    // The transport may answer after this object has been destroyed, so its callback holds the
    // queue and a weak pointer and never touches this.
    auto queue = delivery_.queue();
    std::weak_ptr<bool> alive = alive_;
    transport_->send(std::move(call), [queue, alive, reply = std::move(reply)](HttpResult result) {
        queue->push([alive, reply, result = std::move(result)] {
            // Checked when the queued job runs, not when the answer arrives, since the client may
            // go away in between. The replies capture a bare this and depend on it.
            if (alive.expired()) {
                return;
            }
            json parsed = json::parse(result.body, nullptr, false);
            // A body that is not JSON, such as an empty one, becomes an empty object, so handlers
            // can look up fields and get their defaults.
            if (parsed.is_discarded()) {
                parsed = json::object();
            }
            reply(result.status, parsed);
        });
    });
}

// Runs a callback from the queue instead of inside the caller's own call, so a show that fails at
// once still reports back afterwards. The functions passed here hold only the caller's callback,
// so they need no alive check.
void AdsSandboxClient::later(std::function<void()> fn) {
    delivery_.queue()->push(std::move(fn));
}

// For objects that ought to be there: a missing one is logged. Where absence is acceptable the
// code calls engine_.find directly.
UiObject* AdsSandboxClient::overlay(const std::string& path) {
    UiObject* object = engine_.find(path);
    if (object == nullptr) {
        engine_.log().write(LogLevel::Error, "Ad overlay object missing: " + path);
    }
    return object;
}

void AdsSandboxClient::wireControls() {
    // Called before each load and each show. It does its work once; until the required objects are
    // found, a call leaves wired_ false and the next one tries again, so listeners are not added
    // twice.
    if (wired_) {
        return;
    }
    UiObject* root = overlay(kRoot);
    UiObject* closeInterstitialButton = overlay(std::string(kInterstitial) + "/closeInterstitial");
    UiObject* closeVideoButton = overlay(std::string(kVideo) + "/closeVideo");
    if (root == nullptr || closeInterstitialButton == nullptr || closeVideoButton == nullptr) {
        return;
    }
    engine_.keepAcrossScenes(*root);
    if (UiObject* ready = overlay(kVideoReady)) {
        engine_.keepAcrossScenes(*ready);
        // The marker may turn up after readiness was last changed, so it is given the current
        // state here.
        ready->setActive(videoReady_);
    }
    closeInterstitialButton->addClickListener([this] { closeInterstitial(); });
    closeVideoButton->addClickListener([this] { closeVideo(); });
    wired_ = true;
    hideOverlay();
}

void AdsSandboxClient::setVideoReady(bool ready) {
    videoReady_ = ready;
    if (UiObject* marker = engine_.find(kVideoReady)) {
        marker->setActive(ready);
    }
}

void AdsSandboxClient::fillCard(const std::string& panel, const json& ad) {
    if (UiObject* headline = overlay(panel + "/headline")) {
        headline->setText(ad.value("headline", std::string{}));
    }
    if (UiObject* body = overlay(panel + "/body")) {
        body->setText(ad.value("body", std::string{}));
    }
    const std::string picture = ad.value("picture", std::string{});
    // An ad without a picture gives an empty string and also stops here, keeping its texts.
    if (picture.rfind("/ads/v1/creative/", 0) != 0) {
        return;  // only our own server's pictures
    }
    std::weak_ptr<bool> alive = alive_;
    engine_.downloadPicture(baseUrl_ + picture,
                            [this, alive, panel](std::optional<Picture> got, std::string error) {
                                if (alive.expired()) {
                                    return;
                                }
                                if (!got) {
                                    engine_.log().write("Ad picture not loaded: " + error);
                                    return;
                                }
                                // Looked up again on arrival, as the download can take a while and
                                // no pointer is held meanwhile.
                                if (UiObject* image = overlay(panel + "/picture")) {
                                    image->setPicture(*got);
                                }
                            });
}

// Resets what is visible and showing_, but leaves timers and stored callbacks alone; the callers
// deal with those.
void AdsSandboxClient::hideOverlay() {
    for (const char* path : {kInterstitial, kVideo, kRoot}) {
        if (UiObject* object = engine_.find(path)) {
            object->setActive(false);
        }
    }
    showing_ = Showing::Nothing;
}

// --- interstitials

void AdsSandboxClient::loadInterstitial(const std::string& network, const std::string& unitId,
                                        Loaded done) {
    wireControls();
    post("interstitial", {{"network", network}, {"unit", unitId}},
         [this, unitId, done](int status, const json& body) {
             // A 200 without a fill is a normal answer meaning that no ad is available, and its
             // reason is passed on. Other statuses are reported as errors.
             if (status == 200 && body.value("fill", false) && body.contains("ad")) {
                 // One ad is kept for each unit, so a second load replaces the first.
                 readyAds_[unitId] = body["ad"];
                 done(true, "");
             } else {
                 done(false, status == 200 ? body.value("reason", std::string("no fill"))
                                           : errorText(status, body));
             }
         });
}

bool AdsSandboxClient::isInterstitialReady(const std::string& unitId) const {
    return readyAds_.count(unitId) != 0;
}

void AdsSandboxClient::showInterstitial(const std::string& unitId, Closed closed) {
    auto it = readyAds_.find(unitId);
    // With nothing loaded, or another ad on screen, closed is still called, so a caller waiting
    // for it can go on.
    if (it == readyAds_.end() || isShowing()) {
        later(std::move(closed));
        return;
    }
    // Taken out before the entry is erased, which would destroy it. A loaded ad is shown once; the
    // next show needs a new load.
    json ad = std::move(it->second);
    readyAds_.erase(it);
    presentInterstitial(ad, std::move(closed));
}

// Sends nothing: it records that the network was started with both values present, which
// showServiceInterstitial requires.
void AdsSandboxClient::startService(const std::string& network, const std::string& appId,
                                    const std::string& signature) {
    if (!appId.empty() && !signature.empty()) {
        startedServices_.insert(network);
    } else {
        engine_.log().write(LogLevel::Error,
                            "Ad service " + network + " has no app id or signature");
    }
}

void AdsSandboxClient::showServiceInterstitial(const std::string& network,
                                               const std::string& location, Closed closed,
                                               Failed failed) {
    if (startedServices_.count(network) == 0) {
        later([failed] { failed("the service was not started"); });
        return;
    }
    post("interstitial", {{"network", network}, {"location", location}},
         [this, closed, failed](int status, const json& body) {
             if (status != 200 || !body.value("fill", false) || !body.contains("ad")) {
                 failed(status == 200 ? body.value("reason", std::string("no fill"))
                                      : errorText(status, body));
                 return;
             }
             // Asked when the answer comes, not before the request, because another ad may have
             // opened in the meantime.
             if (isShowing()) {
                 failed("another advertisement is on screen");
                 return;
             }
             presentInterstitial(body["ad"], closed);
         });
}

void AdsSandboxClient::presentInterstitial(const json& ad, Closed closed) {
    wireControls();
    UiObject* root = overlay(kRoot);
    UiObject* panel = overlay(kInterstitial);
    UiObject* close = overlay(std::string(kInterstitial) + "/closeInterstitial");
    // Without its close button the ad could not be left, so it is not shown and counts as closed.
    if (!wired_ || root == nullptr || panel == nullptr || close == nullptr) {
        later(std::move(closed));
        return;
    }
    showing_ = Showing::Interstitial;
    interstitialClosed_ = std::move(closed);
    fillCard(kInterstitial, ad);
    if (UiObject* video = engine_.find(kVideo)) {
        video->setActive(false);
    }
    // The button starts hidden and appears after kCloseDelaySeconds, so the ad cannot be dismissed
    // at once.
    close->setActive(false);
    root->setActive(true);
    panel->setActive(true);
    engine_.scheduler().invoke(this, kCloseShows, kCloseDelaySeconds, [this] {
        if (UiObject* button = overlay(std::string(kInterstitial) + "/closeInterstitial")) {
            button->setActive(true);
        }
    });
}

void AdsSandboxClient::closeInterstitial() {
    if (showing_ != Showing::Interstitial) {
        return;
    }
    // If the ad closes before the delay has passed, a leftover timer would otherwise reveal the
    // button in the next one.
    engine_.scheduler().cancelInvoke(this, kCloseShows);
    hideOverlay();
    // Taken out and cleared before the call, because the callback may show another ad, which
    // stores its own callback in the same member.
    if (auto closed = std::move(interstitialClosed_)) {
        interstitialClosed_ = nullptr;
        closed();
    }
}

// --- rewarded video

void AdsSandboxClient::loadRewardedVideo(const std::string& /*placement*/) {
    if (videoReady_ || videoLoading_) {
        return;
    }
    wireControls();
    videoLoading_ = true;
    // This only asks whether a video can be had. The ad in the answer is not kept; video/start
    // supplies the one that is played.
    post("interstitial", {{"network", "video"}}, [this](int status, const json& body) {
        videoLoading_ = false;
        setVideoReady(status == 200 && body.value("fill", false));
        if (!videoReady_) {
            engine_.log().write("No rewarded video: " +
                                (status == 200 ? body.value("reason", std::string("no fill"))
                                               : errorText(status, body)));
        }
    });
}

bool AdsSandboxClient::isRewardedVideoReady(const std::string& placement) const {
    return videoReady_ && placement == "rewardedVideo";
}

void AdsSandboxClient::showRewardedVideo(
    const std::string& /*placement*/, std::function<void(VideoAdResult, const VideoReward&)> done) {
    if (!videoReady_ || isShowing()) {
        later([done] { done(VideoAdResult::Failed, VideoReward{}); });
        return;
    }
    // Readiness is used up by this show, even if the start is then refused; another load has to
    // come first.
    setVideoReady(false);
    showing_ = Showing::Video;  // until the server answers, nothing else may start
    videoDone_ = std::move(done);
    post("video/start", {{"placement", "rewardedVideo"}}, [this](int status, const json& body) {
        if (status != 200 || !body.value("fill", false) || !body.contains("sessionId")) {
            VideoReward none;
            none.refusal =
                status == 200 ? "No video is available right now." : errorText(status, body);
            endVideo(VideoAdResult::Failed, none);
            return;
        }
        presentVideo(body.value("sessionId", std::string{}), body.value("seconds", 6.0),
                     body.value("ad", json::object()));
    });
}

void AdsSandboxClient::presentVideo(const std::string& sessionId, double seconds, const json& ad) {
    wireControls();
    UiObject* root = overlay(kRoot);
    UiObject* panel = overlay(kVideo);
    if (!wired_ || root == nullptr || panel == nullptr) {
        endVideo(VideoAdResult::Failed, VideoReward{});
        return;
    }
    videoSession_ = sessionId;
    videoSecondsLeft_ = std::max(0.0, seconds);
    videoConfirming_ = false;
    fillCard(kVideo, ad);
    if (UiObject* interstitial = engine_.find(kInterstitial)) {
        interstitial->setActive(false);
    }
    if (UiObject* close = overlay(std::string(kVideo) + "/closeVideo")) {
        // finishVideo leaves the button disabled, so it is enabled again for each video.
        close->setActive(true);
        close->setInteractable(true);
    }
    root->setActive(true);
    panel->setActive(true);
    // Shows the full length right away; the first timer tick comes a quarter of a second later.
    tickVideo();
    engine_.scheduler().invokeRepeating(this, kTick, kTickSeconds, kTickSeconds, [this] {
        videoSecondsLeft_ -= kTickSeconds;
        tickVideo();
    });
}

void AdsSandboxClient::tickVideo() {
    const double left = std::max(0.0, videoSecondsLeft_);
    if (UiObject* countdown = overlay(std::string(kVideo) + "/countdown")) {
        // Rounds up, so 5.75 s left shows 6 and the display reaches 0 only at the end. The small
        // amount taken off keeps a rounding error just above 5 from showing as 6.
        countdown->setText(std::to_string(static_cast<int>(std::ceil(left - 1e-9))));
    }
    if (left <= 1e-9) {
        // The timer stops before the completion is sent, so a later tick cannot send it again.
        engine_.scheduler().cancelInvoke(this, kTick);
        finishVideo();
    }
}

void AdsSandboxClient::closeVideo() {
    // Once the countdown has ended, closing is ignored: the completion is under way and a skip
    // would take the reward away.
    if (showing_ != Showing::Video || videoConfirming_) {
        return;
    }
    engine_.scheduler().cancelInvoke(this, kTick);
    endVideo(VideoAdResult::Skipped, VideoReward{});
}

// Played to the end: the ad service confirms it with a receipt, the backend credits it.
void AdsSandboxClient::finishVideo() {
    videoConfirming_ = true;
    if (UiObject* close = overlay(std::string(kVideo) + "/closeVideo")) {
        close->setInteractable(false);
    }
    post("video/complete", {{"sessionId", videoSession_}}, [this](int status, const json& body) {
        if (status != 200 || !body.contains("receipt")) {
            VideoReward none;
            none.refusal = errorText(status, body);
            // Without a receipt there is nothing to claim, so the video counts as failed although
            // it played to the end.
            endVideo(VideoAdResult::Failed, none);
            return;
        }
        post("video/claim", {{"receipt", body.value("receipt", std::string{})}},
             [this](int claimStatus, const json& claim) {
                 VideoReward reward;
                 if (claimStatus == 200 && claim.contains("coins")) {
                     reward.credited = true;
                     // The field names cross over: "credited" in the answer is the amount added
                     // and "coins" is the new balance.
                     reward.coins = claim.value("credited", 0);
                     reward.balance = claim.value("coins", 0);
                 } else {
                     reward.refusal =
                         errorName(claim) == "DailyVideoLimit"
                             ? "You have had today's video rewards. Come back tomorrow."
                             : errorText(claimStatus, claim);
                 }
                 // Reported as finished even when the claim is refused, since the video was
                 // watched. The caller tells the cases apart by reward.credited and the refusal
                 // text.
                 endVideo(VideoAdResult::Finished, reward);
             });
    });
}

// The common end of every video that was started. The overlay and state are reset before the
// callback runs, so it can start the next ad from inside.
void AdsSandboxClient::endVideo(VideoAdResult result, const VideoReward& reward) {
    hideOverlay();
    videoSession_.clear();
    videoConfirming_ = false;
    if (auto done = std::move(videoDone_)) {
        videoDone_ = nullptr;
        done(result, reward);
    }
}

}  // namespace ludo::platform::net
