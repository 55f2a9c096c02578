/*
 * Builds mails as text and hands them over, either as files in an outbox directory or through
 * libcurl to an SMTP relay. Both ways share formatMail, which strips line breaks from header
 * values and brings the body to CRLF line ends. makeMailer picks the way from the settings, and
 * observeMails can wrap the result so that the outcome of each send is reported. Failures to hand
 * over a mail leave send as MailError.
 */
#include "Mailer.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <ctime>
#include <mutex>

namespace ludo::server {

namespace {

// Header values come from our own templates and the account's address; a CR or LF there
// would let the value add headers of its own.
std::string headerSafe(std::string_view value) {
    std::string out;
    for (char c : value) {
        if (c != '\r' && c != '\n') {
            out += c;
        }
    }
    return out;
}

// Drops each CR and writes CRLF for each LF, so mixed input comes out uniform: "a\r\nb\nc" becomes
// "a\r\nb\r\nc". A CR without an LF disappears.
std::string normaliseLineEnds(std::string_view body) {
    std::string out;
    for (std::size_t i = 0; i < body.size(); ++i) {
        if (body[i] == '\r') {
            continue;
        }
        if (body[i] == '\n') {
            out += "\r\n";
        } else {
            out += body[i];
        }
    }
    return out;
}

// The offset is the fixed text +0000, so the time must come from gmtime_r and not from local time.
// gmtime_r fills a caller's struct, which keeps concurrent sends apart.
std::string rfc2822Date() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char buffer[64];
    std::strftime(buffer, sizeof buffer, "%a, %d %b %Y %H:%M:%S +0000", &utc);
    return buffer;
}

// Writes each mail under a hidden temporary name and renames it when complete, so a reader looking
// for .eml files does not meet a half-written one.
class OutboxMailer final : public Mailer {
public:
    OutboxMailer(std::filesystem::path dataDir, LogSink log)
        : outbox_(std::move(dataDir) / "outbox"), log_(std::move(log)) {}

    void send(const MailMessage& message) override {
        std::error_code error;
        std::filesystem::create_directories(outbox_, error);
        if (error) {
            throw MailError("cannot create outbox: " + error.message());
        }
        // Seconds alone would collide for two mails in the same second; the random part tells them
        // apart. The same id serves as file name and Message-ID.
        std::string id = std::to_string(std::time(nullptr)) + "-" + randomHex(8);
        std::string text = formatMail(message, id + "@ludo-server");
        auto finalPath = outbox_ / (id + ".eml");
        // The temporary file sits in the outbox itself because a rename replaces a name in one
        // step only within one file system.
        auto tempPath = outbox_ / ("." + id + ".tmp");
        writePrivateFile(tempPath, text);
        std::filesystem::rename(tempPath, finalPath, error);
        if (error) {
            std::filesystem::remove(tempPath, error);
            throw MailError("cannot place mail in outbox");
        }
        log_(EventLevel::Info, "mail",
             "no SMTP relay set: mail to " + maskEmail(message.to) + " written to outbox/" +
                 finalPath.filename().string());
    }

private:
    // The mail may hold a recovery code: readable by the server's user only.
    static void writePrivateFile(const std::filesystem::path& path, const std::string& text) {
        // O_EXCL makes the open fail if the name exists, so no earlier file is overwritten. Mode
        // 0600 applies from creation, leaving no moment with wider access.
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            throw MailError(std::string("cannot write outbox file: ") + std::strerror(errno));
        }
        std::size_t written = 0;
        // write may take fewer bytes than asked, so the loop goes on from the count already
        // written.
        while (written < text.size()) {
            ssize_t n = ::write(fd, text.data() + written, text.size() - written);
            if (n <= 0) {
                ::close(fd);
                throw MailError("cannot write outbox file");
            }
            written += static_cast<std::size_t>(n);
        }
        ::fsync(fd);
        ::close(fd);
    }

    std::filesystem::path outbox_;
    LogSink log_;
};

// Text being uploaded and how much of it libcurl has taken. It must outlive curl_easy_perform,
// which reaches it through a raw pointer.
struct Payload {
    std::string text;
    std::size_t offset = 0;
};

// libcurl calls this repeatedly, and a return of 0 ends the mail. With 10 bytes of text and room
// for 8, the calls return 8, 2 and 0.
std::size_t readPayload(char* buffer, std::size_t size, std::size_t count, void* userData) {
    auto* payload = static_cast<Payload*>(userData);
    std::size_t room = size * count;
    std::size_t left = payload->text.size() - payload->offset;
    std::size_t n = std::min(room, left);
    std::memcpy(buffer, payload->text.data() + payload->offset, n);
    payload->offset += n;
    return n;
}

// Uses a new curl handle for each mail, so no connection or option carries over between sends.
class SmtpMailer final : public Mailer {
public:
    SmtpMailer(SmtpSettings settings, LogSink log)
        : settings_(std::move(settings)), log_(std::move(log)) {
        // Global set-up runs once per process, however many mailers are made, and before this
        // mailer creates a handle.
        static std::once_flag once;
        std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    }

