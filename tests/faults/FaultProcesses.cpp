/*
 * Runs the fault proxy as a child process, sends it one-line commands over TCP, and makes blocking
 * JSON calls to the server's HTTP API. The constructor learns both proxy ports from the child's
 * log, so commands can be sent as soon as it returns. A login yields the ticket that later API
 * calls carry in a header, and that ticket is what buys a realtime token. Failed setup steps throw
 * with the log or reply in the text, while a plain API call hands its HTTP status back for the
 * caller to judge.
 */
#include "FaultProcesses.h"

#include <utility>  // before Asio: Boost 1.74 with g++ 12

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <functional>
#include <stdexcept>
#include <thread>

namespace ludo::e2e {

namespace {
std::uint16_t portAfter(const std::string& text, const std::string& key) {
    const auto at = text.find(key);
    return at == std::string::npos
               ? 0
               : static_cast<std::uint16_t>(std::stoi(text.substr(at + key.size())));
}
}  // namespace

FaultProxyProcess::FaultProxyProcess(const std::filesystem::path& dir, std::uint16_t targetPort,
                                     std::vector<std::string> extraArgs) {
    // Counted across the whole test program, so two proxies sharing a directory write to separate
    // logs.
    static int instances = 0;
    logFile_ = dir / ("faultproxy-" + std::to_string(++instances) + ".log");
    std::vector<std::string> args{"--target", "127.0.0.1:" + std::to_string(targetPort),
                                  "--control", "127.0.0.1:0"};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    process_ = std::make_unique<Process>(LUDO_FAULTPROXY_PROGRAM, args, logFile_);
    // The marker alone is not enough: the log may be read while the line is half written, and a
    // port 40123 could then be taken for 401. The newline shows that the line is complete.
    const auto startLineEnded = [this] {
        const std::string text = log();
        const auto at = text.find("faultproxy_started");
        return at != std::string::npos && text.find('\n', at) != std::string::npos;
    };
    if (!eventually(startLineEnded, std::chrono::seconds(60))) {
        throw std::runtime_error("ludo-faultproxy did not start:\n" + log());
    }
    const std::string text = log();
    port_ = portAfter(text, "listen=127.0.0.1:");
    controlPort_ = portAfter(text, "control=127.0.0.1:");
    if (port_ == 0 || controlPort_ == 0) {
        throw std::runtime_error("ludo-faultproxy named no ports:\n" + text);
    }
}

std::string FaultProxyProcess::command(const std::string& line) const {
    boost::asio::io_context io;
    boost::asio::ip::tcp::socket socket(io);
    socket.connect({boost::asio::ip::make_address("127.0.0.1"), controlPort_});
    boost::asio::write(socket, boost::asio::buffer(line + "\n"));
    boost::asio::streambuf reply;
    boost::asio::read_until(socket, reply, '\n');
    std::string text(boost::asio::buffers_begin(reply.data()),
                     boost::asio::buffers_end(reply.data()));
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.pop_back();
    }
    return text;
}

ApiReply callApi(std::uint16_t port, const std::string& route, const nlohmann::json& body,
                 const std::string& ticket) {
    namespace http = boost::beast::http;
    boost::asio::io_context io;
    boost::beast::tcp_stream stream(io);
    stream.expires_after(std::chrono::seconds(60));
    stream.connect(
        boost::asio::ip::tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), port));
    http::request<http::string_body> request{http::verb::post, "/api/v1/" + route, 11};
    request.set(http::field::host, "127.0.0.1");
    request.set(http::field::content_type, "application/json");
    if (!ticket.empty()) {
        request.set("X-Session-Ticket", ticket);
    }
    request.body() = body.dump();
    // Must follow the body assignment, because the Content-Length header is worked out from the
    // body as it stands here.
    request.prepare_payload();
    http::write(stream, request);
    boost::beast::flat_buffer buffer;
    http::response<http::string_body> response;
    http::read(stream, buffer, response);
    // With exceptions off, a body that is not JSON becomes a discarded value, so the caller still
    // gets the status.
    return {static_cast<int>(response.result_int()),
            nlohmann::json::parse(response.body(), nullptr, false)};
}

Guest guestLogin(std::uint16_t port, const std::string& customId) {
    const auto reply =
        callApi(port, "login/custom-id",
                {{"titleId", "5E1A7"}, {"customId", customId}, {"createAccount", true}});
    if (reply.status != 200) {
        throw std::runtime_error("guest login failed: " + reply.body.dump());
    }
    return {reply.body["playerId"], reply.body["sessionTicket"]};
}

std::string realtimeToken(std::uint16_t port, const Guest& guest) {
    const auto reply = callApi(port, "auth-token",
                               {{"appId", "7c0d5a8e-3b1f-4e62-9a57-2f4d8c1b6e90"}}, guest.ticket);
    if (reply.status != 200) {
        throw std::runtime_error("auth-token failed: " + reply.body.dump());
    }
    return reply.body["token"];
}

bool eventually(const std::function<bool()>& condition, std::chrono::seconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
        if (condition()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // One last check after the deadline, so a condition that came true during the final sleep
    // still counts, and a zero limit still tests once.
    return condition();
}

}  // namespace ludo::e2e
