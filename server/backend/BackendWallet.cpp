// The backend's wallet requests: each names a client-chosen request id, so a retry after a lost
// reply is answered again instead of paying twice.

#include "BackendService.h"

namespace ludo::server {

using nlohmann::json;

namespace {

// Turns the problems found by checkFields into one 400 error with the details per field. Handlers
// call it first, so a malformed body gets this answer even on a server without a wallet.
void requireWalletFields(const json& body, std::initializer_list<FieldRule> rules) {
    auto problems = checkFields(body, rules);
    if (!problems.empty()) {
        throw ApiError{400, BackendError::InvalidParams, "Invalid input parameters",
                       std::move(problems)};
    }
}

// Returns a reference into the body, so the body must outlive its use. Call it only for a field
// already checked to be a required string: at throws on a missing field and get_ref on another
// type.
const std::string& textField(const json& body, const char* field) {
    return body.at(field).get_ref<const std::string&>();
}

}  // namespace

std::vector<std::string> BackendConfig::defaultServerOwnedKeys() {
    std::vector<std::string> keys = CoinWallet::serverWrittenKeys();
    keys.emplace_back("VideoRewards");
    return keys;
}

CoinWallet& BackendService::requireWallet() const {
    if (!wallet_) {
        throw ApiError{503, BackendError::Internal, "This server keeps no wallet", {}};
    }
    return *wallet_;
}

json BackendService::walletBalance(const Call& call) {
    requireWalletFields(call.body, {});
    return requireWallet().balance(call.session->playerId);
}

json BackendService::buyPack(const Call& call) {
    requireWalletFields(call.body, {{"requestId", JsonKind::String, true, 64, 1},
                                    {"kind", JsonKind::String, true, 16, 1},
                                    {"pack", JsonKind::Integer, true}});
    const json& pack = call.body["pack"];
    // A JSON integer may be held as signed or unsigned. Only the signed form can be negative, so
    // the unsigned form skips this test.
    if (!pack.is_number_unsigned() && pack.get<std::int64_t>() < 0) {
        throw ApiError{400,
                       BackendError::InvalidParams,
                       "Invalid input parameters",
                       {{"pack", "must not be negative"}}};
    }
    // An unsigned value above the signed 64-bit range would turn negative in a plain conversion.
    // Capping it first keeps it positive: 18446744073709551615 becomes 1000000, which the wallet's
    // range check then refuses for price tables of ordinary length.
    return requireWallet().buyPack(
        call.session->playerId, textField(call.body, "requestId"), textField(call.body, "kind"),
        pack.is_number_unsigned() ? static_cast<std::int64_t>(std::min<std::uint64_t>(
                                        pack.get<std::uint64_t>(), 1'000'000))
                                  : pack.get<std::int64_t>());
}

json BackendService::spinWheel(const Call& call) {
    requireWalletFields(call.body, {{"requestId", JsonKind::String, true, 64, 1},
                                    {"paid", JsonKind::Boolean, true}});
    return requireWallet().spinWheel(call.session->playerId, textField(call.body, "requestId"),
                                     call.body["paid"].get<bool>());
}

// The reference is optional here because only some rewards need one. A missing one becomes an
// empty string, which claimReward refuses for share and invite and does not look at for
// social-link.
json BackendService::claimReward(const Call& call) {
    requireWalletFields(call.body, {{"requestId", JsonKind::String, true, 64, 1},
                                    {"reward", JsonKind::String, true, 16, 1},
                                    {"reference", JsonKind::String, false, 128}});
    return requireWallet().claimReward(call.session->playerId, textField(call.body, "requestId"),
                                       textField(call.body, "reward"),
                                       call.body.value("reference", std::string()));
}

// Returns nullopt when the name is not the reserved one, so the caller can go on with an ordinary
// rename. Otherwise it either credits the developer coins or throws; the reserved text is not
// stored as a name here.
std::optional<json> BackendService::devName(const Call& call, const std::string& name) {
    if (name != config_.wallet.devCoinsName) {
        return std::nullopt;
    }
    if (!config_.wallet.allowDevCoins || !wallet_) {
        deps_.log(EventLevel::Warning, "backend",
                  "refused the reserved name from " + call.session->playerId);
        throw ApiError{400,
                       BackendError::InvalidParams,
                       "Invalid input parameters",
                       {{"displayName", "is reserved"}}};
    }
    json reply = wallet_->devCoins(call.session->playerId);
    // The reply carries the name the store holds, or an empty string if there is none, not the
    // reserved text that was sent.
    reply["displayName"] = deps_.store.displayName(call.session->playerId).value_or("");
    return reply;
}

}  // namespace ludo::server
