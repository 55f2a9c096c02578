#pragma once
// The Purchases service over the sandbox app store that ludo-server hosts under /store/v1 (the
// platform's store cannot be reached here). A purchase form of the program's own asks the buyer;
// the store answers with a signed receipt, which is kept in a file of the device until the game
// completes the purchase, so one interrupted before its coins were credited is delivered again
// at the next start.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BackendMainThreadQueue.h"
#include "BackendTransport.h"
#include "platform/DeviceServices.h"

namespace ludo::platform::net {

enum class StoreAnswer { Confirm, Cancel, Decline };

// Shows the product and its price; `answer` runs once with the buyer's choice.
using PurchaseForm = std::function<void(const std::string& productId, const std::string& price,
                                        std::function<void(StoreAnswer)> answer)>;

// Confirmed purchases not yet completed, one file per device; each write is whole or absent.
class PendingPurchases {
public:
    explicit PendingPurchases(std::filesystem::path file,
                              std::function<void(const std::string&)> log = {});
    std::vector<PurchaseResult> all() const { return entries_; }
    void add(const PurchaseResult& purchase);
    void markCredited(const std::string& receipt);
    void remove(const std::string& receipt);

private:
    void load();
    void save() const;

    std::filesystem::path file_;
    std::function<void(const std::string&)> log_;
    std::vector<PurchaseResult> entries_;
};

class SandboxStorePurchases final : public Purchases {
public:
    SandboxStorePurchases(std::unique_ptr<HttpTransport> transport, Scheduler& scheduler,
                          std::filesystem::path pendingFile, std::string locale,
                          std::function<void(const std::string&)> log);
    ~SandboxStorePurchases() override;

    // Without a form every purchase is cancelled.
    void setForm(PurchaseForm form) { form_ = std::move(form); }
    // Runs once a confirmed receipt is kept, before the game hears of it.
    void setAfterReceiptKept(std::function<void()> hook) { afterReceiptKept_ = std::move(hook); }

    void initialize(const std::vector<std::string>& consumableProductIds,
                    std::function<void(bool ok, std::string error)> done,
                    Listener listener) override;
    bool isInitialized() const override { return initialized_; }
    std::string localizedPrice(const std::string& productId) const override;
    // The coins the store says the product holds; 0 for one it named none for.
    long long productCoins(const std::string& productId) const;
    void buy(const std::string& productId) override;
    void markCredited(const PurchaseResult& purchase) override;
    void completePurchase(const PurchaseResult& purchase) override;

private:
    void send(HttpCall call, std::function<void(const HttpResult&)> done);
    void askStore(const std::string& productId, StoreAnswer answer);
    void deliver(const PurchaseResult& result);

    std::unique_ptr<HttpTransport> transport_;
    MainThreadDelivery delivery_;
    std::string locale_;
    std::function<void(const std::string&)> log_;
    PendingPurchases pending_;
    PurchaseForm form_;
    std::function<void()> afterReceiptKept_;
    Listener listener_;
    std::map<std::string, std::string> prices_;
    std::map<std::string, long long> coins_;
    bool initialized_ = false;
    bool buying_ = false;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace ludo::platform::net

namespace ludo::platform {
class Engine;
}

namespace ludo::platform::net {

// The sandbox store's purchase window on the game's own screen (the same objects in the window
// and on a headless phone, so a script can drive it): "StorePurchaseWindow" with the texts
// "product", "coins" (what `coinsOf` gives for it; empty when none) and "price", and the buttons
// "confirm", "cancel" and "decline" (a declined card).
PurchaseForm screenPurchaseForm(
    Engine& engine, std::function<long long(const std::string& productId)> coinsOf = {});

}  // namespace ludo::platform::net
