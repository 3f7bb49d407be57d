/*
 * Forwards the puzzle's requests to the advertising, page, rating, level-configuration and
 * localisation code, which keeps those dependencies out of the level logic. The two hint functions
 * accept a null label and do nothing with it.
 */
#include "puzzle/PuzzleServices.h"

#include "app/launch/LoadingMgr.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "sdk/localization/LocalizationManager.h"
#include "services/remoteconfig/ConfigManager.h"
#include "storage/PlayerGlobalData.h"
#include "ui/framework/PageMgr.h"
#include "ui/pages/CommentManager.h"
#include "ui/pages/ResultView.h"

void PuzzleServices::ShowInsertAd(const std::string& category) {
    ConfigManager::ShowInsertAd(category);
}

void PuzzleServices::ShowResultView() {
    PageMgr::ShowPage<ResultView>();
}

void PuzzleServices::GoToComment() {
    // Without a comment manager the request is dropped silently.
    if (CommentManager* comments = CommentManager::Instance())
        comments->GoToComment();
}

void PuzzleServices::CheckIsNeedUpdateLevelConfig() {
    LoadingMgr::CheckIsNeedUpdateLevelConfig();
}

void PuzzleServices::ShowHintText(engine::Text* label, const std::string& textId) {
    if (label == nullptr)
        return;
    // The text is set before the object is activated, so the label does not appear with its former
    // wording.
    label->SetText(localization::LocalizationManager::Instance().GetTranslation(textId));
    label->gameObject()->SetActive(true);
}

void PuzzleServices::HideHintText(engine::Text* label) {
    if (label == nullptr)
        return;
    label->gameObject()->SetActive(false);
}