    void send(const MailMessage& message) override {
        std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(),
                                                                 curl_easy_cleanup);
        if (!curl) {
            throw MailError("cannot start SMTP client");
        }
        Payload payload{formatMail(message, randomHex(12) + "@ludo-server")};
        std::string from = "<" + headerSafe(message.from) + ">";
        std::string to = "<" + headerSafe(message.to) + ">";
        // libcurl keeps the pointer to this list without copying it, so it is freed only after the
        // transfer.
        curl_slist* recipients = curl_slist_append(nullptr, to.c_str());
        CURL* handle = curl.get();
        curl_easy_setopt(handle, CURLOPT_URL, settings_.url.c_str());
        curl_easy_setopt(handle, CURLOPT_MAIL_FROM, from.c_str());
        curl_easy_setopt(handle, CURLOPT_MAIL_RCPT, recipients);
        curl_easy_setopt(handle, CURLOPT_READFUNCTION, readPayload);
        curl_easy_setopt(handle, CURLOPT_READDATA, &payload);
        // Upload mode makes libcurl send a mail from the read callback.
        curl_easy_setopt(handle, CURLOPT_UPLOAD, 1L);
        // Keeps libcurl from using signals for timeouts, which do not mix with a multi-threaded
        // process.
        curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(handle, CURLOPT_TIMEOUT, settings_.timeoutSeconds);
        // A URL with another scheme, such as file or http, makes the transfer fail.
        curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
        // CURLUSESSL_ALL fails the transfer when the relay offers no TLS, instead of going on in
        // plain text.
        if (settings_.requireTls) {
            curl_easy_setopt(handle, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
        }
        if (!settings_.username.empty()) {
            curl_easy_setopt(handle, CURLOPT_USERNAME, settings_.username.c_str());
            curl_easy_setopt(handle, CURLOPT_PASSWORD, settings_.password.c_str());
        }
        CURLcode result = curl_easy_perform(handle);
        curl_slist_free_all(recipients);
        if (result != CURLE_OK) {
            log_(EventLevel::Warning, "mail",
                 "SMTP relay refused mail to " + maskEmail(message.to) + ": " +
                     curl_easy_strerror(result));
            throw MailError(std::string("SMTP relay: ") + curl_easy_strerror(result));
        }
        log_(EventLevel::Info, "mail", "mail to " + maskEmail(message.to) + " handed to the relay");
    }

private:
    SmtpSettings settings_;
    LogSink log_;
};

// Decorator that reports an outcome for each mail and leaves the behaviour of the inner mailer
// unchanged, exceptions included.
class ObservedMailer final : public Mailer {
public:
    ObservedMailer(std::unique_ptr<Mailer> inner, std::string delivered, MailObserver observer)
        : inner_(std::move(inner)),
          delivered_(std::move(delivered)),
          observer_(std::move(observer)) {}

    void send(const MailMessage& message) override {
        try {
            inner_->send(message);
        } catch (...) {
            observer_("failed");
            throw;
        }
        // Stands outside the try block, so an exception from the observer itself is not reported
        // as a failed mail.
        observer_(delivered_);
    }

private:
    std::unique_ptr<Mailer> inner_;
    std::string delivered_;
    MailObserver observer_;
};

}  // namespace

std::string formatMail(const MailMessage& message, std::string_view messageId) {
    std::string text;
    text += "From: " + headerSafe(message.from) + "\r\n";
    text += "To: " + headerSafe(message.to) + "\r\n";
    text += "Subject: " + headerSafe(message.subject) + "\r\n";
    text += "Date: " + rfc2822Date() + "\r\n";
    text += "Message-ID: <" + headerSafe(messageId) + ">\r\n";
    text += "MIME-Version: 1.0\r\n";
    text += "Content-Type: text/plain; charset=utf-8\r\n";
    text += "Content-Transfer-Encoding: 8bit\r\n\r\n";
    // No dot-stuffing here: libcurl does it on the wire, and an .eml file holds the text as is.
    text += normaliseLineEnds(message.body);
    // Ends the text with a line end without doubling it. An empty body adds nothing, since the
    // blank line after the headers already ends in CRLF.
    if (text.size() < 2 || text.compare(text.size() - 2, 2, "\r\n") != 0) {
        text += "\r\n";
    }
    return text;
}

std::unique_ptr<Mailer> makeOutboxMailer(std::filesystem::path dataDir, LogSink log) {
    return std::make_unique<OutboxMailer>(std::move(dataDir), std::move(log));
}

std::unique_ptr<Mailer> makeSmtpMailer(SmtpSettings settings, LogSink log) {
    return std::make_unique<SmtpMailer>(std::move(settings), std::move(log));
}

std::unique_ptr<Mailer> makeMailer(const SmtpSettings& settings, std::filesystem::path dataDir,
                                   LogSink log) {
    if (settings.url.empty()) {
        return makeOutboxMailer(std::move(dataDir), std::move(log));
    }
    return makeSmtpMailer(settings, std::move(log));
}

// Takes ownership of inner. Without an observer it comes back unwrapped, so ObservedMailer can
// call its observer without a check.
std::unique_ptr<Mailer> observeMails(std::unique_ptr<Mailer> inner, std::string delivered,
                                     MailObserver observer) {
    if (!observer) {
        return inner;
    }
    return std::make_unique<ObservedMailer>(std::move(inner), std::move(delivered),
                                            std::move(observer));
}

}  // namespace ludo::server
