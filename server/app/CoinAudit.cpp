/*
 * Opens the configured store, prints each balance that differs from its ledger and then a summary
 * line, and turns the outcome into an exit code.
 */
#include "CoinAudit.h"

#include <exception>

#include "server/store/StoreFactory.h"

namespace ludo::server {

int auditCoins(const ServerConfig& config, std::ostream& out, std::ostream& err) {
    try {
        const auto store = openStore(StoreChoice{config.store, config.dataDir});
        const auto mismatches = store->auditCoins();
        for (const CoinMismatch& mismatch : mismatches) {
            out << "mismatch " << mismatch.playerId << ": balance " << mismatch.balance
                << ", ledger " << mismatch.ledgerSum << "\n";
        }
        out << (mismatches.empty()
                    ? "every balance matches its ledger\n"
                    : std::to_string(mismatches.size()) + " balances differ from their ledger\n");
        // One player with balance 120 and ledger 100 gives one mismatch line and exit code 3,
        // which scripts can tell from the 1 of a store that failed.
        return mismatches.empty() ? 0 : kAuditMismatchExit;
    } catch (const std::exception& error) {
        err << "coin audit failed: " << error.what() << "\n";
        return 1;
    }
}

}  // namespace ludo::server
