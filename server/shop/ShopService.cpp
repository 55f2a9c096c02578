/*
 * Serves the sandbox store over HTTP and redeems its receipts for the backend. A confirmed
 * purchase only signs a receipt and records nothing in the purchase store; the order first reaches
 * it when the receipt is redeemed, and settling then closes it. The HTTP handlers report a refusal
 * by throwing a ShopError, which the entry point turns into a reply, while redeeming and settling
 * return an outcome instead. Signing and checking share one receipt key, so a service with another
 * key refuses these receipts.
 */
#include "ShopService.h"

#include <nlohmann/json.hpp>

#include "Receipt.h"

namespace ludo::server {

namespace {

using json = nlohmann::json;

constexpr std::string_view kPrefix = "/store/v1/";

// Error replies: {"error": {"code", "name", "message", "details"}} (docs/protocol-backend.md).
struct ShopError {
    // The HTTP status of the reply; the code below it travels in the JSON body.
    int status;
    int code;
    const char* name;
    std::string message;
    std::map<std::string, std::string> details = {};
};

HttpResponse errorReply(const ShopError& error) {
    // Starts as an object so that an error without details is sent as {} and not as null.
    json details = json::object();
    for (const auto& [field, reason] : error.details) {
        details[field] = reason;
    }
    HttpResponse response;
    response.status = error.status;
    response.body = json{{"error",
                          {{"code", error.code},
                           {"name", error.name},
                           {"message", error.message},
                           {"details", details}}}}
                        .dump();
    return response;
}

HttpResponse okReply(const json& body) {
    HttpResponse response;
    response.body = body.dump();
    return response;
}

ShopError invalidParams(std::map<std::string, std::string> details) {
    return {400, 2001, "InvalidParams", "Invalid input parameters", std::move(details)};
}

json parseBody(const HttpRequest& request) {
    // The false turns off parse exceptions: broken JSON comes back as a discarded value and is
    // answered with 400. Valid JSON that is no object, such as [1], is refused too, because the
    // handlers look fields up by name.
    json body = json::parse(request.body, nullptr, false);
    if (body.is_discarded() || !body.is_object()) {
        throw ShopError{400, 2000, "InvalidRequest", "The body must be a JSON object"};
    }
    return body;
}

// The handlers call this before they read a field: get<std::string>() on a missing or non-string
// value would throw and end as a 500 instead of a 400 that names the field.
void requireFields(const json& body, std::initializer_list<FieldRule> rules) {
    auto problems = checkFields(body, rules);
    if (!problems.empty()) {
        throw invalidParams(std::move(problems));
    }
}

}  // namespace

// Each id has to satisfy isProductId (lower-case letters, digits and underscores, at most 64), or
// the receipts signed for it would fail verification. The "en" price is the fallback for other
// locales, so a new product needs one.
std::vector<ShopProduct> ShopConfig::defaultShopProducts() {
    return {
        {"ludo_1000_coins", 1000, {{"en", "$0.99"}, {"de", "0,99 €"}, {"fr", "0,99 €"}}},
        {"ludo_5000_coins", 5000, {{"en", "$3.99"}, {"de", "3,99 €"}, {"fr", "3,99 €"}}},
        {"ludo_10000_coins", 10000, {{"en", "$6.99"}, {"de", "6,99 €"}, {"fr", "6,99 €"}}},
        {"ludo_50000_coins", 50000, {{"en", "$24.99"}, {"de", "24,99 €"}, {"fr", "24,99 €"}}},
        {"ludo_100000_coins", 100000, {{"en", "$39.99"}, {"de", "39,99 €"}, {"fr", "39,99 €"}}},
    };
}

// The limiter reads config_ and not the parameter, which has been moved from by then. Members are
// initialised in the order the class declares them, so config_ has to be declared before
// purchaseLimiter_.
ShopService::ShopService(ShopConfig config, PurchaseStore& store, std::string receiptKey,
                         LogSink log, UnixClock clock)
    : config_(std::move(config)),
      store_(store),
      receiptKey_(std::move(receiptKey)),
      log_(std::move(log)),
      clock_(std::move(clock)),
      purchaseLimiter_(config_.purchasesPerSecondPerAddress, config_.purchaseBurstPerAddress) {
    if (receiptKey_.empty()) {
        // Receipts then last as long as this process: enough for a test's own server.
        receiptKey_ = randomHex(32);
    }
}

// Paths are matched whole, so a trailing slash gives 404, and a known path with the wrong method
// gives 405. ShopError does not derive from std::exception and needs its own handler; other
// exceptions are logged with their text, while the client gets only a general 500.
HttpResponse ShopService::handle(const HttpRequest& request) {
    try {
        if (request.body.size() > config_.maxBodyBytes) {
            throw ShopError{413, 2002, "BodyTooLarge",
                            "Body larger than " + std::to_string(config_.maxBodyBytes) + " bytes"};
        }
        const std::string_view path = request.path;
        const bool get = request.method == "GET";
        const bool post = request.method == "POST";
        if (path == "/store/v1/products") {
            if (!get) {
                throw ShopError{405, 2004, "MethodNotAllowed", "Use GET"};
            }
            return products(request);
        }
        if (path == "/store/v1/purchases" || path == "/store/v1/receipts/verify") {
            if (!post) {
                throw ShopError{405, 2004, "MethodNotAllowed", "Use POST"};
            }
            return path == "/store/v1/purchases" ? purchase(request) : verify(request);
        }
        throw ShopError{404, 2003, "NotFound", "No such request"};
    } catch (const ShopError& error) {
        // The path comes from the client, so at most 64 characters of it go into this log line.
        log_(EventLevel::Info, "store",
             "refused " + request.method + " " + request.path.substr(0, 64) + " from " +
                 request.remoteAddress + ": " + error.name);
        return errorReply(error);
    } catch (const std::exception& error) {
        log_(EventLevel::Error, "store", "internal error on " + request.path + ": " + error.what());
        return errorReply({500, 2099, "Internal", "Internal server error"});
    }
}

// The pointer refers into config_.products and holds only while that list is unchanged; null means
// the id is not on sale.
const ShopProduct* ShopService::product(std::string_view productId) const {
    for (const auto& p : config_.products) {
        if (p.productId == productId) {
            return &p;
        }
    }
    return nullptr;
}

HttpResponse ShopService::products(const HttpRequest& request) const {
    std::string locale = "en";
    if (auto it = request.query.find("locale"); it != request.query.end()) {
        // Only the language part counts: "de-AT" becomes "de". A language without a price, or an
        // empty value, falls back to "en" below, and a product without that either is listed with
        // an empty price.
        locale = it->second.substr(0, 2);
    }
    json list = json::array();
    for (const auto& p : config_.products) {
        auto price = p.prices.find(locale);
        if (price == p.prices.end()) {
            price = p.prices.find("en");
        }
        list.push_back({{"productId", p.productId},
                        {"coins", p.coins},
                        {"type", "consumable"},
                        {"price", price == p.prices.end() ? std::string{} : price->second}});
    }
    return okReply({{"products", list}});
}

HttpResponse ShopService::purchase(const HttpRequest& request) {
    // The limit is taken before the body is parsed, so malformed requests count against the
    // address too.
    if (!purchaseLimiter_.allow(request.remoteAddress)) {
        throw ShopError{429, 2050, "RateLimited", "Too many requests"};
    }
    json body = parseBody(request);
    requireFields(body, {{"productId", JsonKind::String, true, config_.maxProductIdBytes, 1},
                         {"outcome", JsonKind::String, true, 16, 1}});
    const std::string productId = body["productId"].get<std::string>();
    const std::string outcome = body["outcome"].get<std::string>();
    // The request itself names how the payment ends, as no real payment is made here.
    if (outcome != "confirm" && outcome != "cancel" && outcome != "decline") {
        throw invalidParams({{"outcome", "must be confirm, cancel or decline"}});
    }
    const ShopProduct* item = product(productId);
    if (item == nullptr) {
        throw ShopError{404, 2010, "UnknownProduct", "The store sells no such product"};
    }
    // Cancel and decline are ordinary replies with a status, not errors, and carry no receipt. The
    // product was looked up first, so cancelling an unknown one still gives 404.
    if (outcome == "cancel") {
        log_(EventLevel::Info, "store", "purchase of " + productId + " cancelled by the buyer");
        return okReply({{"status", "cancelled"}, {"reason", "UserCancelled"}});
    }
    if (outcome == "decline") {
        log_(EventLevel::Info, "store", "purchase of " + productId + " declined: sandbox card");
        return okReply({{"status", "declined"}, {"reason", "PaymentDeclined"}});
    }
    // The order id has to be 32 lower-case hex digits, since verifyReceipt refuses any other form.
    // It is new for each confirmation, so buying the same product twice gives two orders that are
    // redeemed separately.
    ReceiptClaims claims{randomHex(16), productId, clock_()};
    log_(EventLevel::Info, "store",
         "purchase of " + productId + " confirmed, order " + claims.orderId);
    return okReply({{"status", "confirmed"},
                    {"productId", productId},
                    {"orderId", claims.orderId},
                    {"receipt", signReceipt(claims, receiptKey_)}});
}

HttpResponse ShopService::verify(const HttpRequest& request) {
    json body = parseBody(request);
    requireFields(body, {{"receipt", JsonKind::String, true, config_.maxReceiptBytes, 1}});
    // The temporary string lives until the call returns, and the claims hold their own copies of
    // the text. This handler only reads the order's state; it neither claims nor settles it.
    auto claims = verifyReceipt(body["receipt"].get<std::string>(), receiptKey_);
    if (!claims) {
        throw ShopError{400, 2011, "InvalidReceipt", "The receipt is not one this store signed"};
    }
    return okReply({{"valid", true},
                    {"orderId", claims->orderId},
                    {"productId", claims->productId},
                    {"state", store_.receiptState(claims->orderId)}});
}

// Checks the signature before the store is asked, so a bad receipt never reaches it; the empty
// result returned then means Invalid with 0 coins.
Redemption ShopService::redeem(std::string_view receipt, std::string_view playerId) {
    auto claims = verifyReceipt(receipt, receiptKey_);
    if (!claims) {
        log_(EventLevel::Warning, "store",
             "refused a forged or malformed receipt from player " + std::string(playerId));
        return {};
    }
    // The store decides whether this player may have the order. A claim that is neither new nor
    // refused is an unsettled order delivered again, and it gets the same Redeemed outcome, so a
    // caller that failed before settling can retry.
    const ReceiptClaim claim =
        store_.claimReceipt(claims->orderId, claims->productId, playerId, clock_());
    if (claim == ReceiptClaim::Refused) {
        log_(EventLevel::Warning, "store",
             "refused order " + claims->orderId + " for player " + std::string(playerId) +
                 ": already used");
        return {RedeemOutcome::AlreadyUsed, claims->productId, claims->orderId};
    }
    log_(EventLevel::Info, "store",
         std::string(claim == ReceiptClaim::Claimed ? "redeemed" : "redeemed again (unsettled)") +
             " order " + claims->orderId + " for player " + std::string(playerId));
    // The receipt carries no amount: the coins come from the current product list. If the product
    // has since been removed, the outcome is still Redeemed, with 0 coins.
    const ShopProduct* bought = product(claims->productId);
    return {RedeemOutcome::Redeemed, claims->productId, claims->orderId,
            bought != nullptr ? bought->coins : 0};
}

// To be called once the coins are written: settling first and then failing would lose them, as a
// settled order is not redeemed again. The receipt is verified afresh, because the order id is
// taken from it. The result leaves coins at 0, so the amount has to come from redeem.
Redemption ShopService::settle(std::string_view receipt, std::string_view playerId) {
    auto claims = verifyReceipt(receipt, receiptKey_);
    if (!claims) {
        return {};
    }
    if (!store_.settleReceipt(claims->orderId, playerId, clock_())) {
        return {RedeemOutcome::AlreadyUsed, claims->productId, claims->orderId};
    }
    log_(EventLevel::Info, "store", "settled order " + claims->orderId);
    return {RedeemOutcome::Redeemed, claims->productId, claims->orderId};
}

}  // namespace ludo::server
