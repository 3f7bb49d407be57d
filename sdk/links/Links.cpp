/*
 * Checks an address against its kind, then either hands it to the system or writes it to the
 * outbox. The mail, store and web entry points meet in Open, which asks IsAllowed first and then
 * Recording, so a refused address goes no further. Record adds the parts of a mail address, as
 * split by ParseMailto, to the line it writes. RecordingHandler is a second way in that goes
 * straight to Record and uses IsAllowed only to choose the kind.
 */
#include "sdk/links/Links.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Platform.h"
#include "engine/platform/Application.h"
#include "engine/platform/Debug.h"
#include "sdk/outbox/Outbox.h"

namespace links {

namespace {

constexpr const char* kTag = "[Links] ";

// The -1 for a character that is no hex digit is what tells PercentDecode to leave the "%" alone.
int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// "%20" -> " "; a "%" not followed by two hex digits stays as it is.
std::string PercentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Both digits must lie inside the text: in "%20" i + 2 is 2 and the size 3, so it decodes,
        // while a final "%2" is copied as it stands. Decoded output is not scanned again, so
        // "%2520" becomes "%20".
        if (text[i] == '%' && i + 2 < text.size()) {
            const int hi = HexValue(text[i + 1]);
            const int lo = HexValue(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out.push_back(static_cast<char>(hi * 16 + lo));
                i += 2;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    return out;
}

// Only the text is lowered, and only in A-Z, so the prefix must be given in lower case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char a = text[i];
        if (a >= 'A' && a <= 'Z') {
            a = static_cast<char>(a - 'A' + 'a');
        }
        if (a != prefix[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::string_view LinkKindName(LinkKind kind) {
    switch (kind) {
        case LinkKind::Mail:
            return "mail";
        case LinkKind::Store:
            return "store";
        case LinkKind::Web:
            return "web";
    }
    return "web";
}

std::optional<MailAddress> ParseMailto(std::string_view url) {
    if (!StartsWithNoCase(url, "mailto:")) {
        return std::nullopt;
    }
    std::string_view rest = url.substr(7);
    MailAddress mail;
    const std::size_t q = rest.find('?');
    const std::string_view recipients = rest.substr(0, q);
    std::size_t start = 0;
    // The bound includes the size itself: after a trailing comma start equals the size, substr
    // yields an empty piece, and that is skipped like the one between two commas.
    while (start <= recipients.size()) {
        const std::size_t comma = recipients.find(',', start);
        const std::string_view one = recipients.substr(
            start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        if (!one.empty()) {
            mail.to.push_back(PercentDecode(one));
        }
        if (comma == std::string_view::npos) {
            break;
        }
        start = comma + 1;
    }
    if (q == std::string_view::npos) {
        return mail;
    }
    std::string_view query = rest.substr(q + 1);
    while (!query.empty()) {
        const std::size_t amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        // Without "=", eq is npos, so the whole pair becomes the key and the value is empty.
        const std::size_t eq = pair.find('=');
        const std::string_view key = pair.substr(0, eq);
        const std::string value =
            eq == std::string_view::npos ? std::string() : PercentDecode(pair.substr(eq + 1));
        // Keys are compared undecoded and with case. A repeated key overwrites the earlier value,
        // and other keys are dropped here, though the recorded "url" still holds them.
        if (key == "subject") {
            mail.subject = value;
        } else if (key == "body") {
            mail.body = value;
        }
        if (amp == std::string_view::npos) {
            break;
        }
        query = query.substr(amp + 1);
    }
    return mail;
}

Links& Links::Instance() {
    static Links instance;
    return instance;
}

std::string Links::StorePageUrl(std::string_view identifier) {
    return std::string(StorePagePrefix) + std::string(identifier);
}

bool Links::IsAllowed(LinkKind kind, std::string_view url) {
    if (url.empty()) {
        return false;
    }
    for (const char c : url) {
        // Without the cast, bytes of UTF-8 text above 0x7F would be negative where char is signed,
        // and would be refused as control characters.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) {
            return false;
        }
    }
    switch (kind) {
        case LinkKind::Mail:
            return StartsWithNoCase(url, "mailto:");
        case LinkKind::Store:
            return StartsWithNoCase(url, "market://") &&
                   url.size() > std::string_view("market://").size();
        case LinkKind::Web:
            return (StartsWithNoCase(url, "https://") && url.size() > 8) ||
                   (StartsWithNoCase(url, "http://") && url.size() > 7);
    }
    return false;
}

bool Links::OpenMailApp(const std::string& mailtoUrl) {
    return Open(LinkKind::Mail, mailtoUrl);
}

bool Links::OpenStorePage(std::string_view identifier) {
    if (identifier.empty()) {
        engine::Debug::LogWarning(std::string(kTag) +
                                  "no application identifier for the store page");
        return false;
    }
    return Open(LinkKind::Store, StorePageUrl(identifier));
}

bool Links::OpenWebPage(const std::string& url) {
    return Open(LinkKind::Web, url);
}

// A set mode decides by itself. Auto looks at the current engine on each call, so the answer can
// change as an engine starts or ends.
bool Links::Recording() const {
    switch (m_mode) {
        case Mode::Record:
            return true;
        case Mode::Open:
            return false;
        case Mode::Auto:
            break;
    }
    const engine::Engine* engine = engine::Engine::Current();
    return engine == nullptr || engine->platform().Headless();
}

bool Links::Open(LinkKind kind, const std::string& url) {
    if (!IsAllowed(kind, url)) {
        engine::Debug::LogWarning(std::string(kTag) + "refused to open a " +
                                  std::string(LinkKindName(kind)) + " address: \"" + url + "\"");
        return false;
    }
    if (Recording()) {
        return Record(kind, url);
    }
    engine::Application::OpenURL(url);
    // True means that the address was handed over; OpenURL's outcome is not looked at.
    return true;
}

std::filesystem::path Links::OutboxPath() const {
    return m_outboxPath ? *m_outboxPath : outbox::DefaultPath("links");
}

void Links::SetOutboxPath(std::optional<std::filesystem::path> path) {
    m_outboxPath = std::move(path);
}

// Returns what the outbox append reports, which Open passes on to its caller. The url is kept
// whole next to its decoded parts.
bool Links::Record(LinkKind kind, const std::string& url) const {
    nlohmann::json line = {
        {"service", "links"}, {"kind", std::string(LinkKindName(kind))}, {"url", url}};
    if (kind == LinkKind::Mail) {
        if (std::optional<MailAddress> mail = ParseMailto(url)) {
            line["to"] = mail->to;
            line["subject"] = mail->subject;
            line["body"] = mail->body;
        }
    }
    return outbox::Append(OutboxPath(), std::move(line));
}

// The handler ignores the mode and refuses nothing: an address that is neither mail nor store is
// recorded as web, whatever its scheme. It captures this, which is the single static instance, so
// it must not be called after that instance is destroyed at exit.
std::function<void(const std::string&)> Links::RecordingHandler() {
    return [this](const std::string& url) {
        LinkKind kind = LinkKind::Web;
        if (IsAllowed(LinkKind::Mail, url)) {
            kind = LinkKind::Mail;
        } else if (IsAllowed(LinkKind::Store, url)) {
            kind = LinkKind::Store;
        }
        Record(kind, url);
    };
}

}  // namespace links
