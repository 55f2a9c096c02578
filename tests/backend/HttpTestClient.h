/*
 * Opens a connection, writes one request, reads the whole reply and returns its status and body; a
 * separate parser turns a metrics reply into a map that tests can look values up in. Connection
 * and transfer errors are thrown, so a server that goes away shows up as an exception and not as a
 * status. No timeout is set, so a request waits as long as its handler does.
 */
#pragma once
// Plain blocking HTTP/1.1 requests to 127.0.0.1, one connection each, for tests that talk to
// a real listener.

#include <utility>  // before Asio: Boost 1.74 with g++ 12

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <cstdint>
#include <map>
#include <sstream>
#include <string>

namespace ludo::server::testing {

struct HttpReply {
    int status = 0;
    std::string body;
};

inline HttpReply httpRequest(std::uint16_t port, boost::beast::http::verb verb,
                             const std::string& target, const std::string& body = {},
                             const std::map<std::string, std::string>& headers = {}) {
    namespace http = boost::beast::http;
    boost::asio::io_context io;
    boost::beast::tcp_stream stream(io);
    boost::asio::ip::tcp::resolver resolver(io);
    stream.connect(resolver.resolve("127.0.0.1", std::to_string(port)));
    // 11 is Beast's notation for HTTP/1.1.
    http::request<http::string_body> request{verb, target, 11};
    request.set(http::field::host, "127.0.0.1");
    request.set(http::field::content_type, "application/json");
    // set replaces a field of the same name, so a caller can override the content type given
    // above.
    for (const auto& [name, value] : headers) {
        request.set(name, value);
    }
    request.body() = body;
    // Derives Content-Length from the body, so it must come after the body is assigned.
    request.prepare_payload();
    http::write(stream, request);
    boost::beast::flat_buffer buffer;
    http::response<http::string_body> response;
    http::read(stream, buffer, response);
    return {static_cast<int>(response.result_int()), response.body()};
}

inline HttpReply httpPost(std::uint16_t port, const std::string& target, const std::string& body,
                          const std::map<std::string, std::string>& headers = {}) {
    return httpRequest(port, boost::beast::http::verb::post, target, body, headers);
}

// Prometheus text -> "name{labels}" -> value; comment lines skipped.
inline std::map<std::string, double> parseMetrics(const std::string& text) {
    std::map<std::string, double> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        // Splits at the last space because label values may contain spaces themselves. The line
        // x{result="failed"} 1 gives the key x{result="failed"} and the value 1. A last part that
        // is not a number makes stod throw.
        const auto space = line.rfind(' ');
        if (space != std::string::npos) {
            out[line.substr(0, space)] = std::stod(line.substr(space + 1));
        }
    }
    return out;
}

}  // namespace ludo::server::testing
