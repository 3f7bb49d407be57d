/*
 * Opens the share sheet with a text, a link and an optional picture, and logs incoming deep links.
 * The picture travels as a PNG file in the temporary cache, written before the request is opened.
 * The short form of MoreShare supplies translated text and the app link, and reports the outcome
 * to analytics through its callback. Deep links take a separate path: the subscription forwards
 * them to the current instance, which writes them to the log in an escaped and shortened form.
 */
#include "services/share/Share.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "core/ExtendTool.h"
#include "diagnostics/Debuger.h"
#include "engine/platform/Application.h"
#include "engine/platform/Debug.h"
#include "engine/resources/Texture2D.h"
#include "sdk/cloud/DynamicLinks.h"
#include "services/analytics/Analytics.h"

namespace {

using ZorviFramework::Analytics;

// Writes the picture as PNG; throws when it cannot.
void WritePng(const engine::Texture2D& texture, const std::filesystem::path& file) {
    // The surface borrows the texture's pixels instead of copying them, so the texture must
    // outlive it, and freeing the surface leaves them alone. RGBA32 means the bytes lie in the
    // order R, G, B, A on any byte order.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint8_t*>(texture.data()), texture.width(), texture.height(), 32,
        texture.pitch(), SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) {
        throw std::runtime_error(SDL_GetError());
    }
    const int status = IMG_SavePNG(surface, file.string().c_str());
    // Freed before the status check so that the throw below does not leak the surface.
    SDL_FreeSurface(surface);
    if (status != 0) {
        throw std::runtime_error(IMG_GetError());
    }
}

}  // namespace

void Share::MoreShare() {
    try {
        const std::string text = ExtendTool::Translate("70023");
        MoreShare(text, sharApp, nullptr, [](NativeShare::ShareResult result, const std::string&) {
            // Unknown counts as a failure here just like NotShared, so with no responder set the
            // analytics record a failed share.
            if (result == NativeShare::ShareResult::Shared) {
                Debuger::LogError("Share Successed !!!");
                Analytics::OnShareSuccessed();
            } else {
                Debuger::LogError("Share Failed !!!");
                Analytics::OnShareFailed("ShareResult is not Shared");
            }
        });
    } catch (const std::exception& e) {
        engine::Debug::LogError(std::string("Share Exception:") + e.what());
        Analytics::OnShareFailed(e.what());
    }
}

void Share::MoreShare(const std::string& text, const std::string& url,
                      std::shared_ptr<engine::Texture2D> texture2D,
                      NativeShare::ShareResultCallback callBack) {
    try {
        NativeShare request;
        request.SetUrl(url).SetText(text);
        if (texture2D) {
            const std::filesystem::path file =
                std::filesystem::path(engine::Application::temporaryCachePath()) / ShareImageName;
            std::error_code ec;
            std::filesystem::create_directories(file.parent_path(), ec);
            // Removes the picture of an earlier share. Errors of these two calls are ignored on
            // purpose of the check that follows: if the folder cannot be used, WritePng throws and
            // the request is not opened.
            std::filesystem::remove(file, ec);
            WritePng(*texture2D, file);
            request.AddFile(file.string());
            // Gives up this function's reference once the pixels are on disk; the texture lives on
            // if the caller still holds one.
            texture2D.reset();
        }
        if (!callBack) {
            callBack = [](NativeShare::ShareResult result, const std::string& app) {
                engine::Debug::Log("Share result: " + NativeShare::ResultName(result) +
                                   ", selected app: " + app);
            };
        }
        request.SetCallback(std::move(callBack)).Share();
    } catch (const std::exception& e) {
        engine::Debug::LogError(std::string("Share Exception：") + e.what());
    }
}

std::string Share::PrintableLink(const std::string& url) {
    static const char* kHex = "0123456789ABCDEF";
    std::string out;
    // The limit counts bytes of the link, not of the output. An escaped byte takes four
    // characters, so the result can be longer than the limit.
    const size_t shown = std::min(url.size(), cfg_MaxLoggedLinkBytes);
    out.reserve(shown);
    for (size_t i = 0; i < shown; ++i) {
        const auto c = static_cast<unsigned char>(url[i]);
        if (c < 0x20 || c == 0x7F) {
            out += "\\x";
            // The high half of the byte comes first: a line feed, 0x0A, gives digits 0 and A and
            // is shown as "\x0A".
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        } else {
            out += static_cast<char>(c);
        }
    }
    if (url.size() > shown) {
        out += "... (" + std::to_string(url.size()) + " bytes)";
    }
    return out;
}

void Share::OnDynamicLink(const std::string& url) {
    if (url.empty())
        return;
    // Looks at the whole link, so a control character beyond the part shown in the log still
    // raises the warning.
    const bool control = std::any_of(url.begin(), url.end(), [](char ch) {
        const auto c = static_cast<unsigned char>(ch);
        return c < 0x20 || c == 0x7F;
    });
    if (control) {
        engine::Debug::LogWarning("[Share] a deep link with control characters (shown escaped)");
    }
    if (url.size() > cfg_MaxLoggedLinkBytes) {
        engine::Debug::LogWarning("[Share] a deep link of " + std::to_string(url.size()) +
                                  " bytes (shown cut)");
    }
    engine::Debug::Log("Receive DynamicLink Message: " + PrintableLink(url));
}

void Share::SubscribeDynamicLink() {
    cloud::DynamicLinks::Instance().Subscribe([](const std::string& url) {
        // The instance is looked up at delivery and not captured, so the subscription holds no
        // pointer that could go stale. With no instance the link is dropped.
        if (Share* share = Share::Instance())
            share->OnDynamicLink(url);
    });
}
