#pragma once
// A TCP client that writes hand-made bytes: a WebSocket upgrade, frames with any header the test
// wants, raw HTTP. Reads frames back with bounded waits. Plain POSIX sockets, no library that
// might tidy the bytes up.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>

namespace ludo::test {

struct WireFrame {
    bool fin = true;
    unsigned opcode = 0;
    std::string payload;

    // For a close frame: its code, or 0 when it carries none.
    int closeCode() const {
        if (opcode != 0x8 || payload.size() < 2) {
            return 0;
        }
        return (static_cast<unsigned char>(payload[0]) << 8) |
               static_cast<unsigned char>(payload[1]);
    }
};

// A masked client frame. lengthField overrides the length in the header (the payload sent is
// still `payload`): how a test claims lengths it never sends.
inline std::string clientFrame(unsigned opcode, std::string_view payload, bool fin = true,
                               std::optional<std::uint64_t> lengthField = std::nullopt,
                               bool masked = true, unsigned reservedBits = 0) {
    const std::uint64_t length = lengthField.value_or(payload.size());
    std::string frame;
    frame += static_cast<char>((fin ? 0x80 : 0) | (reservedBits << 4) | opcode);
    const char maskBit = masked ? static_cast<char>(0x80) : 0;
    if (length < 126 && !lengthField) {
        frame += static_cast<char>(maskBit | static_cast<char>(length));
    } else if (length <= 0xFFFF && !lengthField) {
        frame += static_cast<char>(maskBit | 126);
        frame += static_cast<char>(length >> 8);
        frame += static_cast<char>(length & 0xFF);
    } else {
        frame += static_cast<char>(maskBit | 127);
        for (int shift = 56; shift >= 0; shift -= 8) {
            frame += static_cast<char>((length >> shift) & 0xFF);
        }
    }
    const unsigned char mask[4] = {0x12, 0x34, 0x56, 0x78};
    if (masked) {
        frame.append(reinterpret_cast<const char*>(mask), 4);
    }
    for (std::size_t i = 0; i < payload.size(); ++i) {
        frame +=
            masked ? static_cast<char>(payload[i] ^ static_cast<char>(mask[i % 4])) : payload[i];
    }
    return frame;
}

class RawSocket {
public:
    // receiveBuffer > 0 shrinks the socket's receive buffer before connecting: a peer that does
    // not read then fills up after a few kilobytes, not megabytes. `from` is a loopback address
    // to connect from (127.0.0.2 ...), as another client machine would.
    explicit RawSocket(std::uint16_t port, int receiveBuffer = 0, const char* from = nullptr) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        if (fd_ < 0) {
            throw std::runtime_error("socket failed");
        }
        if (receiveBuffer > 0) {
            ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        }
        if (from != nullptr) {
            sockaddr_in source{};
            source.sin_family = AF_INET;
            ::inet_pton(AF_INET, from, &source.sin_addr);
            if (::bind(fd_, reinterpret_cast<sockaddr*>(&source), sizeof source) != 0) {
                ::close(fd_);
                throw std::runtime_error(std::string("bind failed: ") + std::strerror(errno));
            }
        }
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ::close(fd_);
            throw std::runtime_error(std::string("connect failed: ") + std::strerror(errno));
        }
        const int one = 1;
        ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    }
    ~RawSocket() { ::close(fd_); }
    RawSocket(const RawSocket&) = delete;
    RawSocket& operator=(const RawSocket&) = delete;

    static std::string upgradeRequest(const std::string& path) {
        return "GET " + path +
               " HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
               "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";
    }

    // Sends the upgrade (and `after` in the same write) and reads the answer's head; true on 101.
    bool upgrade(const std::string& path, double seconds = 10, const std::string& after = {}) {
        send(upgradeRequest(path) + after);
        const auto head = readUntil("\r\n\r\n", seconds);
        return head && head->rfind("HTTP/1.1 101", 0) == 0;
    }

    // False when the peer has gone (the bytes may be partly sent).
    bool send(std::string_view bytes) {
        while (!bytes.empty()) {
            const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                return false;
            }
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
        return true;
    }

    // Everything up to and including `marker`; nothing on a timeout or end of stream.
    std::optional<std::string> readUntil(const std::string& marker, double seconds = 10) {
        const auto deadline = deadlineIn(seconds);
        while (true) {
            const auto at = buffer_.find(marker);
            if (at != std::string::npos) {
                std::string head = buffer_.substr(0, at + marker.size());
                buffer_.erase(0, at + marker.size());
                return head;
            }
            if (!fill(deadline)) {
                return std::nullopt;
            }
        }
    }

    // The next server frame; nothing on a timeout or end of stream.
    std::optional<WireFrame> readFrame(double seconds = 10) {
        const auto deadline = deadlineIn(seconds);
        while (true) {
            if (auto frame = takeFrame()) {
                return frame;
            }
            if (!fill(deadline)) {
                return std::nullopt;
            }
        }
    }

    // Skips data frames until a close frame arrives; nothing if none comes.
    std::optional<WireFrame> readClose(double seconds = 10) {
        const auto deadline = deadlineIn(seconds);
        while (true) {
            const double left =
                std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
            auto frame = readFrame(left > 0 ? left : 0);
            if (!frame || frame->opcode == 0x8) {
                return frame;
            }
        }
    }

    // Reads and discards until the peer ends the stream; false if it is still open after
    // `seconds`.
    bool waitEndOfStream(double seconds = 10) {
        const auto deadline = deadlineIn(seconds);
        while (true) {
            buffer_.clear();
            if (!fill(deadline)) {
                return !timedOut_;
            }
        }
    }

    int fd() const { return fd_; }

private:
    static std::chrono::steady_clock::time_point deadlineIn(double seconds) {
        return std::chrono::steady_clock::now() +
               std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                   std::chrono::duration<double>(seconds));
    }

    // Appends what arrives before the deadline; false on end of stream, an error or a timeout.
    bool fill(std::chrono::steady_clock::time_point deadline) {
        timedOut_ = false;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        pollfd wait{fd_, POLLIN, 0};
        const int ready = ::poll(&wait, 1, static_cast<int>(std::max<long long>(0, left)));
        if (ready <= 0) {
            timedOut_ = ready == 0;
            return false;
        }
        char chunk[64 * 1024];
        const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
        if (n <= 0) {
            return false;
        }
        buffer_.append(chunk, static_cast<std::size_t>(n));
        return true;
    }

    std::optional<WireFrame> takeFrame() {
        if (buffer_.size() < 2) {
            return std::nullopt;
        }
        const auto* p = reinterpret_cast<const unsigned char*>(buffer_.data());
        std::uint64_t length = p[1] & 0x7F;
        std::size_t header = 2;
        if (length == 126) {
            if (buffer_.size() < 4) {
                return std::nullopt;
            }
            length = (std::uint64_t{p[2]} << 8) | p[3];
            header = 4;
        } else if (length == 127) {
            if (buffer_.size() < 10) {
                return std::nullopt;
            }
            length = 0;
            for (int i = 0; i < 8; ++i) {
                length = (length << 8) | p[2 + i];
            }
            header = 10;
        }
        if (buffer_.size() - header < length) {
            return std::nullopt;
        }
        WireFrame frame;
        frame.fin = (p[0] & 0x80) != 0;
        frame.opcode = p[0] & 0x0F;
        frame.payload = buffer_.substr(header, static_cast<std::size_t>(length));
        buffer_.erase(0, header + static_cast<std::size_t>(length));
        return frame;
    }

    int fd_ = -1;
    std::string buffer_;
    bool timedOut_ = false;
};

}  // namespace ludo::test
