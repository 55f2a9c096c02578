/*
 * Turns purchases confirmed by the store into coins through the backend, and lets the coin packs
 * on screen start them. Start gives the purchase service two callbacks; a successful delivery goes
 * to ProcessPurchase, which parks it until the player's record is loaded, then has its receipt
 * redeemed or, if it was credited before, only settled. A purchase then ends in finish, which
 * reports it complete to the service, or in keepForLater, which leaves it open. Between those
 * points its receipt sits in inFlight_, and alive_ tells late callbacks whether the controller
 * still exists.
 */
#include "shop/IAPController.h"

#include <vector>

#include "menu/InitMenuScript.h"
#include "online/TallyhubManager.h"
#include "platform/App.h"
#include "state/GameManager.h"
#include "state/MyPlayerData.h"
#include "state/Wallet.h"

namespace ludo {

namespace {

// Refusals that no later attempt can change: the purchase is finished without coins.
bool isFinalRefusal(const platform::BackendError& error) {
    // Any other code, a lost connection for instance, counts as temporary and leaves the purchase
    // open.
    return error.codeName == "InvalidReceipt" || error.codeName == "ReceiptAlreadyUsed";
}

}  // namespace

IAPController::IAPController(platform::App& app, platform::UiObject& object)
    : Component(app, object) {}

IAPController::~IAPController() {
    GameManager& gm = app().state<GameManager>();
    // Clears the pointer only if it still names this object, so a controller that registered later
    // is not unregistered by the end of an earlier one.
    if (gm.IAPControl == this) {
        gm.IAPControl = nullptr;
    }
}

int IAPController::CoinsFor(std::string_view productId) {
    for (const Product& product : Products) {
        if (product.id == productId) {
            return product.coins;
        }
    }
    return 0;
}

// Numbers start at 1: 5 gives Products[4], while 0 and 6 give an empty id. The range is tested
// before the cast, which would turn a negative index into a huge one.
std::string IAPController::ProductIdFor(int number) {
    if (number < 1 || number > static_cast<int>(Products.size())) {
        return {};
    }
    return std::string(Products[static_cast<std::size_t>(number - 1)].id);
}

platform::Purchases* IAPController::service() const {
    return app().services().purchases.get();
}

void IAPController::Start() {
    // Registered even when there is no purchase service, so a press still reaches
    // OnPurchaseClicked and is logged there.
    app().state<GameManager>().IAPControl = this;
    platform::Purchases* purchases = service();
    if (purchases == nullptr) {
        OnInitializeFailed("PurchasingUnavailable");
        return;
    }
    std::vector<std::string> ids;
    for (const Product& product : Products) {
        ids.emplace_back(product.id);
    }
    // The callbacks may run after this object is gone, so they test the weak pointer before using
    // `this`. Capturing the shared pointer instead would keep the count up and the test would
    // never fire.
    std::weak_ptr<int> alive = alive_;
    purchases->initialize(
        ids,
        [this, alive](bool ok, const std::string& error) {
            if (alive.expired()) {
                return;
            }
            ok ? OnInitialized() : OnInitializeFailed(error);
        },
        [this, alive](const platform::PurchaseResult& purchase) {
            if (alive.expired()) {
                return;
            }
            purchase.success ? ProcessPurchase(purchase) : OnPurchaseFailed(purchase);
        });
}

void IAPController::OnInitialized() {
    log("IAP Initizalization complete!!");
    // Set nowhere else, so a non-null pointer also means that initialisation succeeded;
    // OnPurchaseClicked and BuyItemControl rely on that.
    storeController_ = service();
}

void IAPController::OnInitializeFailed(const std::string& reason) {
    log("IAP Initizalization FAILED!! " + reason);
}

void IAPController::OnPurchaseClicked(int productId) {
    if (storeController_ == nullptr) {
        log("The store is not ready: no purchase");
        return;
    }
    const std::string id = ProductIdFor(productId);
    if (id.empty()) {
        log("No coin product " + std::to_string(productId));
        return;
    }
    // Nothing is credited here; the outcome arrives through the purchase callback given in Start.
    storeController_->buy(id);
}

void IAPController::OnPurchaseFailed(const platform::PurchaseResult& purchase) {
    log("IAP purchase FAILED!! " + (purchase.error.empty() ? "Unknown" : purchase.error));
    // The player who cancelled knows why; any other failure is told, or the press seems lost.
    MenuNotices* menu = app().state<GameManager>().initMenuScript;
    if (purchase.error == "UserCancelled" || menu == nullptr) {
        return;
    }
    menu->showNotice(
        purchase.error == "PaymentDeclined"
            ? translate("Core", "Your card was declined, so nothing was bought.")
            : translate("Core", "The purchase could not be completed, so nothing was bought."));
}

bool IAPController::recordLoaded() const {
    const GameManager& gm = app().state<GameManager>();
    return gm.myPlayerData != nullptr && gm.myPlayerData->data.has_value() &&
           gm.tallyhubManager != nullptr;
}

// Tries again every half second until the record is there, then sends the parked purchases through
// ProcessPurchase in order of arrival.
void IAPController::processWaiting() {
    if (!recordLoaded()) {
        Invoke("processWaiting", 0.5, [this] { processWaiting(); });
        return;
    }
    // The list is moved out first because ProcessPurchase can append to waiting_, which would
    // invalidate a loop over it. A moved-from vector has unspecified contents, hence the clear.
    auto waiting = std::move(waiting_);
    waiting_.clear();
    for (const auto& purchase : waiting) {
        ProcessPurchase(purchase);
    }
}

void IAPController::ProcessPurchase(const platform::PurchaseResult& purchase) {
    if (!recordLoaded()) {
        log("Purchase of " + purchase.productId + " waits for the player's record");
        waiting_.push_back(purchase);
        // One timer serves all parked purchases: the first to arrive starts it and the others only
        // join the list.
        if (!IsInvoking("processWaiting")) {
            Invoke("processWaiting", 0.5, [this] { processWaiting(); });
        }
        return;
    }
    // With no receipt there is nothing to redeem now or later, so the purchase is finished and not
    // kept.
    if (purchase.receipt.empty()) {
        finish(purchase, "refused: no receipt");
        return;
    }
    // From here on, each way out has to pass through finish or keepForLater, which take the
    // receipt out again; otherwise later deliveries of it would be dropped for as long as this
    // controller lives.
    if (!inFlight_.insert(purchase.receipt).second) {
        return;  // delivered twice while the first delivery is still on its way
    }
    // Skips redemption, as the coins were given before. The 0 only feeds the log line; settle adds
    // no coins.
    if (purchase.credited) {
        settle(purchase, 0);
        return;
    }
    platform::BackendClient* backend = app().services().backend.get();
    if (backend == nullptr) {
        keepForLater(purchase, "no backend");
        return;
    }
    std::weak_ptr<int> alive = alive_;
    // The callbacks hold their own copy of the purchase, since the reference passed in may no
    // longer be valid when the answer comes.
    backend->redeemPurchase(
        purchase.receipt,
        [this, alive, purchase](const platform::PurchaseRedemption& redeemed) {
            if (!alive.expired()) {
                creditRedeemed(purchase, redeemed);
            }
        },
        [this, alive, purchase](const platform::BackendError& error) {
            if (alive.expired()) {
                return;
            }
            if (isFinalRefusal(error)) {
                // Used already: a redeem whose answer was lost credited it; show what it left.
                Wallet(app()).refresh(nullptr);
                finish(purchase, "refused by the server: " + error.codeName);
            } else {
                keepForLater(purchase, "not redeemed: " + error.message);
            }
        });
}

void IAPController::creditRedeemed(const platform::PurchaseResult& purchase,
                                   const platform::PurchaseRedemption& redeemed) {
    // The server credited the order and settled it with the redemption: the local copy follows
    // the balance it answered, and the store's purchase is done.
    Wallet wallet(app());
    // Zero is a real balance and is followed; a negative one is not, and the wallet is refreshed
    // from its source instead.
    if (redeemed.coins >= 0) {
        wallet.follow(redeemed.coins);
    } else {
        wallet.refresh(nullptr);
    }
    // Marked before finish reports it complete, so that a stop between the two steps does not
    // leave a credited purchase unmarked.
    if (platform::Purchases* purchases = service()) {
        purchases->markCredited(purchase);
    }
    finish(purchase, "complete, " + std::to_string(redeemed.credited) + " coins (" +
                         redeemed.productId + ")");
}

void IAPController::settle(const platform::PurchaseResult& purchase, int coins) {
    platform::BackendClient* backend = app().services().backend.get();
    if (backend == nullptr) {
        keepForLater(purchase, "no backend to settle with");
        return;
    }
    std::weak_ptr<int> alive = alive_;
    backend->settlePurchase(
        purchase.receipt,
        [this, alive, purchase, coins] {
            if (!alive.expired()) {
                finish(purchase, "complete, " + std::to_string(coins) + " coins");
            }
        },
        [this, alive, purchase](const platform::BackendError& error) {
            if (alive.expired()) {
                return;
            }
            // A final refusal here counts as the end of the purchase, not as an error to retry: it
            // is completed just as after a successful settlement.
            if (isFinalRefusal(error)) {
                finish(purchase, "settled before: " + error.codeName);
            } else {
                keepForLater(purchase, "not settled: " + error.message);
            }
        });
}

void IAPController::finish(const platform::PurchaseResult& purchase, const std::string& outcome) {
    log("Purchase of " + purchase.productId + " " + outcome);
    inFlight_.erase(purchase.receipt);
    if (platform::Purchases* purchases = service()) {
        purchases->completePurchase(purchase);
    }
}

// Differs from finish in not calling completePurchase. Releasing the receipt means that a new
// delivery, even in this run, is processed from the beginning.
void IAPController::keepForLater(const platform::PurchaseResult& purchase, const std::string& why) {
    log("Purchase of " + purchase.productId + " kept for the next start: " + why);
    inFlight_.erase(purchase.receipt);
}

BuyItemControl::BuyItemControl(platform::App& app, platform::UiObject& object, int number)
    : Component(app, object), index(number), priceText(wire("priceText")) {}

void BuyItemControl::Start() {
    IAPController* iap = app().state<GameManager>().IAPControl;
    // storeController stays null until OnInitialized has run, so a price is asked for only if that
    // came before this Start.
    platform::Purchases* store = iap == nullptr ? nullptr : iap->storeController();
    if (store == nullptr) {
        return;
    }
    const std::string price = store->localizedPrice(IAPController::ProductIdFor(index));
    if (!price.empty()) {
        priceText.setText(price);
    }
}

void BuyItemControl::buyItem() {
    // Looked up on each press and not stored, because the controller clears this pointer when it
    // is destroyed.
    if (IAPController* iap = app().state<GameManager>().IAPControl) {
        iap->OnPurchaseClicked(index);
    } else {
        log("No purchase component: coin pack " + std::to_string(index) + " not bought");
    }
}

}  // namespace ludo
