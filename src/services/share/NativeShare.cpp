#include "services/share/NativeShare.h"

#include <nlohmann/json.hpp>

#include "sdk/outbox/Outbox.h"

namespace {

NativeShare::Responder& CurrentResponder() {
    static NativeShare::Responder responder;
    return responder;
}

std::optional<std::filesystem::path>& OutboxOverride() {
    static std::optional<std::filesystem::path> path;
    return path;
}

}  // namespace

std::string NativeShare::ResultName(ShareResult result) {
    switch (result) {
        case ShareResult::Shared:
            return "Shared";
        case ShareResult::NotShared:
            return "NotShared";
        case ShareResult::Unknown:
            break;
    }
    return "Unknown";
}

NativeShare& NativeShare::SetText(std::string text) {
    text_ = std::move(text);
    return *this;
}

NativeShare& NativeShare::SetUrl(std::string url) {
    url_ = std::move(url);
    return *this;
}

NativeShare& NativeShare::AddFile(std::string path) {
    files_.push_back(std::move(path));
    return *this;
}

NativeShare& NativeShare::SetCallback(ShareResultCallback callback) {
    callback_ = std::move(callback);
    return *this;
}

void NativeShare::Share() {
    outbox::Append(OutboxPath(),
                   {{"service", "share"}, {"text", text_}, {"url", url_}, {"files", files_}});
    ShareResultCallback done = callback_ ? callback_ : [](ShareResult, const std::string&) {};
    if (const Responder& responder = CurrentResponder()) {
        responder(*this, done);
    } else {
        done(ShareResult::Unknown, "");
    }
}

void NativeShare::SetResponder(Responder responder) {
    CurrentResponder() = std::move(responder);
}

std::filesystem::path NativeShare::OutboxPath() {
    if (OutboxOverride())
        return *OutboxOverride();
    return outbox::DefaultPath("share");
}

void NativeShare::SetOutboxPath(std::optional<std::filesystem::path> path) {
    OutboxOverride() = std::move(path);
}
