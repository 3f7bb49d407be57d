/*
 * Adds console rows for the app version and three backend identifiers, then lets the ad service
 * add its own tasks. The rows receive functions instead of finished strings, and each copy button
 * looks its value up again when pressed rather than reusing the label's text.
 */
#include "diagnostics/cheat/CheatHandler.h"

#include "diagnostics/cheat/CheatController.h"
#include "engine/platform/Application.h"
#include "engine/platform/Clipboard.h"
#include "engine/platform/PlayerPrefs.h"
#include "services/ZorviSettings.h"
#include "services/ad/ADService.h"

namespace {

std::string BackendUid() {
    return engine::PlayerPrefs::GetString("OVRA_UID");
}

std::string BackendDeviceId() {
    return engine::SystemInfo::deviceUniqueIdentifier();
}

// Gives an empty string when there is no settings instance, so the row and its copy button get
// empty text instead of following a null pointer.
std::string BackendAppId() {
    const ZorviFramework::ZorviSettings* settings = ZorviFramework::ZorviSettings::Instance();
    return settings != nullptr ? settings->OvraSetting.AppId() : std::string();
}

}  // namespace

void MainCategory_GameInfo::InitCategory(CheatController& manager) {
    const std::string category = Category();
    manager.AddMainTask(category, "版本").AppendLabel([] {
        return engine::Application::version();
    });
    manager.AddMainTask(category, "OVRA_UID").AppendLabel([] { return BackendUid(); });
    manager.AddMainTask(category, "DeviceID")
        .AppendLabel([] { return BackendDeviceId(); })
        .AppendButton("复制", [](CheatTask&) { engine::Clipboard::SetText(BackendDeviceId()); });
    manager.AddMainTask(category, "AppID")
        .AppendLabel([] { return BackendAppId(); })
        .AppendButton("复制", [](CheatTask&) { engine::Clipboard::SetText(BackendAppId()); });
}

void CheatHandler::Init(CheatController& manager) {
    MainCategory_GameInfo().InitCategory(manager);
    ZorviFramework::AD::ADService::CheatInit(manager);
}
