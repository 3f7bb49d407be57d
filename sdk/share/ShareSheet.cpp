/*
 * Records share requests as outbox lines instead of showing anything. Open asks OutboxPath for the
 * target on each call, so a path given to SetOutboxPath applies from the next request on.
 */
#include "sdk/share/ShareSheet.h"

#include <nlohmann/json.hpp>
#include <utility>

#include "sdk/outbox/Outbox.h"

namespace share {

namespace {

std::optional<std::filesystem::path>& OutboxOverride() {
    static std::optional<std::filesystem::path> path;
    return path;
}

}  // namespace

bool ShareSheet::Open(const std::string& text, const std::string& url,
                      const std::vector<std::string>& files) {
    return outbox::Append(OutboxPath(),
                          {{"service", "share"}, {"text", text}, {"url", url}, {"files", files}});
}

std::filesystem::path ShareSheet::OutboxPath() {
    if (OutboxOverride())
        return *OutboxOverride();
    return outbox::DefaultPath("share");
}

// Passing nullopt removes the override and brings the default path back.
void ShareSheet::SetOutboxPath(std::optional<std::filesystem::path> path) {
    OutboxOverride() = std::move(path);
}

}  // namespace share
