#pragma once
// Local rooms over the server's own room logic in this process, each under a secret of its own.

#include <cstdint>
#include <functional>

#include "platform/LocalRoomClient.h"

namespace ludo::platform::net {

// Clients of new in-process rooms; their sign-in tokens are dated, and checked by the room, by
// `nowSeconds` (Unix time).
LocalRoomClientFactory loopbackLocalRooms(std::function<std::int64_t()> nowSeconds);

// The wall clock in Unix seconds: the clock the programs give loopbackLocalRooms.
std::int64_t systemSeconds();

}  // namespace ludo::platform::net
