#pragma once
// The menu phone with the shop, signed in as a guest, whose purchase service is the sandbox
// store's client over the server's own handlers; the buyer's answer is the test's to give.

#include <filesystem>
#include <string>

#include "menu/MenuFixture.h"
#include "net/SandboxStorePurchases.h"
#include "scenes/ShopScene.h"
#include "shop/IAPController.h"
#include "shop/PackRows.h"

namespace ludo::test {

class ShopFixture : public MenuFixture {
protected:
    static constexpr const char* kShop = "InitMenuScript/shopWindow";

    void addServices(platform::Services& services) override {
        auto client = std::make_unique<platform::net::SandboxStorePurchases>(
            platform::net::makeLoopbackHttpTransport(
                [this](const server::HttpRequest& r) { return shop->handle(r); }),
            engine->scheduler(), dir / "phone" / "purchases-pending.json", "de",
            [this](const std::string& line) { engine->log().write(line); });
        client->setForm([this](const std::string& productId, const std::string& price,
                               std::function<void(platform::net::StoreAnswer)> answer) {
            formShown = productId + " " + price;
            answer(storeAnswer);
        });
        purchases = client.get();
        services.purchases = std::move(client);
    }

    // As the login scene makes it: the store is asked for its products, and what is pending is
    // delivered again.
    void startPurchases() {
        app->run([this] { shop::ensurePurchaseComponent(*app); });
        ASSERT_TRUE(until([this] { return iap() != nullptr && iap()->storeController(); }))
            << lastLog();
    }

    IAPController* iap() { return gm().IAPControl; }
    int storedCoins() {
        const auto record = storedRecord();
        auto it = record.find("Coins");
        return it == record.end() ? -1 : std::stoi(it->second.value);
    }
    int localCoins() { return gm().myPlayerData->GetCoins(); }
    // The purchase is done when the pending file holds nothing more.
    std::size_t pendingCount() {
        return platform::net::PendingPurchases(dir / "phone" / "purchases-pending.json")
            .all()
            .size();
    }
    bool logHas(const std::string& text) const {
        for (const auto& line : app->log().lines()) {
            if (line.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    platform::net::StoreAnswer storeAnswer = platform::net::StoreAnswer::Confirm;
    std::string formShown;
    platform::net::SandboxStorePurchases* purchases = nullptr;
};

}  // namespace ludo::test
