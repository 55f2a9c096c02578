#pragma once
// One accepted WebSocket connection, after the listener read its upgrade request.

#include <memory>
#include <string>

#include "AsioPrelude.h"
#include "Http.h"

namespace ludo::server {

class Listener;

// Takes the socket over: sends `handshake` (the 101 answer), reads `early` (bytes the client sent
// after its request) as the first input, and serves the connection for `service` until it
// closes. `remote` is the peer's address.
void startWsSession(boost::asio::ip::tcp::socket socket, std::shared_ptr<WsService> service,
                    std::shared_ptr<Listener> listener, std::string handshake, std::string early,
                    std::string remote);

// The peer's address, "?" when the socket no longer knows it.
std::string remoteAddressOf(const boost::asio::ip::tcp::socket& socket);

}  // namespace ludo::server
