#pragma once
// Outgoing mail: through an SMTP relay when one is configured, otherwise into
// <data-dir>/outbox/ as .eml files an operator (or a test) can read.

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "server/core/ServiceSupport.h"

namespace ludo::server {

struct MailMessage {
    std::string from;
    std::string to;
    std::string subject;
    std::string body;  // plain text
};

class MailError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Mailer {
public:
    virtual ~Mailer() = default;
    // Throws MailError when the mail cannot be handed over.
    virtual void send(const MailMessage& message) = 0;
};

struct SmtpSettings {
    std::string url;  // "smtp://relay:25" or "smtps://relay:465"; empty: no relay
    std::string username;
    std::string password;  // from the config file or environment; never logged
    bool requireTls = false;
    long timeoutSeconds = 20;
};

// The whole message in RFC 5322 form, CRLF line ends.
std::string formatMail(const MailMessage& message, std::string_view messageId);

std::unique_ptr<Mailer> makeOutboxMailer(std::filesystem::path dataDir, LogSink log);
std::unique_ptr<Mailer> makeSmtpMailer(SmtpSettings settings, LogSink log);
// A relay when settings.url is set, the outbox otherwise.
std::unique_ptr<Mailer> makeMailer(const SmtpSettings& settings, std::filesystem::path dataDir,
                                   LogSink log);

// Told after each mail: `delivered` ("sent" for a relay, "written" for the outbox) or "failed".
using MailObserver = std::function<void(std::string_view outcome)>;
std::unique_ptr<Mailer> observeMails(std::unique_ptr<Mailer> inner, std::string delivered,
                                     MailObserver observer);

}  // namespace ludo::server
