/*
 * Resolves the game's data directory from the current server environment.
 */
#include "GameServices.h"

#include "core/Config.h"

namespace ludo::app {

std::filesystem::path gameDataDir() {
    return server::defaultDataDir(server::currentEnvironment());
}

}  // namespace ludo::app
