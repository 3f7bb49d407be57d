#pragma once
// The phone's share sheet. There is no share sheet on the desktop: every opened request is
// appended to the outbox file "<data>/outbox/share.jsonl", one JSON object per line:
//
//   {"service": "share", "text": "...", "url": "https://...", "files": ["..."],
//    "timestamp": "...", "frame": 12}
//
// Main thread only.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace share {

class ShareSheet {
  public:
    ShareSheet() = delete;

    // Records the request in the outbox; false (logged) when it cannot be written.
    static bool Open(const std::string& text, const std::string& url,
                     const std::vector<std::string>& files);

    // "<persistent data>/outbox/share.jsonl" unless set.
    static std::filesystem::path OutboxPath();
    static void SetOutboxPath(std::optional<std::filesystem::path> path);
};

}  // namespace share
