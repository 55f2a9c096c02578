#pragma once
// Offline play: the game scene over a room of our own, in this process, running the same room
// logic as the server. Every other seat is a bot and the bot schedule is drawn on this phone.
// The App's own realtime client (if any) is set aside for the match and put back once the game
// scene is gone.

#include "platform/LocalRoomClient.h"

namespace ludo::platform {
class App;
}

namespace ludo::match {

// Fills the empty opponent slots with bots, draws the schedule and the first player, and puts a
// client of a new local room (made by `makeClient`) in place of the App's realtime client; the
// room is created as soon as that client is connected.
void openLocalRoom(platform::App& app, const platform::LocalRoomClientFactory& makeClient);

}  // namespace ludo::match
