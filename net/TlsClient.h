#pragma once
// TLS for the game's clients of ludo-server: the chain checked against the system's trust store
// (and a private CA when given), the certificate checked for the host the player named.

#include <memory>
#include <string>

#include <utility>  // before Asio: Boost 1.74 with g++ 12

#include <boost/asio/ssl/context.hpp>
#include <boost/beast/core/error.hpp>

struct ssl_st;

namespace ludo::platform::net {

// Throws std::runtime_error when `caFile` (PEM; empty: none) cannot be read.
std::shared_ptr<boost::asio::ssl::context> makeClientTlsContext(const std::string& caFile);

// Before the handshake of a fresh connection: the name sent (SNI) and the name checked. Returns
// an empty text, or why the host cannot be used.
std::string prepareClientTls(ssl_st* ssl, const std::string& host);

// Why a TLS handshake failed, in words a player or operator can act on.
std::string tlsFailureText(const boost::beast::error_code& ec, ssl_st* ssl);

}  // namespace ludo::platform::net
