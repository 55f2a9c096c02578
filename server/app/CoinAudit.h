#pragma once
// ludo-server --audit-coins: every balance checked against the sum of its ledger rows.

#include <ostream>

#include "server/core/Config.h"

namespace ludo::server {

inline constexpr int kAuditMismatchExit = 3;

// 0 when every balance matches, kAuditMismatchExit when one does not, 1 when the store fails.
int auditCoins(const ServerConfig& config, std::ostream& out, std::ostream& err);

}  // namespace ludo::server
