#pragma once
// The level controller's calls into parts of the game that other screens and services own:
// the interstitial rule, the result page, the rating dialog, the level-configuration gate and
// the localised hint text, gathered in one place. The interstitial rule goes to the remote
// configuration's catalogue as soon as it offers ShowInsertAd, and is applied here with the
// advertising service until then.

#include <string>

namespace engine {
class Text;
}

class PuzzleServices {
  public:
    PuzzleServices() = delete;

    // ConfigManager::ShowInsertAd(category).
    static void ShowInsertAd(const std::string& category);
    // PageMgr::ShowPage<ResultView>().
    static void ShowResultView();
    // CommentManager::Instance().GoToComment().
    static void GoToComment();
    // LoadingMgr::CheckIsNeedUpdateLevelConfig().
    static void CheckIsNeedUpdateLevelConfig();
    // The translation of a text id shown in the label / the label hidden.
    static void ShowHintText(engine::Text* label, const std::string& textId);
    static void HideHintText(engine::Text* label);
};
