/*
 * Sells products through the sandbox store's HTTP interface and keeps confirmed receipts on disk
 * until the game has finished with them. initialize() loads prices and coin amounts, then hands
 * unfinished purchases to the listener again. buy() shows the form, askStore() posts the buyer's
 * choice, and a confirmed receipt is written to the pending list before the listener hears of it.
 * The game then calls markCredited() and completePurchase(), which update and remove that entry.
 * Store answers pass through the main thread queue and are dropped once the client is gone.
 */
#include "net/SandboxStorePurchases.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace ludo::platform::net {

namespace {

using json = nlohmann::json;

// The reason a failed purchase reports, from the store's answer.
std::string failureReason(const HttpResult& result) {
    // Status 0 stands for no answer from the store, so there is no body worth reading.
    if (result.status == 0) {
        return "StoreUnreachable";
    }
    // With exceptions turned off, a malformed body parses to a discarded value, which fails the
    // is_object() test and ends as "StoreError".
    json body = json::parse(result.body, nullptr, false);
    if (body.is_object() && body.contains("error") && body["error"].is_object()) {
        return body["error"].value("name", std::string("StoreError"));
    }
    return "StoreError";
}

// Replaces the file in one step: the text goes to a neighbour named with ".new", is synced, and is
// then renamed over the target. A failure before the rename throws and leaves the old file as it
// was.
void writeWhole(const std::filesystem::path& file, const std::string& text) {
    const std::filesystem::path temporary = file.string() + ".new";
    // O_TRUNC discards what an interrupted earlier write may have left, and a newly created file
    // is open to its owner alone.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        throw std::runtime_error("cannot write " + temporary.string());
    }
    std::size_t written = 0;
    // write() may accept part of the text: if it takes 60 of 100 bytes, the next round continues
    // at offset 60 with 40 left.
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n <= 0) {
            ::close(fd);
            throw std::runtime_error("cannot write " + temporary.string());
        }
        written += static_cast<std::size_t>(n);
    }
    // On disk before it replaces the old list: a crash leaves one whole list or the other.
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    if (!synced) {
        throw std::runtime_error("cannot sync " + temporary.string());
    }
    std::filesystem::rename(temporary, file);
}

}  // namespace

// ---------------------------------------------------------------- pending purchases

PendingPurchases::PendingPurchases(std::filesystem::path file,
                                   std::function<void(const std::string&)> log)
    : file_(std::move(file)), log_(std::move(log)) {
    load();
}

// Fills entries_ from the file. A missing file means nothing is pending, while one that is not a
// JSON array, an empty one included, is moved aside.
void PendingPurchases::load() {
    std::error_code error;
    if (!std::filesystem::exists(file_, error)) {
        return;
    }
    std::ifstream in(file_);
    std::stringstream text;
    text << in.rdbuf();
    json list = json::parse(text.str(), nullptr, false);
    if (!list.is_array()) {
        // Kept aside, never deleted: it may hold a receipt someone can still recover by hand.
        const auto aside = file_.string() + ".unreadable";
        std::filesystem::rename(file_, aside, error);
        if (log_) {
            log_("Pending purchases unreadable, moved to " + aside);
        }
        return;
    }
    for (const auto& entry : list) {
        // An entry without a receipt string cannot be matched or completed, so it is skipped, and
        // the next save() writes the list without it.
        if (!entry.is_object() || !entry.contains("receipt") || !entry["receipt"].is_string()) {
            continue;
        }
        PurchaseResult purchase;
        purchase.success = true;
        purchase.productId = entry.value("productId", std::string{});
        purchase.receipt = entry["receipt"].get<std::string>();
        purchase.credited = entry.value("credited", false);
        entries_.push_back(purchase);
    }
}

// Writes the whole list, whatever changed. It throws when the write fails, and the change already
// made to entries_ then stays in memory, so a later successful save still records it.
void PendingPurchases::save() const {
    json list = json::array();
    for (const auto& p : entries_) {
        list.push_back(
            {{"productId", p.productId}, {"receipt", p.receipt}, {"credited", p.credited}});
    }
    std::error_code ignored;
    std::filesystem::create_directories(file_.parent_path(), ignored);
    writeWhole(file_, list.dump(1));
}

void PendingPurchases::add(const PurchaseResult& purchase) {
    // The receipt is the identity of a purchase: adding one already listed changes nothing, not
    // even its credited flag.
    const bool known = std::any_of(entries_.begin(), entries_.end(),
                                   [&](const auto& p) { return p.receipt == purchase.receipt; });
    if (!known) {
        entries_.push_back(purchase);
        save();
    }
}

void PendingPurchases::markCredited(const std::string& receipt) {
    for (auto& p : entries_) {
        // An entry already marked is passed over, which spares a rewrite of the file.
        if (p.receipt == receipt && !p.credited) {
            p.credited = true;
            save();
        }
    }
}

void PendingPurchases::remove(const std::string& receipt) {
    const auto before = entries_.size();
    std::erase_if(entries_, [&](const auto& p) { return p.receipt == receipt; });
    // An unknown receipt leaves the size unchanged and the file untouched.
    if (entries_.size() != before) {
        save();
    }
}

