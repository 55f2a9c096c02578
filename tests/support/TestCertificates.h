/*
 * The constructor runs three openssl commands through the shell: one makes a self-signed CA, one a
 * server key with a signing request, and one has the CA sign that request. The last reads files
 * the first two left in the folder, so it must stay last. A command that fails throws from run().
 * The accessors just build paths into that folder.
 */
#pragma once
// A private CA and a server certificate signed by it, made at run time with the openssl command
// in a fresh folder (removed with the object).

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>

namespace ludo::testing {

class TestCertificates {
public:
    // `altNames` as openssl's subjectAltName: "DNS:localhost,IP:127.0.0.1".
    explicit TestCertificates(const std::string& altNames = "DNS:localhost,IP:127.0.0.1")
        : dir_(std::filesystem::temp_directory_path() /
               ("ludo-certs-" + std::to_string(std::random_device{}()))) {
        std::filesystem::create_directories(dir_);
        {
            // The inner block closes the stream, so the extensions are written out before openssl
            // reads them in the signing step.
            std::ofstream ext(dir_ / "server.ext");
            ext << "subjectAltName=" << altNames << "\nbasicConstraints=CA:FALSE\n"
                << "extendedKeyUsage=serverAuth\n";
        }
        const std::string d = "'" + dir_.string() + "'";
        // -nodes leaves the private keys unencrypted; without it openssl would want a passphrase.
        const std::string key = "-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes ";
        run("openssl req -x509 " + key + "-keyout " + d + "/ca.key -out " + d +
            "/ca.pem -days 2 -subj '/CN=Ludo Test CA' -addext "
            "'basicConstraints=critical,CA:TRUE' -addext 'keyUsage=critical,keyCertSign'");
        run("openssl req " + key + "-keyout " + d + "/server.key -out " + d +
            "/server.csr -subj '/CN=ludo test server'");
        run("openssl x509 -req -in " + d + "/server.csr -CA " + d + "/ca.pem -CAkey " + d +
            "/ca.key -CAcreateserial -out " + d + "/server.pem -days 2 -extfile " + d +
            "/server.ext");
        std::filesystem::permissions(dir_ / "server.key", std::filesystem::perms::owner_read |
                                                              std::filesystem::perms::owner_write);
    }
    ~TestCertificates() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    TestCertificates(const TestCertificates&) = delete;
    TestCertificates& operator=(const TestCertificates&) = delete;

    std::string caFile() const { return (dir_ / "ca.pem").string(); }
    std::string certFile() const { return (dir_ / "server.pem").string(); }
    std::string keyFile() const { return (dir_ / "server.key").string(); }
    const std::filesystem::path& dir() const { return dir_; }

private:
    void run(const std::string& command) {
        // Each command overwrites the log, so after a failure it holds the output of the command
        // named in the exception.
        const std::string quiet = command + " >" + (dir_ / "openssl.log").string() + " 2>&1";
        if (std::system(quiet.c_str()) != 0) {
            throw std::runtime_error("openssl failed: " + command);
        }
    }

    std::filesystem::path dir_;
};

}  // namespace ludo::testing
