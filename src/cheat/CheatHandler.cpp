/*
 * Registers the tasks the console starts with. The "Info" labels are given callbacks rather than
 * values, so the version and ids are read each time a label is filled, and a copy button reads its
 * id again at the press instead of copying the label's text.
 */
#include "cheat/CheatHandler.h"

#include "cheat/CheatController.h"
#include "engine/platform/Application.h"
#include "engine/platform/Clipboard.h"
#include "services/ad/ADService.h"
#include "services/backend/OvraConfig.h"

namespace {

using ZorviFramework::Ovra::OvraConfig;

std::string BackendUid() {
    return OvraConfig::OVRA_UID();
}

std::string BackendDeviceId() {
    return OvraConfig::Process().OVRA_DEVICE_ID;
}

std::string BackendAppId() {
    return OvraConfig::OVRA_X_APP_ID();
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

// The "Info" tasks go first because categories are listed in the order they were added; swapping
// the calls could change which category a window lists first.
void CheatHandler::Init(CheatController& manager) {
    MainCategory_GameInfo().InitCategory(manager);
    ZorviFramework::AD::ADService::CheatInit(manager);
}
