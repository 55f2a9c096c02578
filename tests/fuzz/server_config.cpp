// ludo-server's config file: any bytes in the file either load settings within their bounds or
// stop the server with a message; nothing throws out of loadConfig and nothing crashes.

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

#include "FuzzSupport.h"
#include "server/core/Config.h"

namespace {

const std::string& configPath() {
    static const std::string path = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern =
            std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/ludo-fuzz-config-XXXXXX";
        const int fd = ::mkstemp(pattern.data());
        if (fd >= 0) {
            ::close(fd);
        }
        std::atexit([] { ::unlink(configPath().c_str()); });
        return pattern;
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using ludo::fuzz::require;
    const std::string& path = configPath();
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const char* argv[] = {"ludo-server", "--config", path.c_str()};
    const std::map<std::string, std::string> environment{{"HOME", "/nonexistent"}};
    const ludo::server::ConfigLoad load = ludo::server::loadConfig(3, argv, environment);
    if (load.exit) {
        require(load.exitCode != 0 && !load.message.empty(), "a refused file says why");
        return 0;
    }
    const auto& c = load.config;
    require(!c.dataDir.empty(), "a data directory is always set");
    require(c.threads <= 256 && c.httpWorkers >= 1 && c.maxConnections >= 1, "sizes in bounds");
    require(c.realtime.heartbeatTimeoutSeconds >= 0.05 && c.realtime.messagesPerSecond >= 1,
            "realtime limits in bounds");
    std::string host;
    std::uint16_t port = 0;
    ludo::server::splitHostPort(c.listen, host, port);  // accepted once, so it must split again
    return 0;
}