// ---------------------------------------------------------------- the store's client

SandboxStorePurchases::SandboxStorePurchases(std::unique_ptr<HttpTransport> transport,
                                             Scheduler& scheduler,
                                             std::filesystem::path pendingFile, std::string locale,
                                             std::function<void(const std::string&)> log)
    : transport_(std::move(transport)),
      delivery_(scheduler),
      locale_(std::move(locale)),
      log_(std::move(log)),
      pending_(std::move(pendingFile), log_) {}

SandboxStorePurchases::~SandboxStorePurchases() = default;

// Sends a call and brings its result back through the main thread queue. The transport's callback
// holds weak references alone, so it neither keeps the queue alive nor touches a destroyed client.
void SandboxStorePurchases::send(HttpCall call, std::function<void(const HttpResult&)> done) {
    std::weak_ptr<MainThreadQueue> queue = delivery_.queue();
    std::weak_ptr<int> alive = alive_;
    transport_->send(std::move(call), [queue, alive, done = std::move(done)](HttpResult result) {
        if (auto q = queue.lock()) {
            q->push([alive, done, result = std::move(result)] {
                // Checked when the queued task runs, not when it is pushed, because the client may
                // be destroyed in between.
                if (!alive.expired()) {
                    done(result);
                }
            });
        }
    });
}

void SandboxStorePurchases::initialize(const std::vector<std::string>& consumableProductIds,
                                       std::function<void(bool ok, std::string error)> done,
                                       Listener listener) {
    listener_ = std::move(listener);
    HttpCall call;
    call.method = "GET";
    call.target = "/store/v1/products?locale=" + urlEncode(locale_);
    // The product ids are copied into the callback, since the caller's vector may be gone by the
    // time the store answers.
    send(std::move(call), [this, ids = consumableProductIds, done](const HttpResult& result) {
        json body = json::parse(result.body, nullptr, false);
        if (result.status != 200 || !body.is_object() || !body.contains("products") ||
            !body["products"].is_array()) {
            if (done) {
                done(false, result.status == 0 ? "PurchasingUnavailable" : "NoProductsAvailable");
            }
            return;
        }
        for (const auto& product : body["products"]) {
            const std::string id = product.value("productId", std::string{});
            // Products the game did not ask for are ignored. A wanted one gets a price entry even
            // if its price is missing, but a coin entry only for a whole number above zero.
            if (std::find(ids.begin(), ids.end(), id) != ids.end()) {
                prices_[id] = product.value("price", std::string{});
                const auto coins = product.find("coins");
                if (coins != product.end() && coins->is_number_integer() &&
                    coins->get<long long>() > 0) {
                    coins_[id] = coins->get<long long>();
                }
            }
        }
        // An answer that holds none of the wanted products counts as a failure, and purchases stay
        // unavailable.
        if (prices_.empty()) {
            if (done) {
                done(false, "NoProductsAvailable");
            }
            return;
        }
        // Set before done() runs, so the game may call buy() from inside it.
        initialized_ = true;
        if (done) {
            done(true, {});
        }
        // all() returns a copy, so a listener that completes a purchase during the loop can shrink
        // the list without disturbing it. The credited flag travels along and tells the game
        // whether the coins were already given.
        for (const auto& purchase : pending_.all()) {
            log_("Delivering again the unfinished purchase of " + purchase.productId);
            deliver(purchase);
        }
    });
}

std::string SandboxStorePurchases::localizedPrice(const std::string& productId) const {
    auto it = prices_.find(productId);
    return it == prices_.end() ? std::string{} : it->second;
}

long long SandboxStorePurchases::productCoins(const std::string& productId) const {
    auto it = coins_.find(productId);
    return it == coins_.end() ? 0 : it->second;
}

// Each refusal reaches the listener as a failed purchase instead of a return value. One purchase
// runs at a time: buying_ is set before the form opens and cleared when the store has answered.
void SandboxStorePurchases::buy(const std::string& productId) {
    if (!initialized_ || buying_) {
        deliver({productId,
                 false,
                 buying_ ? "ExistingPurchasePending" : "PurchasingUnavailable",
                 {},
                 false});
        return;
    }
    if (!form_) {
        deliver({productId, false, "UserCancelled", {}, false});
        return;
    }
    buying_ = true;
    // The form may answer long after it was shown, so the callback checks that the client still
    // exists before using it.
    std::weak_ptr<int> alive = alive_;
    form_(productId, localizedPrice(productId), [this, alive, productId](StoreAnswer answer) {
        if (!alive.expired()) {
            askStore(productId, answer);
        }
    });
}

