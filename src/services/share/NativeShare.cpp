#include "services/share/NativeShare.h"

#include <fstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "diagnostics/Debuger.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"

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
    const std::filesystem::path outbox = OutboxPath();
    std::error_code ec;
    std::filesystem::create_directories(outbox.parent_path(), ec);
    std::ofstream out(outbox, std::ios::app);
    if (out) {
        nlohmann::json line = {{"service", "share"},
                               {"text", text_},
                               {"url", url_},
                               {"files", files_},
                               {"frame", engine::Time::frameCount()}};
        out << line.dump() << '\n';
    } else {
        Debuger::LogError("【Share】", "cannot write the share outbox " + outbox.string());
    }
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
    return std::filesystem::path(engine::Application::persistentDataPath()) / "outbox" /
           "share.jsonl";
}

void NativeShare::SetOutboxPath(std::optional<std::filesystem::path> path) {
    OutboxOverride() = std::move(path);
}
