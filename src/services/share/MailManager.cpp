/*
 * Sends mail in two ways: as a "mailto:" address handed to the phone, or over SMTP with libcurl.
 * An SMTP request is checked first, then gets a worker thread of its own, which builds the message
 * text, runs the blocking transfer and hands the outcome to the callback. The threads are kept in
 * one list under a mutex; waiting for them empties that list and joins them, and the destructor
 * does the same. The address and header checks run before any value reaches an SMTP command or a
 * header line.
 */
#include "services/share/MailManager.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <sstream>

#include "core/ExtendTool.h"
#include "sdk/links/Links.h"

namespace {

// The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative there, count
// as below 0x20 and be taken for a control character.
bool IsControl(char ch) {
    const auto c = static_cast<unsigned char>(ch);
    return c < 0x20 || c == 0x7F;
}

// The message as SMTP carries it: headers, a blank line, the body with CRLF line ends.
std::string MessageText(const std::string& from, const std::vector<std::string>& to,
                        const std::string& subject, const std::string& body) {
    std::ostringstream out;
    out << "From: <" << from << ">\r\n";
    out << "To: ";
    for (size_t i = 0; i < to.size(); ++i) {
        out << (i ? ", " : "") << "<" << to[i] << ">";
    }
    out << "\r\nSubject: " << MailManager::HeaderValue(subject) << "\r\n";
    out << "MIME-Version: 1.0\r\nContent-Type: text/plain; charset=utf-8\r\n\r\n";
    // A CR is dropped and an LF written as CRLF, so "a\nb" and "a\r\nb" both go out as "a\r\nb". A
    // lone CR disappears.
    for (char c : body) {
        if (c == '\n') {
            out << "\r\n";
        } else if (c != '\r') {
            out << c;
        }
    }
    out << "\r\n";
    return out.str();
}

// Read position over the finished message. libcurl takes the text in pieces, so the offset has to
// survive from one ReadUpload call to the next.
struct Upload {
    std::string data;
    size_t offset = 0;
};

size_t ReadUpload(char* buffer, size_t size, size_t count, void* user) {
    auto* upload = static_cast<Upload*>(user);
    const size_t room = size * count;
    const size_t left = upload->data.size() - upload->offset;
    // Copies whatever is smaller, the free room or the unsent rest. With 100 bytes left and room
    // for 64, the calls return 64, then 36, then 0, and that 0 tells libcurl the upload has ended.
    const size_t n = left < room ? left : room;
    std::memcpy(buffer, upload->data.data() + upload->offset, n);
    upload->offset += n;
    return n;
}

MailManager::SendCompletedEventArgs SendOverSmtp(
    const std::string& serverUrl, const std::string& fromEmail, const std::string& fromEmailPwd,
    const std::vector<std::string>& toEmails, const std::string& subject, const std::string& body) {
    MailManager::SendCompletedEventArgs result;
    std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) {
        result.Error = "curl_easy_init failed";
        return result;
    }
    // libcurl gets only a pointer to this object, so it must stay alive until curl_easy_perform
    // returns.
    Upload upload{MessageText(fromEmail, toEmails, subject, body)};
    curl_slist* recipients = nullptr;
    for (const std::string& to : toEmails) {
        // A delivery status notification comes back when the mail cannot be delivered.
        recipients = curl_slist_append(
            recipients, ("<" + to + ">" + MailManager::RecipientParameters()).c_str());
    }
    const std::string from = "<" + fromEmail + ">";
    curl_easy_setopt(curl.get(), CURLOPT_URL, serverUrl.c_str());
    // TLS is required, except towards a server on this machine (a local relay, tests).
    curl_easy_setopt(curl.get(), CURLOPT_USE_SSL,
                     static_cast<long>(MailManager::IsLoopbackServer(serverUrl) ? CURLUSESSL_TRY
                                                                                : CURLUSESSL_ALL));
    curl_easy_setopt(curl.get(), CURLOPT_USERNAME, fromEmail.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_PASSWORD, fromEmailPwd.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_MAIL_FROM, from.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_MAIL_RCPT, recipients);
    curl_easy_setopt(curl.get(), CURLOPT_READFUNCTION, ReadUpload);
    curl_easy_setopt(curl.get(), CURLOPT_READDATA, &upload);
    curl_easy_setopt(curl.get(), CURLOPT_UPLOAD, 1L);
    // Limits the whole transfer, connecting included, to 10000 ms, which also bounds how long a
    // join on this thread waits for the transfer.
    curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT_MS, MailManager::SmtpTimeoutMilliseconds);
    // Keeps libcurl from using signals for its timeouts, which is required because sends run on
    // several threads.
    curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
    const CURLcode code = curl_easy_perform(curl.get());
    // libcurl does not copy the recipient list, so it can be freed only after the transfer,
    // whether that succeeded or not.
    curl_slist_free_all(recipients);
    if (code != CURLE_OK) {
        result.Error = curl_easy_strerror(code);
    }
    return result;
}

}  // namespace

