/*
 * Prepares client TLS in three steps that share no state of their own. A context is built with the
 * allowed protocol versions and certificate roots, each connection is told before its handshake
 * which host to expect, and a failed handshake is put into words from its error code and verify
 * result. A bad CA file throws, while an unusable host comes back as text.
 */
#include "TlsClient.h"

#include <arpa/inet.h>

#include <stdexcept>

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <boost/asio/ssl/error.hpp>

namespace ludo::platform::net {

namespace ssl = boost::asio::ssl;

std::shared_ptr<ssl::context> makeClientTlsContext(const std::string& caFile) {
    auto context = std::make_shared<ssl::context>(ssl::context::tls_client);
    // With these switched off, TLS 1.2 is the lowest version a handshake can settle on.
    context->set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 |
                         ssl::context::no_sslv3 | ssl::context::no_tlsv1 |
                         ssl::context::no_tlsv1_1);
    context->set_verify_mode(ssl::verify_peer);
    boost::beast::error_code ec;
    context->set_default_verify_paths(ec);  // a system without a store still takes a private CA
    if (!caFile.empty()) {
        // Overwrites whatever the default paths left in ec, so only a failure of the named file
        // throws.
        context->load_verify_file(caFile, ec);
        if (ec) {
            throw std::runtime_error("cannot use the server CA file " + caFile + ": " +
                                     ec.message());
        }
    }
    return context;
}

std::string prepareClientTls(ssl_st* ssl, const std::string& host) {
    SSL_set_verify(ssl, SSL_VERIFY_PEER, nullptr);
    X509_VERIFY_PARAM* param = SSL_get0_param(ssl);
    // Holds either family: inet_pton writes 4 bytes for AF_INET and 16 for AF_INET6. Only the
    // return value is used.
    in6_addr address{};
    const bool literal = ::inet_pton(AF_INET, host.c_str(), &address) == 1 ||
                         ::inet_pton(AF_INET6, host.c_str(), &address) == 1;
    if (literal) {
        // An address is checked against the certificate's IP entries; SNI carries no address.
        if (X509_VERIFY_PARAM_set1_ip_asc(param, host.c_str()) != 1) {
            return "cannot check the certificate for " + host;
        }
        return {};
    }
    // A wildcard must fill its whole label: *.example.com matches ab.example.com, a*.example.com
    // does not.
    X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
    if (X509_VERIFY_PARAM_set1_host(param, host.c_str(), host.size()) != 1 ||
        // SSL_set_tlsext_host_name, without the macro's C casts.
        SSL_ctrl(ssl, SSL_CTRL_SET_TLSEXT_HOSTNAME, TLSEXT_NAMETYPE_host_name,
                 const_cast<char*>(host.c_str())) != 1) {
        return "cannot check the certificate for " + host;
    }
    return {};
}

std::string tlsFailureText(const boost::beast::error_code& ec, ssl_st* ssl) {
    // Looked at before ec, whose text would not say which certificate check failed.
    const long verify = ssl == nullptr ? X509_V_OK : SSL_get_verify_result(ssl);
    if (verify != X509_V_OK) {
        return std::string("the server's certificate is not trusted: ") +
               X509_verify_cert_error_string(verify) +
               " (a private CA is given with --server-ca FILE)";
    }
    // Reason numbers have a meaning only inside the SSL category, so the category is tested first.
    if (ec.category() == boost::asio::error::get_ssl_category() &&
        ERR_GET_REASON(static_cast<unsigned long>(ec.value())) == SSL_R_WRONG_VERSION_NUMBER) {
        return "the server does not speak TLS at this address (a plain server is reached with "
               "HOST:PORT, not https://)";
    }
    return "secure connection failed: " + ec.message();
}

}  // namespace ludo::platform::net
