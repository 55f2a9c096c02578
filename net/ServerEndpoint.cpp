/*
 * Turns a typed server address into host, port and TLS choice, and decides whether passwords may
 * be sent there. parseServerAddress() strips a known scheme and one trailing slash, splits host
 * from port, then checks each; on failure it returns nothing and puts a message in error.
 * passwordsMayTravelTo() judges the result by its TLS flag or by isLoopbackHost().
 */
#include "ServerEndpoint.h"

#include <arpa/inet.h>
#include <algorithm>
#include <cctype>
#include <charconv>

namespace ludo::platform::net {

namespace {

struct Scheme {
    const char* prefix;
    bool tls;
    std::uint16_t defaultPort;
};
// The prefixes must stay lower case, because the parser lowers only the typed text before
// comparing.
constexpr Scheme kSchemes[] = {
    {"https://", true, 443}, {"wss://", true, 443}, {"http://", false, 80}, {"ws://", false, 80}};

// The colon is allowed for IPv6 addresses taken out of their brackets. Slashes, spaces and "@" are
// refused, so a path or user name left in the address fails here.
bool cleanHost(const std::string& host) {
    return !host.empty() && host.size() <= 253 && std::all_of(host.begin(), host.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return std::isalnum(u) != 0 || c == '.' || c == '-' || c == '_' || c == ':';
    });
}

}  // namespace

std::optional<ServerEndpoint> parseServerAddress(const std::string& text, std::string& error) {
    ServerEndpoint endpoint;
    std::string rest = text;
    // Stays empty without a scheme; such an address must name its port and keeps the endpoint's
    // initial tls value.
    std::optional<std::uint16_t> defaultPort;
    for (const Scheme& scheme : kSchemes) {
        const std::string prefix = scheme.prefix;
        if (rest.size() >= prefix.size() &&
            std::equal(prefix.begin(), prefix.end(), rest.begin(), [](char a, char b) {
                return a == std::tolower(static_cast<unsigned char>(b));
            })) {
            endpoint.tls = scheme.tls;
            defaultPort = scheme.defaultPort;
            rest = rest.substr(prefix.size());
            break;
        }
    }
    if (!defaultPort && rest.find("://") != std::string::npos) {
        error = "the server address must start with https://, wss://, http:// or ws://";
        return std::nullopt;
    }
    if (!rest.empty() && rest.back() == '/') {
        rest.pop_back();
    }
    std::string portText;
    // Brackets separate an IPv6 address from its port: "[::1]:8720" gives host "::1" and port text
    // "8720".
    if (!rest.empty() && rest.front() == '[') {
        const auto close = rest.find(']');
        if (close == std::string::npos) {
            error = "the server address has an unclosed [";
            return std::nullopt;
        }
        endpoint.host = rest.substr(1, close - 1);
        const std::string after = rest.substr(close + 1);
        if (!after.empty() && after.front() != ':') {
            error = "the server address must be HOST:PORT";
            return std::nullopt;
        }
        portText = after.empty() ? std::string() : after.substr(1);
        if (!after.empty() && portText.empty()) {
            portText = "-";  // "[::1]:" names no port
        }
    } else {
        const auto colon = rest.rfind(':');
        endpoint.host = colon == std::string::npos ? rest : rest.substr(0, colon);
        portText = colon == std::string::npos ? std::string() : rest.substr(colon + 1);
        if (colon != std::string::npos && portText.empty()) {
            // A colon with nothing after it must not fall back to the default port; "-" is not a
            // number, so the port check below refuses it.
            portText = "-";
        }
        // The split was at the last colon, so one left in the host means an address without
        // brackets: "::1" would become host ":" and port "1".
        if (endpoint.host.find(':') != std::string::npos) {
            error = "an IPv6 server address goes in brackets: [ADDRESS]:PORT";
            return std::nullopt;
        }
    }
    if (!cleanHost(endpoint.host)) {
        error = "the server address names no valid host";
        return std::nullopt;
    }
    if (portText.empty()) {
        if (!defaultPort) {
            error = "the server address must be HOST:PORT with a port from 1 to 65535";
            return std::nullopt;
        }
        endpoint.port = *defaultPort;
    } else {
        unsigned port = 0;
        const auto result =
            std::from_chars(portText.data(), portText.data() + portText.size(), port);
        // The whole text must be digits: "80a" stops early, "70000" parses but is out of range,
        // and a number too large for unsigned sets ec.
        if (result.ec != std::errc{} || result.ptr != portText.data() + portText.size() ||
            port == 0 || port > 65535) {
            error = "the server address needs a port from 1 to 65535";
            return std::nullopt;
        }
        endpoint.port = static_cast<std::uint16_t>(port);
    }
    error.clear();
    return endpoint;
}

// Looks at the text alone and resolves no names, so another name that points to this machine gives
// false. IPv6 is expected without brackets, as the parser stores it.
bool isLoopbackHost(const std::string& host) {
    std::string lower = host;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) {
        return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    });
    if (lower == "localhost") {
        return true;
    }
    in_addr v4{};
    if (::inet_pton(AF_INET, host.c_str(), &v4) == 1) {
        return (ntohl(v4.s_addr) >> 24) == 127;
    }
    in6_addr v6{};
    if (::inet_pton(AF_INET6, host.c_str(), &v6) == 1) {
        return IN6_IS_ADDR_LOOPBACK(&v6) != 0;
    }
    return false;
}

// Plain connections qualify on this machine alone, where the traffic does not cross a network.
bool passwordsMayTravelTo(const ServerEndpoint& endpoint) {
    return endpoint.tls || isLoopbackHost(endpoint.host);
}

}  // namespace ludo::platform::net
