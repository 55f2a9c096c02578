#pragma once
// Installs the backend, social sandbox and chat into ludo-server, over the server's data
// directory, config, secret and log.

#include "server/core/Http.h"
#include "server/core/ServiceContext.h"

namespace ludo::server {

// SMTP relay from the environment: LUDO_SMTP_URL ("smtp://host:25"; unset: outbox/),
// LUDO_SMTP_USERNAME, LUDO_SMTP_PASSWORD, LUDO_SMTP_REQUIRE_TLS ("1").
// Rate limits: LUDO_BACKEND_LOGINS_PER_SECOND_PER_ADDRESS,
// LUDO_BACKEND_CALLS_PER_SECOND_PER_PLAYER.
void installBackendServices(ServiceRegistry& registry, ServiceContext& context);

}  // namespace ludo::server
