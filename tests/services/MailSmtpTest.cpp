// The direct mail over SMTP against a small SMTP server this test starts on loopback: what the
// client says, that header lines take no CR or LF from their values, and that a failed mail
// asks for a delivery notification and reaches the callback as a failure.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "services/share/MailManager.h"

namespace {

// One SMTP conversation on 127.0.0.1 (port 0: a free one), recorded. `rejectRecipients` answers
// every RCPT with 550. Every wait is bounded.
class LocalSmtpServer {
  public:
    // The socket is already listening when the thread starts, so a client may connect as soon as
    // the constructor returns, even before Serve() reaches accept; the connection waits in the
    // backlog.
    explicit LocalSmtpServer(bool rejectRecipients) : reject_(rejectRecipients) {
        listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        ::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(listen_, 1);
        // Port 0 let the system choose, so the real port has to be read back before url() can name
        // it.
        socklen_t len = sizeof addr;
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    // The waiting loops look at stop_ between polls of 20 ms, so the join is short. The listening
    // socket is closed only after the join, because Serve() may still be polling it.
    ~LocalSmtpServer() {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        ::close(listen_);
    }
    std::string url() const { return "smtp://127.0.0.1:" + std::to_string(port_); }
    // The client's command lines and the message (after DATA), once the conversation ended.
    std::vector<std::string> commands() {
        std::lock_guard lock(mutex_);
        return commands_;
    }
    std::string message() {
        std::lock_guard lock(mutex_);
        return message_;
    }
    bool connected() const { return connected_; }

  private:
    // Hands out the next line without its CRLF and leaves the rest in the buffer for the following
    // call. It gives up after 500 rounds, about 10 s of silence at 20 ms each, and also returns
    // false on stop, a closed connection or a receive error.
    bool ReadLine(int fd, std::string& buffer, std::string& line) {
        for (int rounds = 0; rounds < 500 && !stop_; ++rounds) {
            // The buffer is searched before the socket is polled, because one recv can bring
            // several lines: "A\r\nB\r\n" yields A now and B on the next call, with no further
            // data needed.
            const auto end = buffer.find("\r\n");
            if (end != std::string::npos) {
                line = buffer.substr(0, end);
                buffer.erase(0, end + 2);
                return true;
            }
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0)
                continue;
            char chunk[4096];
            const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
            if (n <= 0)
                return false;
            buffer.append(chunk, static_cast<size_t>(n));
        }
        return false;
    }
    // MSG_NOSIGNAL turns a write to a client that has hung up into an error return; otherwise
    // SIGPIPE would end the whole test program.
    static void Say(int fd, const std::string& text) {
        ::send(fd, text.data(), text.size(), MSG_NOSIGNAL);
    }
    void Serve() {
        int fd = -1;
        // Up to 250 polls of 20 ms, about 5 s, for a client to appear. A test whose mail is
        // refused before connecting ends this sooner through stop_.
        for (int rounds = 0; rounds < 250 && !stop_ && fd < 0; ++rounds) {
            pollfd p{listen_, POLLIN, 0};
            if (::poll(&p, 1, 20) > 0)
                fd = ::accept(listen_, nullptr, nullptr);
        }
        if (fd < 0)
            return;
        connected_ = true;
        Say(fd, "220 localhost test SMTP\r\n");
        std::string buffer, line;
        while (ReadLine(fd, buffer, line)) {
            {
                // Recorded before the answer goes out, so a client that has its reply can count on
                // the command being in the list.
                std::lock_guard lock(mutex_);
                commands_.push_back(line);
            }
            if (line.rfind("EHLO", 0) == 0) {
                // A hyphen after the code says that more lines follow, and a space marks the last
                // one. Offering DSN is what allows the client to add NOTIFY to its recipient
                // commands.
                Say(fd, "250-localhost\r\n250-AUTH PLAIN LOGIN\r\n250 DSN\r\n");
            } else if (line == "AUTH PLAIN") {
                Say(fd, "334 \r\n");  // the credentials come on the next line (not recorded)
                if (!ReadLine(fd, buffer, line))
                    break;
                Say(fd, "235 ok\r\n");
            } else if (line.rfind("AUTH", 0) == 0) {
                Say(fd, "235 ok\r\n");
            } else if (line.rfind("RCPT", 0) == 0) {
                Say(fd, reject_ ? "550 no such mailbox\r\n" : "250 ok\r\n");
            } else if (line == "DATA") {
                Say(fd, "354 go on\r\n");
                std::string message;
                // Collects the message up to the line with a single dot, which is the end mark and
                // not part of the text. Each line gets back the CRLF that ReadLine() removed.
                while (ReadLine(fd, buffer, line) && line != ".")
                    message += line + "\r\n";
                {
                    // Stored before the 250 is sent, so message() is filled by the time the client
                    // learns that its mail was accepted.
                    std::lock_guard lock(mutex_);
                    message_ = message;
                }
                Say(fd, "250 queued\r\n");
            } else if (line == "QUIT") {
                Say(fd, "221 bye\r\n");
                break;
            } else {
                Say(fd, "250 ok\r\n");
            }
        }
        ::close(fd);
    }