// Posts the buyer's choice, a cancel or decline included, so the failure reason for those also
// comes from the store.
void SandboxStorePurchases::askStore(const std::string& productId, StoreAnswer answer) {
    HttpCall call;
    call.target = "/store/v1/purchases";
    call.headers = {{"Content-Type", "application/json"}};
    const char* outcome = answer == StoreAnswer::Confirm  ? "confirm"
                          : answer == StoreAnswer::Cancel ? "cancel"
                                                          : "decline";
    call.body = json{{"productId", productId}, {"outcome", outcome}}.dump();
    send(std::move(call), [this, productId](const HttpResult& result) {
        // Cleared before the listener is called, so the game can start another purchase from
        // there.
        buying_ = false;
        json body = json::parse(result.body, nullptr, false);
        if (result.status != 200 || !body.is_object()) {
            deliver({productId, false, failureReason(result), {}, false});
            return;
        }
        const std::string status = body.value("status", std::string{});
        const std::string receipt = body.value("receipt", std::string{});
        // Success needs both the confirmed status and a receipt; "confirmed" with an empty receipt
        // is reported as failed, since it could not be tracked.
        if (status != "confirmed" || receipt.empty()) {
            deliver({productId, false, body.value("reason", std::string("StoreError")), {}, false});
            return;
        }
        PurchaseResult purchase{body.value("productId", productId), true, {}, receipt, false};
        try {
            // Kept before the hook and the listener run, so that a stop at either point leaves the
            // receipt on disk for the next start.
            pending_.add(purchase);
        } catch (const std::exception& error) {
            // Still credited now; only a crash before that would lose it.
            log_(std::string("Purchase not kept on disk: ") + error.what());
        }
        if (afterReceiptKept_) {
            afterReceiptKept_();
        }
        deliver(purchase);
    });
}

void SandboxStorePurchases::deliver(const PurchaseResult& result) {
    if (listener_) {
        listener_(result);
    }
}

// To be called once the coins are given and before completePurchase(): if the game stops in
// between, the purchase comes back with credited set.
void SandboxStorePurchases::markCredited(const PurchaseResult& purchase) {
    try {
        pending_.markCredited(purchase.receipt);
    } catch (const std::exception& error) {
        log_(std::string("Purchase state not kept on disk: ") + error.what());
    }
}

// Ends the purchase. If the write fails, the file still lists the receipt, and unless a later save
// succeeds the next start delivers it again.
void SandboxStorePurchases::completePurchase(const PurchaseResult& purchase) {
    try {
        pending_.remove(purchase.receipt);
    } catch (const std::exception& error) {
        log_(std::string("Finished purchase not removed from disk: ") + error.what());
    }
}

}  // namespace ludo::platform::net

#include "platform/Engine.h"

namespace ludo::platform::net {

// Builds a form that fills the window's texts, wires its three buttons and shows it. The returned
// function keeps a reference to the engine, which must outlive it.
PurchaseForm screenPurchaseForm(Engine& engine,
                                std::function<long long(const std::string& productId)> coinsOf) {
    return [&engine, coinsOf = std::move(coinsOf)](const std::string& productId,
                                                   const std::string& price,
                                                   std::function<void(StoreAnswer)> answer) {
        UiObject* window = engine.find("StorePurchaseWindow");
        if (window == nullptr) {
            engine.log().write("No purchase window: the purchase of " + productId +
                               " is cancelled");
            // The answer must still be given, because the client stays busy until it gets one.
            answer(StoreAnswer::Cancel);
            return;
        }
        if (UiObject* product = engine.find("StorePurchaseWindow/product")) {
            product->setText(productId);
        }
        if (UiObject* coins = engine.find("StorePurchaseWindow/coins")) {
            const long long held = coinsOf ? coinsOf(productId) : 0;
            // Zero coins writes an empty text, which also clears the amount left by the product
            // shown before.
            coins->setText(held > 0 ? std::to_string(held) : std::string{});
        }
        if (UiObject* priceText = engine.find("StorePurchaseWindow/price")) {
            priceText->setText(price);
        }
        // One answer however many presses arrive.
        auto once = std::make_shared<std::function<void(StoreAnswer)>>(std::move(answer));
        const std::pair<const char*, StoreAnswer> buttons[] = {
            {"StorePurchaseWindow/confirm", StoreAnswer::Confirm},
            {"StorePurchaseWindow/cancel", StoreAnswer::Cancel},
            {"StorePurchaseWindow/decline", StoreAnswer::Decline}};
        for (const auto& [path, choice] : buttons) {
            UiObject* button = engine.find(path);
            if (button == nullptr) {
                continue;
            }
            // Drops the listeners of an earlier showing, whose unanswered callbacks would
            // otherwise fire on this press too.
            button->clearClickListeners();
            button->setActive(true);
            button->setInteractable(true);
            button->addClickListener([&engine, once, choice = choice] {
                // Hidden before the reply runs, so a window reopened by the reply stays visible.
                if (UiObject* w = engine.find("StorePurchaseWindow")) {
                    w->setActive(false);
                }
                if (*once) {
                    // The callback is moved out and the shared slot emptied before the call, so a
                    // second press, on this button or another, finds nothing to run.
                    auto reply = std::move(*once);
                    *once = nullptr;
                    reply(choice);
                }
            });
        }
        window->setActive(true);
    };
}

}  // namespace ludo::platform::net
