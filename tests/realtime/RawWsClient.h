/*
 * Drives one WebSocket connection from a test thread while a private I/O thread does the reading
 * and writing. The constructor connects and shakes hands synchronously, queues the first read and
 * only then starts the thread. From then on, callers post outgoing work to the stream's strand,
 * and each finished read queues the next. Messages, pongs and the close state come back under one
 * mutex, with a condition variable waking the bounded waits.
 */
#pragma once
// A bare WebSocket client for protocol tests: sends any bytes, records every message and the
// close reason. Its own I/O thread; waits are bounded.

#include <utility>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

namespace ludo::test {

class RawWsClient {
public:
    // `from`: a loopback source address (127.0.0.2 ...) to stand for another client machine.
    explicit RawWsClient(std::uint16_t port, const std::string& path = "/realtime",
                         const std::string& from = {})
        : ws_(boost::asio::make_strand(io_)) {
        namespace beast = boost::beast;
        boost::asio::ip::tcp::resolver resolver(io_);
        if (from.empty()) {
            beast::get_lowest_layer(ws_).connect(
                resolver.resolve("127.0.0.1", std::to_string(port)));
        } else {
            // Connecting a range would close the socket first and lose the bound address.
            auto& socket = beast::get_lowest_layer(ws_).socket();
            socket.open(boost::asio::ip::tcp::v4());
            socket.bind({boost::asio::ip::make_address(from), 0});
            socket.connect({boost::asio::ip::make_address("127.0.0.1"), port});
        }
        ws_.handshake("127.0.0.1", path);
        // Raises the limit to 64 MiB; a larger message fails the read and so counts as closed.
        ws_.read_message_max(64 * 1024 * 1024);
        // Beast calls this from inside a read, so pongs are noticed only while a read is pending.
        // The read handler has not run yet, so the mutex is not already held by this thread.
        ws_.control_callback(
            [this](boost::beast::websocket::frame_type kind, boost::beast::string_view) {
                if (kind == boost::beast::websocket::frame_type::pong) {
                    std::lock_guard lock(mutex_);
                    ++pongs_;
                    cv_.notify_all();
                }
            });
        // Queued before the thread starts so that run() finds work and does not return at once.
        read();
        thread_ = std::thread([this] { io_.run(); });
    }

    ~RawWsClient() {
        // No WebSocket close frame is sent, so the server sees a lost connection.
        boost::asio::post(ws_.get_executor(), [this] {
            boost::beast::error_code ignored;
            boost::beast::get_lowest_layer(ws_).socket().close(ignored);
        });
        io_.stop();
        // Handlers capture `this`, so the thread must end before the members are destroyed.
        thread_.join();
    }

    void send(std::string text, bool binary = false) {
        boost::asio::post(ws_.get_executor(), [this, text = std::move(text), binary]() mutable {
            outbox_.emplace_back(std::move(text), binary);
            // Beast allows one write at a time. With three quick sends, the first makes the size 1
            // and starts writing; the others see 2 and 3 and are left to the write handler.
            if (outbox_.size() == 1) {
                write();
            }
        });
    }
    void send(const nlohmann::json& message) { send(message.dump()); }

    // Later messages go out in fragments of about `bytes`.
    void fragmentInto(std::size_t bytes) {
        boost::asio::post(ws_.get_executor(), [this, bytes] {
            ws_.auto_fragment(true);
            ws_.write_buffer_bytes(bytes);
        });
    }
    void ping() {
        boost::asio::post(ws_.get_executor(),
                          [this] { ws_.async_ping({}, [](boost::beast::error_code) {}); });
    }
    // The count is never reset, so a pong that came earlier satisfies the wait immediately.
    bool waitPong(double seconds = 3) {
        std::unique_lock lock(mutex_);
        return cv_.wait_for(lock, std::chrono::duration<double>(seconds),
                            [this] { return pongs_ > 0; });
    }

    // The next message, or nothing after `seconds`.
    std::optional<nlohmann::json> next(double seconds = 3) {
        std::unique_lock lock(mutex_);
        if (!cv_.wait_for(lock, std::chrono::duration<double>(seconds),
                          [this] { return !inbox_.empty(); })) {
            return std::nullopt;
        }
        auto text = std::move(inbox_.front());
        inbox_.pop_front();
        // Text that is not JSON yields a discarded value, not an exception or an empty optional.
        return nlohmann::json::parse(text, nullptr, false);
    }

    // Skips messages until one with this op arrives; nothing after `seconds`.
    std::optional<nlohmann::json> waitFor(const std::string& op, double seconds = 3) {
        return waitForAny({op}, seconds);
    }
    std::optional<nlohmann::json> waitForAny(const std::vector<std::string>& ops,
                                             double seconds = 3) {
        // One deadline covers all skipped messages: with 3 seconds, an unrelated message after 1
        // leaves 2 for the next wait. Skipped messages are consumed.
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (true) {
            const double left =
                std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
            if (left <= 0) {
                return std::nullopt;
            }
            auto message = next(left);
            if (!message) {
                return std::nullopt;
            }
            if (message->is_object() &&
                std::find(ops.begin(), ops.end(), message->value("op", "")) != ops.end()) {
                return message;
            }
        }
    }

    // True once the server closed the connection (within `seconds`).
    bool waitClosed(double seconds = 3) {
        std::unique_lock lock(mutex_);
        return cv_.wait_for(lock, std::chrono::duration<double>(seconds),
                            [this] { return closed_; });
    }
    std::string closeReason() {
        std::lock_guard lock(mutex_);
        return closeReason_;
    }
    int closeCode() {
        std::lock_guard lock(mutex_);
        return closeCode_;
    }

private:
    void read() {
        ws_.async_read(buffer_, [this](boost::beast::error_code ec, std::size_t) {
            std::lock_guard lock(mutex_);
            // Any read error ends the loop, even without a close frame; the reason is then empty.
            if (ec) {
                closed_ = true;
                closeReason_ = ws_.reason().reason.c_str();
                closeCode_ = ws_.reason().code;
                cv_.notify_all();
                return;
            }
            inbox_.push_back(boost::beast::buffers_to_string(buffer_.data()));
            // Without this the next message would be appended to this one.
            buffer_.consume(buffer_.size());
            cv_.notify_all();
            // Starting a read under the lock cannot deadlock, since Asio never runs the handler
            // inside the initiating call.
            read();
        });
    }

    void write() {
        // The write borrows this text. Appending to a deque keeps references valid, and the entry
        // is popped only on completion.
        auto& [text, binary] = outbox_.front();
        ws_.binary(binary);
        ws_.async_write(boost::asio::buffer(text),
                        [this](boost::beast::error_code ec, std::size_t) {
                            outbox_.pop_front();
                            if (!ec && !outbox_.empty()) {
                                write();
                            }
                        });
    }

    boost::asio::io_context io_;
    boost::beast::websocket::stream<boost::beast::tcp_stream> ws_;
    boost::beast::flat_buffer buffer_;
    // Touched only on the strand, so it needs no mutex.
    std::deque<std::pair<std::string, bool>> outbox_;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<std::string> inbox_;
    bool closed_ = false;
    std::string closeReason_;
    int closeCode_ = 0;
    int pongs_ = 0;
};

}  // namespace ludo::test
