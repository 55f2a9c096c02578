/*
 * Returns the secret kept in the data directory, or makes one on first start. An exclusive create
 * decides which: success means this process writes a fresh random secret, while an existing file
 * is read back, trimmed and checked for length. Both paths return the text without its line end,
 * so a restart yields the same secret as the first run.
 */
#include "Secret.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace ludo::server {
namespace {

constexpr std::size_t kSecretBytes = 32;

std::runtime_error fileError(const std::string& what, const std::filesystem::path& path) {
    return std::runtime_error(what + " " + path.string() + ": " + std::strerror(errno));
}

std::string readSecret(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        throw fileError("cannot open secret", path);
    }
    struct stat info {};
    // The mask covers the group and other permission bits: 0644 leaves 044, which is not zero.
    // Working on the descriptor ensures that the file checked is the one being read.
    if (::fstat(fd, &info) == 0 && (info.st_mode & 077) != 0) {
        ::fchmod(fd, S_IRUSR | S_IWUSR);
    }
    std::string text(256, '\0');
    const ssize_t n = ::read(fd, text.data(), text.size());
    ::close(fd);
    if (n <= 0) {
        throw std::runtime_error("secret file is empty: " + path.string());
    }
    text.resize(static_cast<std::size_t>(n));
    // Drops the newline written at creation and any blanks or line ends left by hand editing. A
    // created file has 65 bytes and comes back as 64 characters.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
        text.pop_back();
    }
    if (text.size() < 32) {
        throw std::runtime_error("secret file is too short: " + path.string());
    }
    return text;
}

std::string newSecretText() {
    // Must come before the random bytes are drawn. A positive result means already initialised, so
    // just negative values are failures.
    if (sodium_init() < 0) {
        throw std::runtime_error("libsodium failed to initialise");
    }
    std::array<unsigned char, kSecretBytes> bytes{};
    randombytes_buf(bytes.data(), bytes.size());
    // 32 bytes give 64 hex digits, and sodium_bin2hex also writes a terminating zero, hence 65.
    // The zero is dropped again below.
    std::string hex(kSecretBytes * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), bytes.data(), bytes.size());
    hex.pop_back();
    // An ordinary memset on a buffer about to go out of scope may be optimised away; this call is
    // not.
    sodium_memzero(bytes.data(), bytes.size());
    return hex;
}

}  // namespace

std::string loadOrCreateSecret(const std::filesystem::path& dataDir) {
    std::filesystem::create_directories(dataDir);
    const auto path = dataDir / "secret";
    // O_EXCL: two servers starting on one data directory never overwrite each other's secret.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) {
        if (errno == EEXIST) {
            return readSecret(path);
        }
        throw fileError("cannot create secret", path);
    }
    const std::string secret = newSecretText();
    const std::string line = secret + "\n";
    const bool written = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    // The secret has to be on disk before it is used, or a crash could lose it and the next start
    // would make a different one.
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    if (!written || !synced) {
        // Removes the partial file; otherwise the next start would find it and read it as an
        // existing secret.
        std::filesystem::remove(path);
        throw fileError("cannot write secret", path);
    }
    return secret;
}

}  // namespace ludo::server
