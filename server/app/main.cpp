// ludo-server: runs until SIGINT or SIGTERM, then closes every connection and exits 0.

#include <signal.h>

#include <cstdio>
#include <exception>
#include <iostream>

#include "MatchExport.h"
#include "CoinAudit.h"
#include "Services.h"
#include "core/Config.h"
#include "core/Server.h"

namespace {

// Blocks the stop signals in every thread, so only the wait below sees them.
sigset_t blockStopSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    // Threads inherit the mask of the thread that creates them, so this has to run before the
    // server starts its own.
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    return set;
}

}  // namespace

int main(int argc, char** argv) {
    const auto environment = ludo::server::currentEnvironment();
    auto load = ludo::server::loadConfig(argc, argv, environment);
    // The configuration can end the run by itself: its message goes to standard output for exit
    // code 0 and to standard error for the others.
    if (load.exit) {
        (load.exitCode == 0 ? std::cout : std::cerr) << load.message << "\n";
        return load.exitCode;
    }
    // The two one-off commands return before the stop signals are blocked, so Ctrl-C still ends
    // them in the usual way.
    if (!load.exportMatch.empty()) {
        return ludo::server::exportMatchCommand(load, std::cout, std::cerr);
    }
    if (load.auditCoins) {
        return ludo::server::auditCoins(load.config, std::cout, std::cerr);
    }
    const sigset_t stopSignals = blockStopSignals();
    ::signal(SIGPIPE, SIG_IGN);

    ludo::server::Server server(std::cerr);
    ludo::server::addAllServices(server);
    try {
        server.start(load.config);
    } catch (const std::exception& error) {
        server.logger().error("start_failed", {{"error", error.what()}});
        return 1;
    }
    int received = 0;
    // Sleeps until one of the blocked signals is pending. Unblocked, the signal would end the
    // process before stop() could run.
    sigwait(&stopSignals, &received);
    server.logger().info("signal", {{"signal", received == SIGINT ? "SIGINT" : "SIGTERM"}});
    server.stop();
    return 0;
}
