#pragma once
// Mails to the maker's support. SendMailByMailApp hands a prepared mail to the phone's mail
// application through a "mailto:" address (recipients joined with ",", subject and body
// escaped so that blanks arrive as "%20"); SendMailTo sends a mail itself over SMTP with
// STARTTLS on a worker thread, asks for a delivery notification on failure (DSN
// NOTIFY=FAILURE, where libcurl can send it), and reports the outcome to its callback there. Header
// lines take no CR or LF from their values: the subject is folded onto one line, an address with
// them refused.

#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class MailManager {
  public:
    // What the SMTP send reports when it has finished.
    struct SendCompletedEventArgs {
        std::string UserState;  // "DO_Comment【" + PlayerTag + "】"
        bool Cancelled = false;
        std::string Error;  // empty on success
    };
    using SendCompletedCallback = std::function<void(const SendCompletedEventArgs&)>;

    // The mail provider's submission server.
    static constexpr const char* SmtpHost = "smtp.gmail.com";
    static constexpr int SmtpPort = 587;
    static constexpr long SmtpTimeoutMilliseconds = 10000;

    static MailManager& Instance();
    ~MailManager();
    MailManager(const MailManager&) = delete;
    MailManager& operator=(const MailManager&) = delete;

    // "mailto:" + recipients joined with "," + "?subject=" + escaped subject + "&body=" +
    // escaped body.
    static std::string MailtoAddress(const std::vector<std::string>& toEmails,
                                     const std::string& subject, const std::string& body);
    // Opens the mail application with a new mail.
    void SendMailByMailApp(const std::vector<std::string>& toEmails, const std::string& subject,
                           const std::string& body);

    // Sends over SMTP from `fromEmail` (credentials fromEmail/fromEmailPwd); `callback` runs on
    // the worker thread when the send has finished.
    void SendMailTo(const std::string& PlayerTag, const std::string& fromEmail,
                    const std::string& fromEmailPwd, const std::vector<std::string>& toEmails,
                    const std::string& subject, const std::string& body,
                    SendCompletedCallback callback);
    // The same against another server address ("smtp://host:port"), for tests.
    void SendMailTo(const std::string& serverUrl, const std::string& PlayerTag,
                    const std::string& fromEmail, const std::string& fromEmailPwd,
                    const std::vector<std::string>& toEmails, const std::string& subject,
                    const std::string& body, SendCompletedCallback callback);

    // A header value on one line: every control character (CR and LF among them) becomes a
    // blank, so that a value can never start a header of its own.
    static std::string HeaderValue(const std::string& value);
    // The libcurl in use can add DSN parameters to a recipient; RecipientParameters() is
    // " NOTIFY=FAILURE" then, and empty otherwise (the failure still reaches the callback).
    static bool CanAskForDeliveryNotification();
    static std::string RecipientParameters();
    // A plain mail address: "x@y", without blanks, brackets, commas or control characters.
    static bool IsAddress(const std::string& address);
    // An smtp:// address on this machine (127.0.0.0/8, localhost, [::1]).
    static bool IsLoopbackServer(const std::string& serverUrl);

    // Waits for every SMTP send started so far.
    void WaitForSends();

  private:
    MailManager() = default;

    std::mutex lock_;
    std::vector<std::jthread> sends_;
};
