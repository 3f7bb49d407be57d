#pragma once

// The phone's mail application, the store page and web pages. A phone would hand the address to
// the system; here it goes through the engine's Application::OpenURL (on the desktop the
// system's handler, xdg-open), and in headless runs (and whenever no engine with a window runs)
// every address is appended to the outbox file "<data>/outbox/links.jsonl" instead of being
// opened, one JSON object per line:
//
//   {"service": "links", "kind": "mail", "url": "mailto:a@b.c?subject=Hi&body=...",
//    "to": ["a@b.c"], "subject": "Hi", "body": "...", "timestamp": "...", "frame": 12}
//
// Each kind accepts only its own addresses: "mailto:" for mail, "market://" for the store page,
// "http://" or "https://" for web pages; an empty address, one of another scheme or one with
// control characters is refused with a warning and neither opened nor recorded. Main thread
// only.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace links {

enum class LinkKind { Mail, Store, Web };

// "mail", "store", "web".
std::string_view LinkKindName(LinkKind kind);

// The parts of a "mailto:" address, percent-decoded.
struct MailAddress {
    std::vector<std::string> to;
    std::string subject;
    std::string body;
};
std::optional<MailAddress> ParseMailto(std::string_view url);

class Links {
  public:
    static constexpr const char* StorePagePrefix = "market://details?id=";

    // Auto: record when no engine runs or its platform is headless, else open.
    enum class Mode { Auto, Record, Open };

    static Links& Instance();

    Links(const Links&) = delete;
    Links& operator=(const Links&) = delete;

    // A prepared "mailto:" address in the mail application.
    bool OpenMailApp(const std::string& mailtoUrl);
    // The store page of an application identifier ("market://details?id=" + identifier).
    bool OpenStorePage(std::string_view identifier);
    static std::string StorePageUrl(std::string_view identifier);
    // A web page in the system browser.
    bool OpenWebPage(const std::string& url);
    // Any of the above by kind. True when the address was opened or recorded.
    bool Open(LinkKind kind, const std::string& url);

    // Whether an address is acceptable for a kind (see the top of this file).
    static bool IsAllowed(LinkKind kind, std::string_view url);

    void SetMode(Mode mode) { m_mode = mode; }
    Mode mode() const { return m_mode; }
    // Whether an address would be recorded rather than opened now.
    bool Recording() const;

    // The outbox file; by default "<persistent data>/outbox/links.jsonl".
    std::filesystem::path OutboxPath() const;
    void SetOutboxPath(std::optional<std::filesystem::path> path);

    // A handler for Application::SetOpenURLHandler that records every address (as a web page
    // unless its scheme says otherwise), for headless runs that open addresses directly.
    std::function<void(const std::string&)> RecordingHandler();

  private:
    Links() = default;
    bool Record(LinkKind kind, const std::string& url) const;

    Mode m_mode = Mode::Auto;
    std::optional<std::filesystem::path> m_outboxPath;
};

}  // namespace links
