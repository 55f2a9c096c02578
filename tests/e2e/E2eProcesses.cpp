/*
 * Runs the programs of an end-to-end test and reads back what they leave behind. Programs start
 * through one fork-and-exec helper that sends their output to a file, so the test follows a child
 * by polling files and its exit status, without pipes. The server's constructor returns once its
 * log gives the port, and phones are then started with that address. Each process object owns one
 * child and must reap it exactly once, since a reaped pid may be given to another process. The
 * remaining helpers exchange files with phone scripts, post to the server's API and read its
 * database.
 */
#include "E2eProcesses.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <utility>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <thread>

namespace ludo::e2e {

namespace {

using Clock = std::chrono::steady_clock;
// Pause between two checks in the wait loops, so a deadline can be overrun by about this much.
constexpr auto kPoll = std::chrono::milliseconds(25);

// Returns the child's pid at once, and the caller must reap it. A program that cannot be executed
// is no error here: it shows up later as exit code 127. With stderrOnly the child's stdout stays
// the test's own.
pid_t spawn(const std::string& program, const std::vector<std::string>& args,
            const std::filesystem::path& outputFile, bool stderrOnly) {
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), args.begin(), args.end());
    const pid_t child = ::fork();
    if (child < 0) {
        throw std::runtime_error("fork failed");
    }
    if (child == 0) {
        const int fd = ::open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd >= 0) {
            ::dup2(fd, 2);
            if (!stderrOnly) {
                ::dup2(fd, 1);
            }
        }
        std::vector<char*> raw;
        for (auto& a : argv) {
            raw.push_back(a.data());
        }
        // execv needs a null-terminated array and returns only on failure. _exit then ends the
        // child without running the exit handlers or flushing the stdio buffers it copied from the
        // test.
        raw.push_back(nullptr);
        ::execv(program.c_str(), raw.data());
        ::_exit(127);
    }
    return child;
}

}  // namespace

TempDir::TempDir()
    : path_(std::filesystem::temp_directory_path() /
            ("ludo-e2e-" + std::to_string(std::random_device{}()))) {
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    if (std::getenv("LUDO_E2E_KEEP") != nullptr) {
        return;
    }
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

// A file that is missing or cannot be opened reads as an empty string, so pollers may call this
// before the file exists.
std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const std::filesystem::path& file, const std::string& text) {
    // The text goes to a neighbouring name first and is then renamed, so a process polling for the
    // file finds it complete or not at all. The inner block closes the stream, and so flushes it,
    // before the rename.
    const auto partial = file.string() + ".part";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out << text;
    }
    std::filesystem::rename(partial, file);
}

bool waitForFile(const std::filesystem::path& file, std::chrono::seconds limit,
                 const std::string& contains) {
    const auto until = Clock::now() + limit;
    while (Clock::now() < until) {
        if (std::filesystem::exists(file) &&
            (contains.empty() || readFile(file).find(contains) != std::string::npos)) {
            return true;
        }
        std::this_thread::sleep_for(kPoll);
    }
    return false;
}

HeldPort::HeldPort(std::uint16_t port) {
    // Close-on-exec keeps programs started meanwhile from inheriting the socket, which would hold
    // the port after this object is gone.
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    // The order matters: address reuse has to be set before bind, and getsockname then overwrites
    // the address with the port really bound, which is how a request for port 0 learns its number.
    if (fd_ < 0 || ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on)) != 0 ||
        ::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        // Copied before close, which may change errno.
        const std::string why = std::strerror(errno);
        if (fd_ >= 0) {
            ::close(fd_);
        }
        throw std::runtime_error("cannot hold loopback port " + std::to_string(port) + ": " + why);
    }
    port_ = ntohs(address.sin_port);
}

HeldPort::~HeldPort() {
    ::close(fd_);
}

