#pragma once
// The phone's share sheet as the game sees it: a request with a text, a link and files, opened
// with an outcome callback that receives the result and the name of the app the player picked.
// Every opened request goes to the share sheet of sdk/share/ (on the desktop: a line of the
// outbox file "<data>/outbox/share.jsonl") and is answered by the responder, which by default
// reports an unknown outcome (nothing was shared). Tests and device profiles
// replace the responder. Main thread only.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class NativeShare {
  public:
    enum class ShareResult { Unknown = 0, Shared = 1, NotShared = 2 };
    using ShareResultCallback = std::function<void(ShareResult result, const std::string& app)>;
    using Responder = std::function<void(const NativeShare& request, ShareResultCallback done)>;

    // "Unknown", "Shared", "NotShared".
    static std::string ResultName(ShareResult result);

    NativeShare& SetText(std::string text);
    NativeShare& SetUrl(std::string url);
    NativeShare& AddFile(std::string path);
    NativeShare& SetCallback(ShareResultCallback callback);
    // Records the request and asks the responder for its outcome.
    void Share();

    const std::string& text() const { return text_; }
    const std::string& url() const { return url_; }
    const std::vector<std::string>& files() const { return files_; }

    static void SetResponder(Responder responder);
    // "<persistent data>/outbox/share.jsonl" unless set.
    static std::filesystem::path OutboxPath();
    static void SetOutboxPath(std::optional<std::filesystem::path> path);

  private:
    std::string text_;
    std::string url_;
    std::vector<std::string> files_;
    ShareResultCallback callback_;
};
