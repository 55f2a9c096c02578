#pragma once
// Where the server keeps its state: "" or "sqlite" (a file in the data directory), or a
// postgresql:// URL. Checked when the settings are read, before anything is opened.

#include <algorithm>
#include <stdexcept>
#include <string>

namespace ludo::server {

inline bool isSqliteLocation(const std::string& location) {
    return location.empty() || location == "sqlite";
}

// Length of the postgresql:// or postgres:// prefix; 0 when there is none.
inline std::size_t databaseUrlScheme(const std::string& url) {
    for (const std::string scheme : {"postgresql://", "postgres://"}) {
        if (url.rfind(scheme, 0) == 0) {
            return scheme.size();
        }
    }
    return 0;
}

// The URL with any password replaced, for logs and messages.
inline std::string redactedDatabaseUrl(const std::string& url) {
    const std::size_t start = databaseUrlScheme(url);
    if (start == 0) {
        return "(not a postgresql:// URL)";
    }
    std::string out = url;
    const std::size_t at = out.find('@', start);
    const std::size_t slash = out.find('/', start);
    if (at != std::string::npos && (slash == std::string::npos || at < slash)) {
        const std::size_t colon = out.find(':', start);
        if (colon != std::string::npos && colon < at) {
            out.replace(colon + 1, at - colon - 1, "***");
        }
    }
    const std::size_t password = out.find("password=");
    if (password != std::string::npos) {
        const std::size_t value = password + 9;
        const std::size_t end = out.find('&', value);
        out.replace(value, end == std::string::npos ? std::string::npos : end - value, "***");
    }
    return out;
}

// Throws std::invalid_argument for anything else than the forms above, and for a URL that
// carries a password: a setting may sit on a command line or in a log, so the password comes
// from PGPASSWORD or a password file (PGPASSFILE), as every libpq program reads them.
inline void checkStoreLocation(const std::string& location) {
    if (isSqliteLocation(location)) {
        return;
    }
    const std::size_t start = databaseUrlScheme(location);
    if (start == 0) {
        throw std::invalid_argument(
            "expected sqlite or postgresql://[user@]host[:port]/database[?parameters]");
    }
    const bool clean = std::none_of(location.begin(), location.end(), [](char c) {
        return static_cast<unsigned char>(c) <= ' ' || c == 0x7F;
    });
    if (!clean) {
        throw std::invalid_argument("the database URL holds spaces or control characters");
    }
    const std::size_t at = location.find('@', start);
    const std::size_t slash = location.find('/', start);
    const bool userInfo = at != std::string::npos && (slash == std::string::npos || at < slash);
    const bool passwordInUser =
        userInfo && location.substr(start, at - start).find(':') != std::string::npos;
    if (passwordInUser || location.find("password=") != std::string::npos) {
        throw std::invalid_argument(
            "the database URL carries a password; give it in PGPASSWORD or a password file "
            "(PGPASSFILE) instead");
    }
}

}  // namespace ludo::server
