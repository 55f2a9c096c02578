// Memory under a connection flood: C WebSocket connections to /realtime, spread over P client
// processes (the open-file limit is per process), each sending one message of the largest size
// the server allows; the server's resident memory is sampled before, at the peak and after.
//
//   connection_flood --server PATH-TO-LUDO-SERVER [--connections 19000] [--processes 4]
//                    [--message-bytes 16384] [--hold-seconds 5]

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string argValue(int argc, char** argv, const std::string& name, const std::string& fallback) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (argv[i] == name) {
            return argv[i + 1];
        }
    }
    return fallback;
}

long statusKb(pid_t pid, const std::string& field) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(field + ":", 0) == 0) {
            return std::atol(line.c_str() + field.size() + 1);
        }
    }
    return -1;
}

// A masked client text frame (RFC 6455) carrying `payload`.
std::string frame(const std::string& payload) {
    std::string out;
    out.push_back(static_cast<char>(0x81));
    const std::size_t n = payload.size();
    if (n < 126) {
        out.push_back(static_cast<char>(0x80 | n));
    } else if (n <= 0xFFFF) {
        out.push_back(static_cast<char>(0x80 | 126));
        out.push_back(static_cast<char>(n >> 8));
        out.push_back(static_cast<char>(n & 0xFF));
    } else {
        out.push_back(static_cast<char>(0x80 | 127));
        for (int shift = 56; shift >= 0; shift -= 8) {
            out.push_back(static_cast<char>((n >> shift) & 0xFF));
        }
    }
    const unsigned char mask[4] = {0x12, 0x34, 0x56, 0x78};
    out.append(reinterpret_cast<const char*>(mask), 4);
    for (std::size_t i = 0; i < n; ++i) {
        out.push_back(static_cast<char>(static_cast<unsigned char>(payload[i]) ^ mask[i % 4]));
    }
    return out;
}

bool sendAll(int fd, const std::string& data) {
    std::size_t sent = 0;
    while (sent < data.size()) {
        const ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            return false;
        }
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

// One client process: opens `count` connections, upgrades each, sends the message, holds them.
int client(int port, int count, const std::string& message, int readyFd, int holdSeconds) {
    const std::string upgrade =
        "GET /realtime HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: "
        "Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: "
        "13\r\n\r\n";
    const std::string data = frame(message);
    std::vector<int> sockets;
    int upgraded = 0;
    for (int i = 0; i < count; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            !sendAll(fd, upgrade)) {
            if (fd >= 0) {
                ::close(fd);
            }
            continue;
        }
        std::string reply;
        char buffer[1024];
        timeval limit{30, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        while (reply.find("\r\n\r\n") == std::string::npos) {
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) {
                break;
            }
            reply.append(buffer, static_cast<std::size_t>(n));
        }
        if (reply.rfind("HTTP/1.1 101", 0) == 0 && sendAll(fd, data)) {
            ++upgraded;
        }
        sockets.push_back(fd);
    }
    const std::string ready = std::to_string(upgraded) + "\n";
    if (::write(readyFd, ready.data(), ready.size()) < 0) {
        return 1;
    }
    std::this_thread::sleep_for(std::chrono::seconds(holdSeconds));
    for (int fd : sockets) {
        ::close(fd);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::signal(SIGPIPE, SIG_IGN);
    const std::string program = argValue(argc, argv, "--server", "");
    const int connections = std::atoi(argValue(argc, argv, "--connections", "19000").c_str());
    const int processes = std::max(1, std::atoi(argValue(argc, argv, "--processes", "4").c_str()));
    const std::size_t bytes = static_cast<std::size_t>(
        std::atol(argValue(argc, argv, "--message-bytes", "16384").c_str()));
    const int hold = std::atoi(argValue(argc, argv, "--hold-seconds", "5").c_str());
    if (program.empty() || connections < 1 || bytes < 32) {
        std::cerr << "usage: connection_flood --server PATH [--connections N] [--processes P] "
                     "[--message-bytes B] [--hold-seconds S]\n";
        return 2;
    }
    // The largest message: a ping padded to exactly `bytes`.
    std::string message = "{\"op\":\"ping\",\"pad\":\"\"}";
    message.insert(message.size() - 2, std::string(bytes - message.size(), 'x'));

    const auto dir =
        std::filesystem::temp_directory_path() / ("ludo-flood-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto log = dir / "server.log";
    const pid_t server = ::fork();
    if (server == 0) {
        const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, 2);
        const std::string data = (dir / "data").string();
        const std::string limit = std::to_string(connections + 500);
        ::execl(program.c_str(), program.c_str(), "--listen", "127.0.0.1:0", "--data-dir",
                data.c_str(), "--max-connections", limit.c_str(), "--heartbeat-timeout", "3600",
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int port = 0;
    for (int i = 0; i < 1200 && port == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::ifstream in(log);
        std::stringstream text;
        text << in.rdbuf();
        const auto at = text.str().find("listen=127.0.0.1:");
        if (at != std::string::npos) {
            port = std::atoi(text.str().c_str() + at + 17);
        }
    }
    if (port == 0) {
        std::cerr << "ludo-server did not start; see " << log << "\n";
        ::kill(server, SIGKILL);
        return 1;
    }
    const long before = statusKb(server, "VmRSS");
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) {
        return 1;
    }
    const auto started = std::chrono::steady_clock::now();
    std::vector<pid_t> children;
    for (int p = 0; p < processes; ++p) {
        const int share = connections / processes + (p < connections % processes ? 1 : 0);
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(pipeFds[0]);
            ::_exit(client(port, share, message, pipeFds[1], hold + 60));
        }
        children.push_back(child);
    }
    ::close(pipeFds[1]);
    FILE* ready = ::fdopen(pipeFds[0], "r");
    int upgraded = 0;
    long peak = before;
    for (int p = 0; p < processes; ++p) {
        int n = 0;
        if (std::fscanf(ready, "%d", &n) == 1) {
            upgraded += n;
        }
        peak = std::max(peak, statusKb(server, "VmRSS"));
    }
    const double rampSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    for (int s = 0; s < hold * 10; ++s) {
        peak = std::max(peak, statusKb(server, "VmRSS"));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    const long held = statusKb(server, "VmRSS");
    const long highWater = statusKb(server, "VmHWM");
    for (pid_t child : children) {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
    }
    std::this_thread::sleep_for(std::chrono::seconds(3));
    const long after = statusKb(server, "VmRSS");
    std::printf(
        "%d connections asked, %d upgraded and sent %zu bytes, in %.1f s over %d processes\n"
        "server RSS: %.1f MiB before, %.1f MiB holding them (peak sampled %.1f, high-water %.1f), "
        "%.1f MiB after they closed; %.1f KiB per connection\n",
        connections, upgraded, bytes, rampSeconds, processes, before / 1024.0, held / 1024.0,
        peak / 1024.0, highWater / 1024.0, after / 1024.0,
        upgraded > 0 ? static_cast<double>(held - before) / upgraded : 0.0);
    ::kill(server, SIGTERM);
    ::waitpid(server, nullptr, 0);
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    return upgraded == connections ? 0 : 1;
}
