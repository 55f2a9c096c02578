/*
 * Sends coin operations to the backend and copies the answered balance into the local player
 * record. The public operations each fill in a call and hand it to one shared send, which adds a
 * request id, retries once after a lost reply and reports through the callback. The object holds
 * nothing but a reference to the App, so callbacks make short-lived Wallets of their own.
 */
#include "state/Wallet.h"

#include <random>

#include "platform/App.h"
#include "state/GameManager.h"
#include "state/MyPlayerData.h"

namespace ludo {

Wallet::Wallet(platform::App& app) : app_(app) {}

std::int64_t Wallet::balance() const {
    const auto& data = app_.state<GameManager>().myPlayerData;
    return data ? data->GetCoins() : 0;
}

// Judges by the local copy of the balance, so the backend can still refuse. A fee equal to the
// balance is affordable; a negative fee is not.
bool Wallet::canAfford(std::int64_t fee) const {
    return fee >= 0 && balance() >= fee;
}

void Wallet::buyPack(Pack pack, int index, Done done) {
    platform::WalletCall call;
    call.operation = "buy-pack";
    call.texts["kind"] = pack == Pack::Chat ? "chat" : "emoji";
    call.numbers["pack"] = index;
    send(std::move(call), std::move(done), false);
}

void Wallet::spinWheel(bool paid, Done done) {
    platform::WalletCall call;
    call.operation = "spin-wheel";
    call.flags["paid"] = paid;
    send(std::move(call), std::move(done), false);
}

void Wallet::claimReward(const std::string& reward, const std::string& reference, Done done) {
    platform::WalletCall call;
    call.operation = "claim-reward";
    call.texts["reward"] = reward;
    // An empty reference is left out of the call entirely and not sent as empty text.
    if (!reference.empty()) {
        call.texts["reference"] = reference;
    }
    send(std::move(call), std::move(done), false);
}

// The one operation sent without a request id and not retried, and the one whose answer also
// updates the statistics.
void Wallet::refresh(Done done) {
    platform::WalletCall call;
    call.operation = "balance";
    send(std::move(call), std::move(done), false);
}

// Copies just these four keys; other numbers in the answer are ignored, and a key the answer lacks
// keeps its local value.
void Wallet::followStatistics(const std::map<std::string, std::int64_t>& numbers) {
    auto& data = app_.state<GameManager>().myPlayerData;
    if (!data) {
        return;
    }
    MyPlayerData::Changes changes;
    for (const std::string_view key :
         {MyPlayerData::GamesPlayedKey, MyPlayerData::TotalEarningsKey,
          MyPlayerData::TwoPlayerWinsKey, MyPlayerData::FourPlayerWinsKey}) {
        if (auto it = numbers.find(std::string(key)); it != numbers.end()) {
            changes[std::string(key)] = std::to_string(it->second);
        }
    }
    data->FollowServer(changes);
}

void Wallet::follow(std::int64_t coins) {
    if (auto& data = app_.state<GameManager>().myPlayerData) {
        data->FollowServer({{std::string(MyPlayerData::CoinsKey), std::to_string(coins)}});
    }
}

// Gives "w" and 24 hexadecimal digits, 25 characters carrying 96 bits. The source covers the full
// unsigned range, which 16 divides evenly, so the remainder favours no digit.
std::string Wallet::newRequestId() const {
    // Unique across the devices of one account, whatever seed the engine's random has.
    std::random_device source;
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string id = "w";
    for (int i = 0; i < 24; ++i) {
        id += kDigits[source() % 16];
    }
    return id;
}

void Wallet::send(platform::WalletCall call, Done done, bool retried) {
    platform::BackendClient* backend = app_.services().backend.get();
    if (backend == nullptr) {
        app_.log().write("Wallet: no backend for " + call.operation);
        if (done) {
            // Runs before send returns, unlike the outcomes below, which come from the backend's
            // callbacks.
            done(Outcome{false, balance(), 0, "NoBackend", {}});
        }
        return;
    }
    // A retry arrives with its id already set and keeps it. The id must be in place before the
    // error callback below copies the call.
    if (call.operation != "balance" && call.requestId.empty()) {
        call.requestId = newRequestId();
    }
    // Captured in place of `this`, since a retry is sent from a temporary Wallet that is gone
    // before the answer comes. The App has to outlive the request.
    platform::App* app = &app_;
    backend->walletRequest(
        call,
        [app, done, operation = call.operation](const platform::WalletAnswer& answer) {
            // The record is updated before `done` runs, so a callback that reads balance() sees
            // the new amount.
            Wallet(*app).follow(answer.coins);
            if (operation == "balance") {
                Wallet(*app).followStatistics(answer.numbers);
            }
            if (done) {
                done(Outcome{true, answer.coins, answer.change, {}, answer.numbers});
            }
        },
        [app, call, done, retried](const platform::BackendError& error) {
            // A reply lost on the way: asked again under the same id, the server pays once.
            if (error.code == 0 && !retried && call.operation != "balance") {
                // Passing true limits this to one repeat; a second lost reply is reported as a
                // failure below.
                Wallet(*app).send(call, done, true);
                return;
            }
            app->log().write("Wallet: " + call.operation + " refused: " + error.codeName + " (" +
                             error.message + ")");
            if (done) {
                // A failure reports the balance as known locally and a change of 0, with "Failed"
                // when the error carries no name.
                done(Outcome{false,
                             Wallet(*app).balance(),
                             0,
                             error.codeName.empty() ? std::string("Failed") : error.codeName,
                             {}});
            }
        });
}

}  // namespace ludo
