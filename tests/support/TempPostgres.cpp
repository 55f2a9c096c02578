/*
 * Runs a private PostgreSQL server in a temporary directory, shared by the tests of one process.
 * The first call of shared() looks for the server programs, creates the cluster, appends its
 * settings and starts it; the static's destruction at exit stops it and deletes the directory.
 * Server programs run as child processes that are waited for, and SQL goes through libpq over a
 * Unix socket in that directory. Tests take a new database each from freshDatabaseUrl(), and can
 * stop or crash the server and start it again on the same data.
 */
#include "TempPostgres.h"

#include <libpq-fe.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <vector>

extern char** environ;

namespace ludo::test {

namespace {

constexpr int kPort = 5432;  // on the private socket directory only: no clash with others

// Filled when shared() finds no server programs; empty before that and when they were found.
std::string& whyText() {
    static std::string text;
    return text;
}

// Blocks until the program ends, and throws unless it exits with status 0. The raw pointers point
// into argv's strings, which therefore must stay unchanged until the spawn.
void run(const std::vector<std::string>& argv) {
    std::vector<char*> raw;
    for (const auto& arg : argv) {
        raw.push_back(const_cast<char*>(arg.c_str()));
    }
    raw.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, raw[0], nullptr, nullptr, raw.data(), environ) != 0) {
        throw std::runtime_error("cannot run " + argv[0]);
    }
    int status = 0;
    // A signal can interrupt the wait and make it return -1, so it is tried again.
    while (waitpid(pid, &status, 0) < 0) {
    }
    // The exit status has a meaning only after a normal exit; a child killed by a signal also
    // counts as failed.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::string line;
        for (const auto& arg : argv) {
            line += arg + " ";
        }
        throw std::runtime_error("failed: " + line);
    }
}

bool hasServerPrograms(const std::filesystem::path& dir) {
    std::error_code ignored;
    return std::filesystem::exists(dir / "initdb", ignored) &&
           std::filesystem::exists(dir / "pg_ctl", ignored);
}

// Debian keeps the server programs under /usr/lib/postgresql/<major>/bin, off the PATH: the
// newest major there, else initdb and pg_ctl found on the PATH. Empty when there are none.
std::filesystem::path serverProgramDir() {
    std::filesystem::path best;
    int bestMajor = -1;
    std::error_code error;
    // With the error code, a missing directory gives an empty loop instead of an exception, and
    // the search goes on to the PATH.
    for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/postgresql", error)) {
        const std::string name = entry.path().filename().string();
        // Compared as numbers: with 9 and 16 present, 16 wins, whereas as text "9" would sort
        // last.
        const int major = std::atoi(name.c_str());
        if (major > bestMajor && hasServerPrograms(entry.path() / "bin")) {
            bestMajor = major;
            best = entry.path() / "bin";
        }
    }
    if (!best.empty()) {
        return best;
    }
    const char* path = std::getenv("PATH");
    std::string rest = path != nullptr ? path : "";
    while (!rest.empty()) {
        // For "/a:/b" the first pass takes "/a" and leaves "/b"; the second finds no colon, takes
        // all of "/b" and ends the loop.
        const std::size_t colon = rest.find(':');
        const std::filesystem::path dir = rest.substr(0, colon);
        rest = colon == std::string::npos ? "" : rest.substr(colon + 1);
        if (!dir.empty() && hasServerPrograms(dir)) {
            // An initdb on the PATH may be a link; its target's directory is preferred if pg_ctl
            // is there too, else the PATH entry itself is used.
            const auto real = std::filesystem::canonical(dir / "initdb", error).parent_path();
            return !error && hasServerPrograms(real) ? real : dir;
        }
    }
    return {};
}

}  // namespace

TempPostgres* TempPostgres::shared() {
    // Initialized once, so a null result is remembered too. If the constructor throws, the static
    // stays uninitialized and the next call tries again.
    static std::unique_ptr<TempPostgres> server = []() -> std::unique_ptr<TempPostgres> {
        const std::filesystem::path bin = serverProgramDir();
        if (bin.empty()) {
            whyText() =
                "PostgreSQL is not installed (no initdb and pg_ctl in /usr/lib/postgresql/*/bin "
                "nor on the PATH; apt-get install postgresql)";
            return nullptr;
        }
        return std::unique_ptr<TempPostgres>(new TempPostgres(bin));
    }();
    return server.get();
}

const std::string& TempPostgres::why() {
    return whyText();
}

