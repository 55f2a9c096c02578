#pragma once
// The match log beside the backend: the writer the rooms hand their finished matches to, its
// purge, and the admin request that exports a kept match.

#include <memory>

#include "BackendStack.h"
#include "server/core/ServiceContext.h"

namespace ludo::server {

void installMatchLog(ServiceRegistry& registry, ServiceContext& context,
                     const std::shared_ptr<BackendStack>& stack);

// GET /admin/v1/matches/<id>: the kept match as JSON, for a loopback peer carrying the
// server's admin token.
HttpResponse exportMatchRequest(MatchLogStore& store, const std::string& adminToken,
                                const HttpRequest& request);

// Whether `id` can name a kept match: 32 lower-case hexadecimal digits.
bool isMatchId(const std::string& id);

}  // namespace ludo::server
