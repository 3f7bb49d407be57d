#include "services/share/Share.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "core/ExtendTool.h"
#include "diagnostics/Debuger.h"
#include "diagnostics/StandInLog.h"
#include "engine/backend/Texture2D.h"
#include "engine/platform/Application.h"
#include "engine/platform/Debug.h"
#include "services/analytics/Analytics.h"

namespace {

using ZorviFramework::Analytics;

// Writes the picture as PNG; throws when it cannot.
void WritePng(const engine::Texture2D& texture, const std::filesystem::path& file) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint8_t*>(texture.data()), texture.width(), texture.height(), 32,
        texture.pitch(), SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) {
        throw std::runtime_error(SDL_GetError());
    }
    const int status = IMG_SavePNG(surface, file.string().c_str());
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
            std::filesystem::remove(file, ec);
            WritePng(*texture2D, file);
            request.AddFile(file.string());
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

void Share::OnDynamicLink(const std::string& url) {
    if (url.empty())
        return;
    engine::Debug::Log("Receive DynamicLink Message: " + url);
}

// STANDIN: logs once that the deep-link event is not available until the cloud SDK stand-in
// offers it.
void Share::SubscribeDynamicLink() {
    StandInLog::NotAvailable("Share.OnDynamicLink");
}
