#pragma once
// The services the game talks to: a shared ludo-server, or the same services hosted inside the
// game's own process on a loopback port (the default, so one command gives a playable game).

#include <filesystem>

#include "net/ServerServices.h"

namespace ludo::app {

// Where the game keeps what it stores outside the preferences: $XDG_DATA_HOME/ludo-zarnico.
std::filesystem::path gameDataDir();

// The clients and the embedded server are Qt-free and live in net/, where ludo-sim's phones use
// them too.
using platform::net::defaultServiceIds;
using platform::net::EmbeddedServer;
using platform::net::EmbeddedServerBusy;
using platform::net::EmbeddedServices;
using platform::net::makeServerServices;
using platform::net::openEmbeddedServices;
using platform::net::ServiceIds;

}  // namespace ludo::app
