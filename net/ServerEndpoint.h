#pragma once
// Where the game's clients find ludo-server, and whether the connection is encrypted.

#include <cstdint>
#include <optional>
#include <string>

namespace ludo::platform::net {

struct ServerEndpoint {
    std::string host;
    std::uint16_t port = 0;
    bool tls = false;    // https/wss, the certificate checked for `host`
    std::string caFile;  // PEM of a private CA trusted beside the system's; empty: system only
};

// "HOST:PORT" (plain), "http://HOST[:PORT]", "ws://HOST[:PORT]" (plain), "https://HOST[:PORT]",
// "wss://HOST[:PORT]" (TLS); a bracketed IPv6 host and a trailing "/" are accepted. Returns
// nothing, with `error` set, for anything else.
std::optional<ServerEndpoint> parseServerAddress(const std::string& text, std::string& error);

// 127.0.0.0/8, ::1 and "localhost": traffic that never leaves this machine.
bool isLoopbackHost(const std::string& host);

// A password is sent only where nobody on the way can read it: encrypted, or this machine.
bool passwordsMayTravelTo(const ServerEndpoint& endpoint);

}  // namespace ludo::platform::net
