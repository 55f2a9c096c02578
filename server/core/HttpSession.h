#pragma once
// An accepted connection as long as it speaks HTTP.

#include <memory>
#include <string>

#include "AsioPrelude.h"

namespace ludo::server {

class Listener;

// Reads requests on the socket and answers them through the listener's routes; hands the socket
// to a WebSocket session when a request upgrades. `remote` names the peer when the socket is not
// the peer's own (a TLS connection's plain side); empty: the socket's peer address.
void startHttpSession(boost::asio::ip::tcp::socket socket, std::shared_ptr<Listener> listener,
                      std::string remote = {});

}  // namespace ludo::server
