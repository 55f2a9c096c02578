#pragma once
// TLS on the server's port. A connection's TLS side is served here; its plain side is a local
// socket pair whose other end the ordinary HTTP and WebSocket sessions serve, unchanged. Those
// sessions write to their socket from any thread the room logic runs on, which a TLS stream
// cannot allow, so the encryption stays on this one loop.

#include <memory>
#include <string>

#include <boost/asio/ssl/context.hpp>

#include "AsioPrelude.h"

namespace ludo::server {

class Listener;
class Logger;

// A server context for the certificate chain and key in these PEM files. Throws
// std::runtime_error naming the file that cannot be used. Logs a warning when the key file is
// readable by other users.
std::shared_ptr<boost::asio::ssl::context> makeServerTlsContext(const std::string& certFile,
                                                                const std::string& keyFile,
                                                                Logger& log);

// Takes an accepted connection (already counted by the listener): a client that speaks plain
// HTTP gets a 400 saying to use https; one that speaks TLS is handed on after its handshake.
void startTlsBridge(boost::asio::ip::tcp::socket socket,
                    std::shared_ptr<boost::asio::ssl::context> context,
                    std::shared_ptr<Listener> listener, std::string remote);

// The text a plain HTTP request on the TLS port is answered with.
inline constexpr const char* kPlainHttpOnTlsPortText =
    "This port speaks HTTPS only: use https:// (or wss:// for WebSockets).\n";

}  // namespace ludo::server
