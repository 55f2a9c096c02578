/*
 * Hands the realtime service's installer to the server, nothing more.
 */
#include "Services.h"

#include "realtime/RealtimeWsService.h"

namespace ludo::server {

void addAllServices(Server& server) {
    server.addService(realtime::installRealtimeService);
}

}  // namespace ludo::server
