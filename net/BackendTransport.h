#pragma once
// How the backend and social-network clients reach ludo-server: one HTTP request at a time,
// answered on whatever thread the transport uses. The clients move answers to the main thread.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace boost::asio::ssl {
class context;
}

namespace ludo::server {
struct HttpRequest;
struct HttpResponse;
}  // namespace ludo::server

namespace ludo::platform::net {

struct HttpCall {
    std::string method = "POST";
    std::string target;  // path with an optional "?query"
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
};

struct HttpResult {
    int status = 0;  // 0: no answer (transportError says why)
    std::string body;
    std::string contentType;
    std::string transportError;
};

class HttpTransport {
public:
    virtual ~HttpTransport() = default;
    // done runs exactly once, on any thread, possibly before send returns.
    virtual void send(HttpCall call, std::function<void(HttpResult)> done) = 0;
};

// HTTP over TCP to host:port (Boost.Beast on an I/O thread of its own); HTTPS with `tls`, the
// certificate checked for `host`.
std::unique_ptr<HttpTransport> makeHttpTransport(
    std::string host, unsigned short port, double timeoutSeconds = 15,
    std::shared_ptr<boost::asio::ssl::context> tls = nullptr);

// Calls a server handler in-process: the same code the real server runs.
using HttpHandlerFunction = std::function<server::HttpResponse(const server::HttpRequest&)>;
std::unique_ptr<HttpTransport> makeLoopbackHttpTransport(HttpHandlerFunction handler);

std::string urlEncode(const std::string& text);

}  // namespace ludo::platform::net