TempPostgres::TempPostgres(std::filesystem::path bin) : bin_(std::move(bin)) {
    // mkdtemp replaces the six X's in place, hence the writable string, which then holds the real
    // path.
    std::string pattern = (std::filesystem::temp_directory_path() / "ludo-pg-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot make a directory for PostgreSQL");
    }
    dir_ = pattern;
    // PostgreSQL refuses to run as root, so under root the directory goes to the user that
    // runAsOwner() switches to.
    if (geteuid() == 0) {
        const passwd* nobody = getpwnam("nobody");
        if (nobody == nullptr || chown(dir_.c_str(), nobody->pw_uid, nobody->pw_gid) != 0) {
            throw std::runtime_error("cannot hand " + dir_.string() + " to nobody");
        }
    }
    runAsOwner("initdb", {"-D", (dir_ / "data").string(), "-U", "ludo", "--auth=trust", "-E",
                          "UTF8", "--locale=C", "--no-sync", "--no-instructions"});
    {
        // Appended because the last setting of a name wins in this file. The empty
        // listen_addresses turns TCP off, leaving the socket. The block closes the file, flushing
        // it before start() has the server read it.
        std::ofstream conf(dir_ / "data" / "postgresql.conf", std::ios::app);
        conf << "listen_addresses = ''\n"
             << "unix_socket_directories = '" << dir_.string() << "'\n"
             << "port = " << kPort << "\n"
             << "max_connections = 200\n"
             << "fsync = on\n";
    }
    start();
}

TempPostgres::~TempPostgres() {
    // An exception leaving a destructor would end the process.
    try {
        stop();
    } catch (const std::exception&) {
        // the directory goes anyway
    }
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
}

void TempPostgres::runAsOwner(const std::string& program, const std::vector<std::string>& args) {
    std::vector<std::string> argv;
    if (geteuid() == 0) {
        // The "--" ends runuser's own options, so that "-D" and the rest reach the server program.
        argv = {"runuser", "-u", "nobody", "--"};
    }
    argv.push_back((bin_ / program).string());
    argv.insert(argv.end(), args.begin(), args.end());
    run(argv);
}

void TempPostgres::start() {
    if (running_) {
        return;
    }
    // "-w" waits until the server accepts connections, for at most 120 seconds. A failure throws
    // before running_ is set, so start() can be called again.
    runAsOwner("pg_ctl", {"-s", "-D", (dir_ / "data").string(), "-l", (dir_ / "log").string(), "-w",
                          "-t", "120", "start"});
    running_ = true;
}

void TempPostgres::stop() {
    if (running_) {
        // Fast mode disconnects the clients, rolls back their open transactions and shuts down in
        // order.
        runAsOwner("pg_ctl",
                   {"-s", "-D", (dir_ / "data").string(), "-w", "-t", "120", "-m", "fast", "stop"});
        running_ = false;
    }
}

void TempPostgres::crash() {
    if (running_) {
        // Immediate mode quits without a shutdown checkpoint, so the next start() has to recover
        // from the write-ahead log.
        runAsOwner("pg_ctl", {"-s", "-D", (dir_ / "data").string(), "-w", "-t", "120", "-m",
                              "immediate", "stop"});
        running_ = false;
    }
}

std::string TempPostgres::freshDatabaseUrl() {
    // The counter gives ludo_test_1, then ludo_test_2, and so on. CREATE DATABASE needs a
    // connection to an existing database, hence "postgres"; the server must be running.
    const std::string name = "ludo_test_" + std::to_string(++databases_);
    execSql(urlOf("postgres"), "CREATE DATABASE " + name);
    return urlOf(name);
}

std::string TempPostgres::urlOf(const std::string& database) const {
    // A host that begins with a slash is taken by libpq as a socket directory, and the port picks
    // the socket file in it.
    return "postgresql:///" + database + "?host=" + dir_.string() +
           "&port=" + std::to_string(kPort) + "&user=ludo";
}

namespace {
// One statement on a connection of its own; the first column of its first row, if any.
std::string runOnce(const std::string& url, const std::string& sql, ExecStatusType expected) {
    // A failed connection attempt must be released with PQfinish as well, which the pointer does
    // on each way out, after the result is cleared.
    const std::unique_ptr<PGconn, decltype(&PQfinish)> conn(PQconnectdb(url.c_str()), PQfinish);
    if (PQstatus(conn.get()) != CONNECTION_OK) {
        throw std::runtime_error(std::string("cannot reach the test PostgreSQL: ") +
                                 PQerrorMessage(conn.get()));
    }
    const std::unique_ptr<PGresult, decltype(&PQclear)> result(PQexec(conn.get(), sql.c_str()),
                                                               PQclear);
    if (PQresultStatus(result.get()) != expected) {
        throw std::runtime_error(sql + ": " + PQerrorMessage(conn.get()));
    }
    // A NULL value comes back as an empty string, the same as no row at all.
    return PQntuples(result.get()) > 0 && PQnfields(result.get()) > 0
               ? PQgetvalue(result.get(), 0, 0)
               : "";
}
}  // namespace

void TempPostgres::execSql(const std::string& url, const std::string& sql) {
    // A statement that returns rows, such as a SELECT, has another status and throws here.
    runOnce(url, sql, PGRES_COMMAND_OK);
}

std::string TempPostgres::firstValue(const std::string& url, const std::string& sql) {
    return runOnce(url, sql, PGRES_TUPLES_OK);
}

}  // namespace ludo::test
