#pragma once
// Recommending the game: the native share sheet with the localised share text ("70023") and the
// game's short link, the outcome reported to analytics; and the deep links the cloud service
// receives, which are only written to the console.
//
//   Share::Instance()->MoreShare();

#include <memory>
#include <string>

#include "core/Singleton.h"
#include "services/share/NativeShare.h"

namespace engine {
class Texture2D;
}

class Share : public Singleton<Share> {
  public:
    // The maker's web site (no reader in the game) and the game's short deep link.
    std::string BaseUrl = "https://tintora.example";
    std::string sharApp = "https://tintora.page.link/asa";

    static constexpr const char* ShareImageName = "shared_img.png";

    // The recommendation text and link, with an outcome callback that reports to analytics.
    void MoreShare();
    // Opens the share sheet with `text`, `url`, an optional picture (written to
    // "shared_img.png" in the temporary cache folder and attached) and an optional callback.
    void MoreShare(const std::string& text, const std::string& url,
                   std::shared_ptr<engine::Texture2D> texture2D,
                   NativeShare::ShareResultCallback callBack);
    // The cloud service's deep-link event: the received address, or empty when none came. The
    // address is logged as received, except that control characters are shown as \xNN and a
    // link longer than cfg_MaxLoggedLinkBytes is cut (each with a warning line): a link
    // from outside must not forge or flood log lines.
    void OnDynamicLink(const std::string& url);
    static constexpr size_t cfg_MaxLoggedLinkBytes = 2048;
    static std::string PrintableLink(const std::string& url);
    // Subscribes OnDynamicLink to the cloud SDK's deep-link event (at launch).
    static void SubscribeDynamicLink();
};
