#pragma once
// The sandbox app store under /store/v1: the coin products with their localised price texts, a
// purchase the buyer confirms, cancels or pays with a declining card, and signed receipts. It
// stands in for the platform's store, which cannot be reached here. The backend redeems its
// receipts in-process (ReceiptRedeemer); each order is credited at most once, durably.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "ReceiptRedeemer.h"
#include "server/core/Http.h"
#include "server/core/ServiceSupport.h"
#include "server/store/Store.h"

namespace ludo::server {

struct ShopProduct {
    std::string productId;
    int coins = 0;
    std::map<std::string, std::string> prices;  // by locale ("en", "de", ...); "en" is the fallback
};

struct ShopConfig {
    std::vector<ShopProduct> products = defaultShopProducts();
    std::size_t maxBodyBytes = 16 * 1024;
    std::size_t maxReceiptBytes = 256;
    std::size_t maxProductIdBytes = 64;
    double purchasesPerSecondPerAddress = 5;
    double purchaseBurstPerAddress = 20;

    static std::vector<ShopProduct> defaultShopProducts();
};

class ShopService final : public ReceiptRedeemer {
public:
    // receiptKey signs and checks receipts; it is never logged.
    ShopService(ShopConfig config, PurchaseStore& store, std::string receiptKey, LogSink log,
                UnixClock clock);

    HttpResponse handle(const HttpRequest& request);

    Redemption redeem(std::string_view receipt, std::string_view playerId) override;
    Redemption settle(std::string_view receipt, std::string_view playerId) override;

    const ShopConfig& config() const { return config_; }

private:
    HttpResponse products(const HttpRequest& request) const;
    HttpResponse purchase(const HttpRequest& request);
    HttpResponse verify(const HttpRequest& request);
    const ShopProduct* product(std::string_view productId) const;

    ShopConfig config_;
    PurchaseStore& store_;
    std::string receiptKey_;
    LogSink log_;
    UnixClock clock_;
    RateLimiter purchaseLimiter_;
};

}  // namespace ludo::server
