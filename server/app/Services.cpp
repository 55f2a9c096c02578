#include "Services.h"

#include "backend/BackendInstaller.h"
#include "realtime/RealtimeWsService.h"

namespace ludo::server {

void addAllServices(Server& server) {
    server.addService(realtime::installRealtimeService);
    server.addService(installBackendServices);
}

}  // namespace ludo::server
