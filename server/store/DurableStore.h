#pragma once
// What the server runs on: the backend's and the social sandbox's state in one database,
// SQLite or PostgreSQL.

#include <cstddef>

#include "MatchLogStore.h"
#include "Store.h"
#include "WalletStore.h"

namespace ludo::server {

// One commit as the store saw it.
struct CommitReport {
    std::size_t writes = 0;  // jobs in the transaction
    double seconds = 0;      // from BEGIN to the end of COMMIT (the sync included)
    bool committed = false;  // false: the transaction failed and every job in it with it
};

class DurableStore : public Store,
                     public SocialStore,
                     public PurchaseStore,
                     public MatchLogStore,
                     public WalletStore {
public:
    // Highest numbered migration applied.
    virtual int schemaVersion() = 0;
};

}  // namespace ludo::server
