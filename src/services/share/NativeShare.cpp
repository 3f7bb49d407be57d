/*
 * Collects a share request through chained setters, opens it in the share sheet and passes the
 * outcome to the callback. The outcome comes from one process-wide responder, or is Unknown with
 * an empty app name when none is set.
 */
#include "services/share/NativeShare.h"

#include <utility>

#include "sdk/share/ShareSheet.h"

namespace {

// A function-local static is built on first use, so a responder can be set even during static
// initialisation.
NativeShare::Responder& CurrentResponder() {
    static NativeShare::Responder responder;
    return responder;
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
    share::ShareSheet::Open(text_, url_, files_);
    // An unset callback is replaced by one that does nothing, so a responder can call it without a
    // check.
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
    return share::ShareSheet::OutboxPath();
}

void NativeShare::SetOutboxPath(std::optional<std::filesystem::path> path) {
    share::ShareSheet::SetOutboxPath(std::move(path));
}
