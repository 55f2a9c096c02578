/*
 * Sends mail through the real mailer to a small SMTP server on a thread of its own, then checks
 * the recorded conversation, the error for a refused recipient and the masked address in the log.
 * The relay's thread writes the transcript without a lock, so join has to come before it is read.
 * A second test looks at the formatted text alone, without a network.
 */
#include <utility>  // before Asio: Boost 1.74 with g++ 12

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/streambuf.hpp>
#include <boost/asio/write.hpp>
#include <thread>

#include "ServiceFixture.h"

namespace ludo::server::testing {
namespace {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

// Answers one SMTP session on 127.0.0.1 and keeps what it was told.
class FakeRelay {
public:
    explicit FakeRelay(bool refuseRecipient)
        : acceptor_(io_, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)) {
        // The acceptor is already listening at this point, so a client that connects before the
        // thread reaches accept simply waits in the queue.
        thread_ = std::thread([this, refuseRecipient] { serve(refuseRecipient); });
    }
    // Destroying a thread that is still joinable would end the program. The wait lasts until the
    // session is over, so every relay needs a client that connects and then quits or disconnects.
    ~FakeRelay() { join(); }
    // Can be called twice: a test joins early to read the transcript, and the destructor then
    // finds nothing left to join.
    void join() {
        if (thread_.joinable()) {
            thread_.join();
        }
    }
    unsigned short port() const { return acceptor_.local_endpoint().port(); }
    std::string transcript;

private:
    void serve(bool refuseRecipient) {
        tcp::socket socket(io_);
        acceptor_.accept(socket);
        asio::streambuf buffer;
        auto say = [&](const std::string& line) {
            asio::write(socket, asio::buffer(line + "\r\n"));
        };
        auto hear = [&](const std::string& until) {
            boost::system::error_code ec;
            // n counts the bytes up to and including the delimiter. More may have arrived in the
            // buffer, so only n bytes are consumed and the rest is kept for the next call.
            std::size_t n = asio::read_until(socket, buffer, until, ec);
            std::string text(asio::buffers_begin(buffer.data()),
                             asio::buffers_begin(buffer.data()) + static_cast<std::ptrdiff_t>(n));
            buffer.consume(n);
            transcript += text;
            return ec ? std::string{} : text;
        };
        say("220 relay.test ESMTP");
        for (;;) {
            std::string line = hear("\r\n");
            // A line that was read includes its line ending and is never empty, so empty text
            // means the connection ended or failed.
            if (line.empty()) {
                return;
            }
            // rfind with position 0 matches only at the start of the line, so it works as a prefix
            // test.
            if (line.rfind("EHLO", 0) == 0 || line.rfind("HELO", 0) == 0) {
                say("250 relay.test");
            } else if (line.rfind("MAIL FROM", 0) == 0) {
                say("250 OK");
            } else if (line.rfind("RCPT TO", 0) == 0) {
                say(refuseRecipient ? "550 No such user" : "250 OK");
            } else if (line.rfind("DATA", 0) == 0) {
                say("354 Go ahead");
                // Reads the mail up to the line with a single dot, so that its lines are recorded
                // but not taken for commands. A stuffed line of two dots does not match this
                // delimiter.
                hear("\r\n.\r\n");
                say("250 Queued");
            } else if (line.rfind("QUIT", 0) == 0) {
                say("221 Bye");
                return;
            } else {
                say("250 OK");
            }
        }
    }

    asio::io_context io_;
    tcp::acceptor acceptor_;
    // Declared last, so the members that the thread uses are constructed before it starts.
    std::thread thread_;
};

TEST(SmtpMailer, HandsTheMailToTheRelayAndReportsARefusal) {
    CapturedLog log;
    MailMessage mail{"no-reply@ludo.test", "dora@example.org", "Reset",
                     "Your code: ABCD\n.\nend\n"};
    std::string transcript;
    {
        FakeRelay relay(false);
        auto mailer = makeMailer(
            SmtpSettings{"smtp://127.0.0.1:" + std::to_string(relay.port()), "", "", false, 5},
            "/nonexistent", log.sink());
        ASSERT_NO_THROW(mailer->send(mail));
        // Destroys the mailer before joining, so that no connection it may still hold keeps the
        // relay reading.
        mailer.reset();
        relay.join();
        // Copied out because the relay ends with this block.
        transcript = relay.transcript;
    }
    EXPECT_NE(transcript.find("RCPT TO:<dora@example.org>"), std::string::npos) << transcript;
    EXPECT_NE(transcript.find("Subject: Reset\r\n"), std::string::npos);
    // A line holding one dot is stuffed once on the wire, so it cannot end the mail early.
    EXPECT_NE(transcript.find("Your code: ABCD\r\n..\r\nend\r\n"), std::string::npos) << transcript;
    {
        FakeRelay relay(true);
        auto refusing = makeMailer(
            SmtpSettings{"smtp://127.0.0.1:" + std::to_string(relay.port()), "", "", false, 5},
            "/nonexistent", log.sink());
        // The relay answers 550 to the recipient, which has to surface as MailError. The mailer is
        // destroyed before the relay, whose destructor waits for the session to end.
        EXPECT_THROW(refusing->send(mail), MailError);
    }
    // The log keeps only the first letter of the name and of the domain, plus the ending.
    EXPECT_NE(log.all().find("d***@e***.org"), std::string::npos);
    EXPECT_EQ(log.all().find("dora@example.org"), std::string::npos);
}

TEST(MailFormat, HeadersCannotBeInjectedAndTheBodyKeepsItsLines) {
    std::string text = formatMail(
        {"a@x.org", "b@y.org\r\nBcc: evil@z.org", "Hi\nX-Evil: 1", "one\n.\ntwo"}, "id@test");
    EXPECT_EQ(text.find("\r\nBcc:"), std::string::npos);
    EXPECT_EQ(text.find("\r\nX-Evil:"), std::string::npos);
    // The blank line marks the end of the headers. The body's bare line feeds become CR LF and a
    // final one is added, while the single dot stays as it is: formatting does not stuff it, as
    // the text on the wire in the test above is.
    EXPECT_NE(text.find("\r\n\r\none\r\n.\r\ntwo\r\n"), std::string::npos) << text;
}

}  // namespace
}  // namespace ludo::server::testing
