#pragma once
// Coin packs bought with real money through the platform's purchase service. A purchase the
// store confirmed is redeemed by the backend (which refuses a forged or reused receipt), then
// credited, then settled, and only then reported complete to the service; one interrupted on
// the way is delivered again at the next start and finished from where it stopped.

#include <array>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/BackendClient.h"
#include "platform/Component.h"
#include "platform/DeviceServices.h"

namespace ludo {

class IAPController : public platform::Component {
public:
    static constexpr std::string_view ObjectName = "IAPController";

    static constexpr std::string_view SKU_1000_COINS = "ludo_1000_coins";
    static constexpr std::string_view SKU_5000_COINS = "ludo_5000_coins";
    static constexpr std::string_view SKU_10000_COINS = "ludo_10000_coins";
    static constexpr std::string_view SKU_50000_COINS = "ludo_50000_coins";
    static constexpr std::string_view SKU_100000_COINS = "ludo_100000_coins";

    struct Product {
        std::string_view id;
        int coins;
    };
    // Product number n (1 to 5) is entry n - 1.
    static constexpr std::array<Product, 5> Products = {{{SKU_1000_COINS, 1000},
                                                         {SKU_5000_COINS, 5000},
                                                         {SKU_10000_COINS, 10000},
                                                         {SKU_50000_COINS, 50000},
                                                         {SKU_100000_COINS, 100000}}};

    IAPController(platform::App& app, platform::UiObject& object);
    ~IAPController() override;

    // Registers in GameManager and initialises the purchase service.
    void Start() override;

    void OnPurchaseClicked(int productId);

    void OnInitialized();
    void OnInitializeFailed(const std::string& reason);
    void ProcessPurchase(const platform::PurchaseResult& purchase);
    void OnPurchaseFailed(const platform::PurchaseResult& purchase);

    // The service once initialised, else nullptr.
    platform::Purchases* storeController() const { return storeController_; }

    // Coins of a product id; 0 for an id that is none of the five.
    static int CoinsFor(std::string_view productId);
    // Empty for a number outside 1 to 5.
    static std::string ProductIdFor(int number);

private:
    // Purchases wait for the player's record: coins are added to the loaded balance.
    bool recordLoaded() const;
    void processWaiting();
    void creditRedeemed(const platform::PurchaseResult& purchase,
                        const platform::PurchaseRedemption& redeemed);
    void settle(const platform::PurchaseResult& purchase, int coins);
    void finish(const platform::PurchaseResult& purchase, const std::string& outcome);
    void keepForLater(const platform::PurchaseResult& purchase, const std::string& why);
    platform::Purchases* service() const;

    platform::Purchases* storeController_ = nullptr;
    std::set<std::string> inFlight_;  // receipts being processed now
    std::vector<platform::PurchaseResult> waiting_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

class BuyItemControl : public platform::Component {
public:
    BuyItemControl(platform::App& app, platform::UiObject& object, int index = 1);

    // Shows the store's price once the service is ready; else the template text stays.
    void Start() override;
    void buyItem();

    int index = 1;
    platform::UiObject& priceText;
};

}  // namespace ludo
