#pragma once
// The device's own services that the game reaches: the native share sheet, local notifications,
// protected credential storage, in-app purchases and advertising. On desktop they are our own
// sandbox forms; tests use recording fakes.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ludo::platform {

class ShareSheet {
public:
    virtual ~ShareSheet() = default;
    virtual void shareText(const std::string& subject, const std::string& text) = 0;
    virtual void shareScreenshot(const std::string& imagePath, const std::string& text) = 0;
};

struct NotificationRequest {
    // The handle that cancel takes; requests left at the default all carry 0 and can't be told
    // apart by it.
    int id = 0;
    // Counted in milliseconds, so 90 seconds is 90000. A signed 32-bit count would end after about
    // 24.8 days.
    std::int64_t delayMs = 0;
    std::string title;
    std::string message;
    // Alpha sits in the top byte, so the default is opaque white.
    std::uint32_t colorArgb = 0xFFFFFFFF;
    bool sound = true;
    bool vibrate = true;
    bool lights = true;
    std::string largeIcon;
    std::string smallIcon = "notify_icon_small";
};

class Notifications {
public:
    virtual ~Notifications() = default;
    virtual void schedule(const NotificationRequest& request) = 0;
    virtual void cancel(int id) = 0;
    virtual void cancelAll() = 0;
    virtual void clearShown() = 0;
};

// Values kept in the platform's protected storage (the system keyring on desktop).
class CredentialStore {
public:
    virtual ~CredentialStore() = default;
    // The optional lets a missing value be told apart from a stored empty string.
    virtual void read(const std::string& key,
                      std::function<void(std::optional<std::string> value)> done) = 0;
    virtual void write(const std::string& key, const std::string& value,
                       std::function<void(bool ok)> done) = 0;
    virtual void remove(const std::string& key, std::function<void(bool ok)> done) = 0;
};

struct PurchaseResult {
    std::string productId;
    bool success = false;
    std::string error;      // the failure reason's name: "UserCancelled", "PaymentDeclined", ...
    std::string receipt;    // the store's signed receipt of a successful purchase
    bool credited = false;  // a re-delivered purchase whose coins were written already
};

// The platform's in-app purchase service for consumable products. A purchase the store confirmed
// stays pending until the game completes it; pending ones are delivered again after the next
// initialisation, so a purchase interrupted before its coins were credited is never lost.
class Purchases {
public:
    using Listener = std::function<void(const PurchaseResult&)>;
    virtual ~Purchases() = default;
    // `listener` receives every purchase outcome, including the re-delivered pending ones.
    virtual void initialize(const std::vector<std::string>& consumableProductIds,
                            std::function<void(bool ok, std::string error)> done,
                            Listener listener) = 0;
    virtual bool isInitialized() const = 0;
    // Empty when the store does not list the product.
    virtual std::string localizedPrice(const std::string& productId) const = 0;
    virtual void buy(const std::string& productId) = 0;
    // The purchase's coins are written: a re-delivery only has to finish it.
    virtual void markCredited(const PurchaseResult& purchase) = 0;
    // The game is done with that purchase (credited, or refused for good): never delivered again.
    virtual void completePurchase(const PurchaseResult& purchase) = 0;
};

enum class VideoAdResult { Finished, Skipped, Failed };

// What the game's backend did with a finished video's receipt.
struct VideoReward {
    bool credited = false;
    int coins = 0;               // credited now
    std::optional<int> balance;  // the player's stored coins after the credit
    std::string refusal;         // why nothing was credited, for the player
};

// Ad networks and the rewarded-video service. Every callback runs once, on the main thread,
// never inside the call that asked for it.
class Ads {
public:
    using Loaded = std::function<void(bool loaded, const std::string& error)>;
    using Closed = std::function<void()>;
    using Failed = std::function<void(const std::string& error)>;

    virtual ~Ads() = default;
    // Preloads one interstitial of a network's unit.
    virtual void loadInterstitial(const std::string& network, const std::string& unitId,
                                  Loaded done) = 0;
    virtual bool isInterstitialReady(const std::string& unitId) const = 0;
    // Shows the preloaded interstitial; closed runs when the player closes it. A unit with none
    // ready reports closed at once.
    virtual void showInterstitial(const std::string& unitId, Closed closed) = 0;
    // A network that loads and shows in one step at one of its locations.
    virtual void startService(const std::string& network, const std::string& appId,
                              const std::string& signature) = 0;
    virtual void showServiceInterstitial(const std::string& network, const std::string& location,
                                         Closed closed, Failed failed) = 0;

    virtual void loadRewardedVideo(const std::string& placement) = 0;
    virtual bool isRewardedVideoReady(const std::string& placement) const = 0;
    virtual void showRewardedVideo(const std::string& placement,
                                   std::function<void(VideoAdResult, const VideoReward&)> done) = 0;
    // Whether an advertisement covers the screen now.
    virtual bool isShowing() const = 0;
};

}  // namespace ludo::platform
