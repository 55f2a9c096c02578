#pragma once
// An accepted connection as long as it speaks HTTP.

#include <memory>

#include "AsioPrelude.h"

namespace ludo::server {

class Listener;

// Reads requests on the socket and answers them through the listener's routes; hands the socket
// to a WebSocket session when a request upgrades.
void startHttpSession(boost::asio::ip::tcp::socket socket, std::shared_ptr<Listener> listener);

}  // namespace ludo::server
