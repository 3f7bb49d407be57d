/*
 * Ties component types to their template names and passes bus events on to the page manager,
 * rating prompt, sound, vibration and tips. The small functions in the unnamed namespace are the
 * listeners; each hands its event to one owner, so the code that triggers an event needs no
 * knowledge of the pages. RegisterPageComponents does both jobs, the types first and then the
 * listeners.
 */
#include "ui/pages/PageComponents.h"

#include <mutex>
#include <string>

#include "app/sound/SoundMgr.h"
#include "app/sound/VibrationController.h"
#include "core/EventEnum.h"
#include "core/EventManager.h"
#include "engine/resources/ComponentRegistry.h"
#include "ui/framework/PageMgr.h"
#include "ui/pages/CommentManager.h"
#include "ui/pages/EscapeKey.h"
#include "ui/pages/ResultView.h"
#include "ui/pages/StarItem.h"
#include "ui/pages/TipMgr.h"
#include "widgets/ImgToggle.h"

namespace {

void ShowResultView() {
    PageMgr::ShowPage<ResultView>();
}
void GoToComment() {
    // Without a CommentManager instance the request is dropped.
    if (CommentManager* comments = CommentManager::Instance())
        comments->GoToComment();
}
void ResetPagesLanguage() {
    PageMgr::ResetLanguage();
}
void SetEffectVolume(float volume) {
    SoundMgr::GetInstance().SetVoice(volume);
}
// No background music plays in this game, so the music volume goes to no particular clip.
void SetMusicVolume(float volume) {
    SoundMgr::GetInstance().SetBgVoice(volume, AudioType::None);
}
void ShowTips(const std::string& content) {
    TipMgr::GetInstance().ShowTips(content);
}
void VibrateMediumImpact() {
    VibrationController::Instance().Vibration(haptics::HapticTypes::MediumImpact);
}

}  // namespace

void RegisterPageComponents() {
    engine::ComponentRegistry::Register<StarItem>("StarItem");
    engine::ComponentRegistry::Register<ImgToggle>("ImgToggle");
    engine::ComponentRegistry::Register<EscapeKey>("EscapeKey");
    ListenForGameEvents();
}

void ListenForGameEvents() {
    static std::once_flag once;
    // The flag lets the listeners be added once per run, even if several threads call. They are
    // plain functions without state, so they need no owner and stay valid for the whole run.
    std::call_once(once, [] {
        EventManager::Add(EventEnum::ShowResultView, &ShowResultView);
        EventManager::Add(EventEnum::GoToComment, &GoToComment);
        EventManager::Add(EventEnum::ResetPagesLanguage, &ResetPagesLanguage);
        EventManager::Add(EventEnum::SetEffectVolume, &SetEffectVolume);
        EventManager::Add(EventEnum::SetMusicVolume, &SetMusicVolume);
        EventManager::Add(EventEnum::VibrateMediumImpact, &VibrateMediumImpact);
        EventManager::Add(EventEnum::ShowTips, &ShowTips);
    });
}