ServerProcess::ServerProcess(std::filesystem::path dataDir, std::uint16_t port,
                             std::vector<std::string> extraArgs)
    : dataDir_(std::move(dataDir)) {
    // Numbers the log files, so a second server on the same data directory gets its own log and
    // cannot take the earlier run's start line for its own.
    static std::atomic<int> instances{0};
    logFile_ = dataDir_.parent_path() /
               (dataDir_.filename().string() + "-" + std::to_string(++instances) + ".log");
    std::vector<std::string> args{"--listen",   "127.0.0.1:" + std::to_string(port),
                                  "--data-dir", dataDir_.string(),
                                  "--threads",  "2"};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    pid_ = spawn(LUDO_SERVER_PROGRAM, args, logFile_, true);
    const auto until = Clock::now() + std::chrono::seconds(60);
    std::string text;
    while (Clock::now() < until) {
        text = readFile(logFile_);
        const auto started = text.find("server_started");
        // The address is searched for from the start message onwards. The prefix is 17 characters
        // long, so at + 17 is the port's first digit, and stoi stops at the first character after
        // the number.
        const auto at = text.find("listen=127.0.0.1:", started == std::string::npos ? 0 : started);
        if (started != std::string::npos && at != std::string::npos) {
            port_ = static_cast<std::uint16_t>(std::stoi(text.substr(at + 17)));
            return;
        }
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            // The child ended early and waitpid has reaped it; -1 makes the stop() below do
            // nothing.
            pid_ = -1;
            break;
        }
        std::this_thread::sleep_for(kPoll);
    }
    // A throwing constructor gets no destructor call, so a server still running after the 60
    // seconds must be ended here.
    stop();
    throw std::runtime_error("ludo-server did not start:\n" + text);
}

ServerProcess::~ServerProcess() {
    stop();
}

std::string ServerProcess::log() const {
    return readFile(logFile_);
}

// Waits without a limit for the server to go. False also when it was already stopped or killed.
bool ServerProcess::stop() {
    if (pid_ < 0) {
        return false;
    }
    ::kill(pid_, SIGTERM);
    int status = 0;
    const pid_t waited = ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return waited > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void ServerProcess::kill() {
    if (pid_ < 0) {
        return;
    }
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
}

Process::Process(const std::string& program, const std::vector<std::string>& args,
                 std::filesystem::path outputFile)
    : outputFile_(std::move(outputFile)) {
    pid_ = spawn(program, args, outputFile_, false);
}

Process::~Process() {
    if (!status_ && pid_ > 0) {
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
}

// Reaps the child when it has ended and keeps its status, since waitpid can deliver that only
// once. A set status_ means that the pid must no longer be used.
bool Process::running() {
    if (status_) {
        return false;
    }
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        status_ = status;
        return false;
    }
    return true;
}

void Process::kill() {
    if (status_ || pid_ <= 0) {
        return;
    }
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    // With the status kept, a later wait() returns at once with the output so far and exit code
    // -1.
    status_ = status;
}

ProcessResult Process::wait(std::chrono::seconds limit) {
    const auto until = Clock::now() + limit;
    while (running() && Clock::now() < until) {
        std::this_thread::sleep_for(kPoll);
    }
    // exitCode starts at -1 and stays so for a child ended by a signal; only a normal exit
    // replaces it.
    ProcessResult result;
    if (!status_) {
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        status_ = status;
        result.exitCode = -1;
    } else if (WIFEXITED(*status_)) {
        result.exitCode = WEXITSTATUS(*status_);
    }
    result.output = readFile(outputFile_);
    return result;
}

std::string scriptPath(const std::string& name) {
    return std::string(LUDO_E2E_SCRIPTS) + "/" + name;
}

std::unique_ptr<Process> startPhone(const std::string& address, const std::string& script,
                                    const std::filesystem::path& dataDir,
                                    const std::vector<std::string>& extra) {
    // Several runs may share a data directory, as when a phone comes back, so the number keeps
    // their output files apart.
    static std::atomic<int> runs{0};
    std::vector<std::string> args{"phone", "--server",   address,         "--script",
                                  script,  "--data-dir", dataDir.string()};
    args.insert(args.end(), extra.begin(), extra.end());
    // Must come before the start: opening the output file creates the file but not its directory.
    std::filesystem::create_directories(dataDir);
    return std::make_unique<Process>(LUDO_SIM_PROGRAM, args,
                                     dataDir / ("run-" + std::to_string(++runs) + ".out"));
}

ProcessResult runPhone(const std::string& address, const std::string& script,
                       const std::filesystem::path& dataDir,
                       const std::vector<std::string>& extra) {
    return startPhone(address, script, dataDir, extra)->wait();
}

std::pair<int, std::string> postApi(std::uint16_t port, const std::string& route,
                                    const std::string& jsonBody) {
    return postApi(port, route, jsonBody, {});
}

// Opens a new connection for each call and blocks until the reply is read. Connection failures
// throw, while HTTP error statuses are returned like any other.
std::pair<int, std::string> postApi(std::uint16_t port, const std::string& route,
                                    const std::string& jsonBody, const std::string& ticket) {
    namespace http = boost::beast::http;
    boost::asio::io_context io;
    boost::beast::tcp_stream stream(io);
    boost::asio::ip::tcp::resolver resolver(io);
    stream.connect(resolver.resolve("127.0.0.1", std::to_string(port)));
    http::request<http::string_body> request{http::verb::post, "/api/v1/" + route, 11};
    request.set(http::field::host, "127.0.0.1");
    request.set(http::field::content_type, "application/json");
    if (!ticket.empty()) {
        request.set("X-Session-Ticket", ticket);
    }
    request.body() = jsonBody;
    // Sets the content length from the body, so it has to follow the body's assignment.
    request.prepare_payload();
    http::write(stream, request);
    boost::beast::flat_buffer buffer;
    http::response<http::string_body> response;
    http::read(stream, buffer, response);
    return {static_cast<int>(response.result_int()), response.body()};
}

std::map<std::string, long long> storedCoins(const std::filesystem::path& serverDir) {
    std::map<std::string, long long> coins;
    sqlite3* db = nullptr;
    const auto file = (serverDir / "ludo.sqlite").string();
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite can hand out a handle even when opening fails, and it must still be closed;
        // closing null does nothing.
        sqlite3_close(db);
        throw std::runtime_error("cannot open " + file);
    }
    // Lets a read wait up to 5 seconds for a lock held by the running server instead of failing at
    // once.
    sqlite3_busy_timeout(db, 5000);
    sqlite3_stmt* query = nullptr;
    // Joins the table to itself to pair a player's name with the same player's coins; a player
    // lacking either row is left out.
    const char* sql =
        "SELECT n.value, c.value FROM user_data n JOIN user_data c USING (player_id) "
        "WHERE n.data_key = 'PlayerName' AND c.data_key = 'Coins'";
    if (sqlite3_prepare_v2(db, sql, -1, &query, nullptr) != SQLITE_OK) {
        // The message belongs to the connection, so it is copied before closing.
        const std::string why = sqlite3_errmsg(db);
        sqlite3_close(db);
        throw std::runtime_error("cannot read the coins: " + why);
    }
    while (sqlite3_step(query) == SQLITE_ROW) {
        const auto* name = sqlite3_column_text(query, 0);
        const auto* value = sqlite3_column_text(query, 1);
        coins[name != nullptr ? reinterpret_cast<const char*>(name) : ""] =
            std::stoll(value != nullptr ? reinterpret_cast<const char*>(value) : "0");
    }
    sqlite3_finalize(query);
    sqlite3_close(db);
    return coins;
}

