#pragma once
// Every service ludo-server runs. The program and the game's embedded server both call this.

#include "core/Server.h"

namespace ludo::server {

void addAllServices(Server& server);

}  // namespace ludo::server