    bool reject_;
    int listen_ = -1;
    int port_ = 0;
    // Atomic because the test's thread and the server's thread both use these two flags without
    // taking the mutex.
    std::atomic<bool> stop_{false};
    std::atomic<bool> connected_{false};
    std::thread thread_;
    // Guards commands_ and message_, which Serve() writes while the test may be reading; the
    // accessors return copies for the same reason.
    std::mutex mutex_;
    std::vector<std::string> commands_;
    std::string message_;
};

// Sends one mail and waits for its outcome. The callback writes into a local by reference, so
// WaitForSends() must come before the return. The preset "no callback" makes a callback that never
// ran fail the tests that expect an empty error.
MailManager::SendCompletedEventArgs Send(const std::string& url, const std::string& from,
                                         const std::vector<std::string>& to,
                                         const std::string& subject, const std::string& body) {
    MailManager::SendCompletedEventArgs got;
    got.Error = "no callback";
    MailManager::Instance().SendMailTo(
        url, "P7", from, "secret", to, subject, body,
        [&](const MailManager::SendCompletedEventArgs& args) { got = args; });
    MailManager::Instance().WaitForSends();
    return got;
}

// Takes the lines before the first empty one, where the headers end. For "A: 1\r\nB: 2\r\n\r\nx"
// it returns "A: 1" and "B: 2"; at the empty line the CRLF is found right at the start position,
// and the loop stops.
std::vector<std::string> HeaderLines(const std::string& message) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (true) {
        const size_t end = message.find("\r\n", start);
        if (end == std::string::npos || end == start)
            break;
        lines.push_back(message.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

TEST(MailSmtpTest, AMailGoesOutWithItsHeadersAndWellFormedRecipientCommands) {
    LocalSmtpServer server(false);
    const auto result =
        Send(server.url(), "player@tintora.example", {"a@support.example", "b@support.example"},
             "Tintora - 3 stars", "too hard\nlevel 12");
    EXPECT_EQ(result.Error, "");
    EXPECT_EQ(result.UserState, "DO_Comment【P7】");
    const auto commands = server.commands();
    std::vector<std::string> rcpts;
    for (const auto& c : commands)
        if (c.rfind("RCPT", 0) == 0)
            rcpts.push_back(c);
    // Well-formed recipient commands, with the notification request where libcurl can send it.
    const std::string dsn = MailManager::RecipientParameters();
    // The parameter text and the capability query must agree, since the expected commands below
    // are built from the former.
    EXPECT_EQ(dsn, MailManager::CanAskForDeliveryNotification() ? " NOTIFY=FAILURE" : "");
    EXPECT_EQ(rcpts, (std::vector<std::string>{"RCPT TO:<a@support.example>" + dsn,
                                               "RCPT TO:<b@support.example>" + dsn}));
    const auto headers = HeaderLines(server.message());
    EXPECT_EQ(headers, (std::vector<std::string>{"From: <player@tintora.example>",
                                                 "To: <a@support.example>, <b@support.example>",
                                                 "Subject: Tintora - 3 stars", "MIME-Version: 1.0",
                                                 "Content-Type: text/plain; charset=utf-8"}));
    // The body went in with a bare LF and must arrive with CRLF line ends, including one after its
    // last line.
    EXPECT_NE(server.message().find("too hard\r\nlevel 12\r\n"), std::string::npos);
}

TEST(MailSmtpTest, HeaderValuesCannotStartHeadersOfTheirOwn) {
    struct Case {
        const char* subject;
        const char* header;
    };
    // Line breaks inside a subject become one space, and those at either end vanish. The third
    // subject would otherwise close the header block at once and push its text into the body.
    const Case cases[] = {
        {"Tintora - hi\r\nBcc: victim@else.example",
         "Subject: Tintora - hi Bcc: victim@else.example"},
        {"Tintora -\nX-Injected: 1\n", "Subject: Tintora - X-Injected: 1"},
        {"\r\n\r\nbody in headers", "Subject: body in headers"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subject);
        LocalSmtpServer server(false);
        const auto result =
            Send(server.url(), "player@tintora.example", {"a@support.example"}, c.subject, "x");
        EXPECT_EQ(result.Error, "");
        const auto headers = HeaderLines(server.message());
        // Five is the count of a normal mail, so an extra Bcc or X-Injected line would make six.
        // The assertion also protects the index below.
        ASSERT_EQ(headers.size(), 5u);
        EXPECT_EQ(headers[2], c.header);
    }
}

TEST(MailSmtpTest, AnAddressWithLineBreaksOrBracketsIsRefusedAndNothingIsSent) {
    // In turn: a line break in the sender, a closing bracket with a command behind it, a bracketed
    // address after a good one, and no recipient at all. The third shows that one bad address
    // refuses the whole mail.
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"player@tintora.example\r\nRCPT TO:<victim@else.example>", {"a@support.example"}},
        {"player@tintora.example", {"a@support.example>\r\nDATA"}},
        {"player@tintora.example", {"a@support.example", "<b@x.example>"}},
        {"player@tintora.example", {}},
    };
    for (const auto& [from, to] : cases) {
        SCOPED_TRACE(from);
        LocalSmtpServer server(false);
        const auto result = Send(server.url(), from, to, "Tintora - x", "x");
        EXPECT_NE(result.Error, "");
        // A refusal still arrives through the callback with the player's tag, so the caller
        // handles it like any other failed send.
        EXPECT_EQ(result.UserState, "DO_Comment【P7】");
        EXPECT_TRUE(server.commands().empty());
    }
}

TEST(MailSmtpTest, ARefusedRecipientReachesTheCallbackAsAFailure) {
    LocalSmtpServer server(true);
    const auto result = Send(server.url(), "player@tintora.example", {"nobody@support.example"},
                             "Tintora - x", "x");
    EXPECT_NE(result.Error, "");
    // With each RCPT answered by 550 the client must not go on to DATA, so no message is stored.
    EXPECT_TRUE(server.message().empty());
    bool asked = false;
    for (const auto& c : server.commands())
        asked |= c == "RCPT TO:<nobody@support.example>" + MailManager::RecipientParameters();
    EXPECT_TRUE(asked);
}

// The host has to be judged as a whole: "127.evil.example" and "localhost.evil.example" begin like
// loopback names but are ordinary domain names that may resolve anywhere.
TEST(MailSmtpTest, OnlyServersOnThisMachineMayGoWithoutTls) {
    EXPECT_TRUE(MailManager::IsLoopbackServer("smtp://127.0.0.1:2525"));
    EXPECT_TRUE(MailManager::IsLoopbackServer("smtp://localhost:25"));
    EXPECT_TRUE(MailManager::IsLoopbackServer("smtp://[::1]:25"));
    EXPECT_FALSE(MailManager::IsLoopbackServer("smtp://127.evil.example:25"));
    EXPECT_FALSE(MailManager::IsLoopbackServer("smtp://smtp.gmail.com:587"));
    EXPECT_FALSE(MailManager::IsLoopbackServer("smtp://localhost.evil.example"));
}

}  // namespace