std::string menuCoins(long long coins) {
    std::string digits = std::to_string(coins);
    // Works from the right so that insertions do not shift the positions still to come: 1234567
    // becomes "1234 567" at 4, then "1 234 567" at 1. For 500 the start is 0 and nothing is
    // inserted.
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) {
        digits.insert(static_cast<std::size_t>(at), " ");
    }
    return digits;
}

std::vector<std::string> scriptVars(const std::vector<std::string>& vars) {
    std::vector<std::string> args;
    for (const auto& v : vars) {
        // Flag and value are separate arguments and no shell is involved, so values may contain
        // spaces.
        args.push_back("--var");
        args.push_back(v);
    }
    return args;
}

std::string firstLine(const std::string& text) {
    // Without a newline, find gives npos and substr returns the whole text.
    return text.substr(0, text.find('\n'));
}

bool isRoomCode(const std::string& text) {
    return text.size() == 8 && std::all_of(text.begin(), text.end(),
                                           [](unsigned char c) { return std::isdigit(c) != 0; });
}

// The gross prize, with the fee already paid not subtracted: for a fee of 500 it is 1500, 500 or
// 0, so a winner who started with 5000 ends at 5000 - 500 + 1500 = 6000.
long long quickFourPrize(const std::string& outcome, long long fee) {
    if (outcome == "You won") {
        return 3 * fee;
    }
    return outcome == "You finished 2nd" ? fee : 0;
}

}  // namespace ludo::e2e
