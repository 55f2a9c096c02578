/*
 * Adds the realtime service and then the backend services to the given server.
 */
#include "Services.h"

#include "BackendInstaller.h"
#include "realtime/RealtimeWsService.h"

namespace ludo::server {

void addAllServices(Server& server) {
    server.addService(realtime::installRealtimeService);
    server.addService(installBackendServices);
}

}  // namespace ludo::server