std::string MailManager::HeaderValue(const std::string& value) {
    std::string out;
    out.reserve(value.size());
    bool blank = false;
    for (char c : value) {
        if (IsControl(c)) {
            // A run of control characters gives one blank, and none at the very start: "Hi\r\nBcc:
            // x" becomes "Hi Bcc: x". Blanks at the end are trimmed below.
            if (!blank && !out.empty())
                out += ' ';
            blank = true;
            continue;
        }
        out += c;
        blank = false;
    }
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

bool MailManager::CanAskForDeliveryNotification() {
    // Older libcurl closes the address after its parameters ("<a@b> NOTIFY=FAILURE>"), a
    // command a strict server refuses; from 8.13.0 on it keeps them after the address.
    const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
    // version_num holds major, minor and patch in one byte each, so 0x080D00 reads as 8, 13, 0.
    return info != nullptr && info->version_num >= 0x080D00;
}

std::string MailManager::RecipientParameters() {
    return CanAskForDeliveryNotification() ? " NOTIFY=FAILURE" : "";
}

bool MailManager::IsAddress(const std::string& address) {
    if (address.empty() || address.size() > 254)
        return false;
    for (char c : address) {
        if (IsControl(c) || c == '<' || c == '>' || c == ',' || c == ' ')
            return false;
    }
    const auto at = address.find('@');
    // Needs at least one character on both sides of the first "@": in "a@" the position is 1 and
    // the size 2, so 1 + 1 < 2 fails.
    return at != std::string::npos && at > 0 && at + 1 < address.size();
}

bool MailManager::IsLoopbackServer(const std::string& serverUrl) {
    const std::string scheme = "smtp://";
    if (serverUrl.rfind(scheme, 0) != 0)
        return false;
    std::string host = serverUrl.substr(scheme.size());
    // "[::1]" is five characters long, so index 5 is whatever follows it. Only the end, a port or
    // a path may come there; "[::1]x" is not accepted.
    if (host.rfind("[::1]", 0) == 0)
        return host.size() == 5 || host[5] == ':' || host[5] == '/';
    host = host.substr(0, host.find_first_of(":/"));
    if (host == "localhost")
        return true;
    if (host.rfind("127.", 0) != 0)
        return false;
    // The prefix alone is not enough: "127.example.com" also starts with "127." but is a name that
    // can resolve to another machine, and it must keep the strict TLS setting.
    return std::all_of(host.begin(), host.end(),
                       [](char c) { return (c >= '0' && c <= '9') || c == '.'; });
}

MailManager& MailManager::Instance() {
    static MailManager instance;
    return instance;
}

MailManager::~MailManager() {
    WaitForSends();
}

std::string MailManager::MailtoAddress(const std::vector<std::string>& toEmails,
                                       const std::string& subject, const std::string& body) {
    std::string recipients;
    for (size_t i = 0; i < toEmails.size(); ++i) {
        if (i > 0)
            recipients += ",";
        recipients += toEmails[i];
    }
    // Only subject and body are escaped. The recipients go in as given, since their "@" and the
    // joining commas must stay readable to the mail application.
    return "mailto:" + recipients + "?subject=" + ExtendTool::EscapeURL(subject) +
           "&body=" + ExtendTool::EscapeURL(body);
}

void MailManager::SendMailByMailApp(const std::vector<std::string>& toEmails,
                                    const std::string& subject, const std::string& body) {
    links::Links::Instance().OpenMailApp(MailtoAddress(toEmails, subject, body));
}

void MailManager::SendMailTo(const std::string& PlayerTag, const std::string& fromEmail,
                             const std::string& fromEmailPwd,
                             const std::vector<std::string>& toEmails, const std::string& subject,
                             const std::string& body, SendCompletedCallback callback) {
    SendMailTo("smtp://" + std::string(SmtpHost) + ":" + std::to_string(SmtpPort), PlayerTag,
               fromEmail, fromEmailPwd, toEmails, subject, body, std::move(callback));
}

void MailManager::SendMailTo(const std::string& serverUrl, const std::string& PlayerTag,
                             const std::string& fromEmail, const std::string& fromEmailPwd,
                             const std::vector<std::string>& toEmails, const std::string& subject,
                             const std::string& body, SendCompletedCallback callback) {
    const std::string userState = "DO_Comment【" + PlayerTag + "】";
    // An address that could end a command or a header line (CR, LF, brackets) is refused:
    // nothing is sent, and the callback hears why.
    std::string refused;
    if (!IsAddress(fromEmail))
        refused = "the sender address is not an address";
    for (const std::string& to : toEmails) {
        // Once a reason is set it stays, so the callback hears the first problem found, with the
        // sender checked before the recipients.
        if (refused.empty() && !IsAddress(to))
            refused = "a recipient address is not an address";
    }
    if (refused.empty() && toEmails.empty())
        refused = "no recipient";
    std::lock_guard guard(lock_);
    if (!refused.empty()) {
        // A refusal is reported from a worker thread too, so callers get their callback on the
        // same kind of thread as after a real send. The captures are copies because the caller's
        // strings may be gone by the time the thread runs.
        sends_.emplace_back([=, callback = std::move(callback)] {
            SendCompletedEventArgs result;
            result.UserState = userState;
            result.Error = refused;
            if (callback)
                callback(result);
        });
        return;
    }
    sends_.emplace_back([=, callback = std::move(callback)] {
        SendCompletedEventArgs result =
            SendOverSmtp(serverUrl, fromEmail, fromEmailPwd, toEmails, subject, body);
        // SendOverSmtp leaves UserState empty, so it is filled in here before the callback sees
        // the result.
        result.UserState = userState;
        if (callback)
            callback(result);
    });
}

void MailManager::WaitForSends() {
    std::vector<std::jthread> running;
    {
        std::lock_guard guard(lock_);
        // The list is taken out under the lock but joined after its release. A callback may itself
        // call SendMailTo, which needs the lock; joining while holding it would deadlock. A send
        // started that way lands in the fresh list and is not waited for by this call. Do not call
        // this from a send's callback, as the thread would then join itself.
        running.swap(sends_);
    }
    running.clear();  // joins
}
