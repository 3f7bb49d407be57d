#pragma once
// Every call the level controller makes into parts of the game that other screens and
// services own, in one replaceable table: the interstitial rule, the result page, the rating
// dialog, the level-configuration gate and the localised hint text. The defaults are wired in
// app/launch/ServiceWiring.cpp; tests install recorders.

#include <functional>
#include <string>
#include <utility>

namespace engine {
class Text;
}

struct PuzzleServices {
    std::function<void(const std::string& category)> showInsertAd;  // ConfigManager.ShowInsertAd
    std::function<void()> showResultView;                           // PageMgr.ShowPage<ResultView>
    std::function<void()> goToComment;                              // CommentManager.GoToComment
    std::function<void()> checkIsNeedUpdateLevelConfig;  // LoadingMgr.CheckIsNeedUpdateLevelConfig
    // The translation of a text id shown in the label / the label hidden.
    std::function<void(engine::Text* label, const std::string& textId)> showHintText;
    std::function<void(engine::Text* label)> hideHintText;

    // The table of this build.
    static PuzzleServices Defaults();

    // The table in use: the defaults until Install replaces it.
    static PuzzleServices& Current() {
        static PuzzleServices current = Defaults();
        return current;
    }
    static void Install(PuzzleServices services) { Current() = std::move(services); }
};
