// Every page in English, Japanese and Russian: built from its template without an error, every
// caption set and shown whole (nothing cut off by its box), and drawn. With
// TINTORA_SCREENSHOTS set the pictures are kept there for a look.
#include <functional>

#include "PagesWorld.h"
#include "engine/ui/Text.h"
#include "ui/pages/AttView.h"
#include "ui/pages/BackgroundView.h"
#include "ui/pages/GameView.h"
#include "ui/pages/MainView.h"
#include "ui/pages/MaskLoadingView.h"
#include "ui/pages/RateView.h"
#include "ui/pages/ResultView.h"
#include "ui/pages/TipMgr.h"

namespace {

using pagestest::PagesWorld;

// Code points of a UTF-8 text that take a place on a line (not line breaks).
int ShownCodePoints(const std::string& text) {
    int n = 0;
    for (unsigned char c : text) {
        // UTF-8 continuation bytes have the form 10xxxxxx and are passed over, so a character
        // counts once, at its first byte. "Ур" followed by a line break is five bytes and counts
        // as 2. Blanks are counted.
        if ((c & 0xC0) != 0x80 && c != '\n')
            ++n;
    }
    return n;
}

// One picture to take: the name becomes part of the test name and the file name, the function
// brings the pages up and runs the frames they need, and the roots are paths below the interface
// root.
struct Scene {
    const char* name;
    std::function<void(PagesWorld&)> open;
    std::vector<const char*> roots;  // pages whose texts must be whole
};

// The parameter is a pair: an index into Scenes() and a language name.
class Screenshots : public PagesWorld,
                    public ::testing::WithParamInterface<std::tuple<int, const char*>> {
  protected:
    // Every active text below `root` shows all its characters.
    void ExpectTextsWhole(const std::string& root, const std::string& shot) {
        engine::GameObject* page = Find(root);
        // A fatal assertion leaves only this helper, so after a missing page the test still goes
        // on to draw the picture.
        ASSERT_NE(page, nullptr) << root;
        std::vector<engine::Text*> texts;
        page->GetComponentsInChildren<engine::Text>(texts);
        for (engine::Text* text : texts) {
            // An empty or disabled text has no characters to show, so there is nothing to compare.
            if (text->text().empty() || !text->enabled())
                continue;
            const int shown = text->cachedTextGenerator().characterCount();
            // At least, not equal, because the expected count leaves out line breaks: "Level" with
            // a line break after it needs 5 characters shown.
            EXPECT_GE(shown, ShownCodePoints(text->text()))
                << shot << ": \"" << text->text() << "\" is cut off in "
                << text->transform()->GetPath();
        }
    }
};

// The list is built on the first call, which lets ShotName use it while the tests are still being
// registered. Tests pick a scene by its position, so the order here decides which index means
// which scene.
const std::vector<Scene>& Scenes() {
    static const std::vector<Scene> scenes = {
        {"game",
         [](PagesWorld& w) {
             // The backdrop is opened first in each scene; the test later compares a pixel near
             // the screen's corner with the middle.
             PageMgr::ShowPage<BackgroundView>();
             PageMgr::ShowPage<GameView>();
             w.Frames(3);
         },
         {"FixedRoot/GameView"}},
        {"main",
         [](PagesWorld& w) {
             PageMgr::ShowPage<BackgroundView>();
             PageMgr::ShowPage<MainView>();
             w.Frames(3);
         },
         {"FixedRoot/MainView"}},
        {"result",
         [](PagesWorld& w) {
             PageMgr::ShowPage<BackgroundView>();
             PageMgr::ShowPage<GameView>();
             // The result page opens over the game page, but only its own texts are checked here;
             // the "game" scene covers those below.
             PageMgr::ShowPage<ResultView>();
             w.Frames(3);
         },
         {"PopupRoot/ResultView"}},
        {"rate",
         [](PagesWorld& w) {
             PageMgr::ShowPage<BackgroundView>();
             PageMgr::ShowPage<GameView>();
             PageMgr::ShowPage<RateView>();
             w.Frames(3);
         },
         {"MaskRoot/RateView"}},
        {"rate_good",
         [](PagesWorld& w) {
             PageMgr::ShowPage<BackgroundView>();
             PageMgr::ShowPage<GameView>();
             PageMgr::ShowPage<RateView>();
             w.Frames(2);
             // The star is set directly on the page, without a tap, so the page has to exist by
             // now. The half second after it, 30 frames, outlasts the change of height.
             PageMgr::GetPage<RateView>()->SetStar(4);
             w.Seconds(0.5f);
         },
         {"MaskRoot/RateView"}},
        {"rate_nice",
         [](PagesWorld& w) {
             PageMgr::ShowPage<BackgroundView>();
             PageMgr::ShowPage<GameView>();
             PageMgr::ShowPage<RateView>();
             w.Frames(2);
             PageMgr::GetPage<RateView>()->SetStar(5);
             w.Seconds(0.5f);
         },
         {"MaskRoot/RateView"}},
        {"tip",
         [](PagesWorld& w) {
             PageMgr::ShowPage<BackgroundView>();
             PageMgr::ShowPage<GameView>();
             TipMgr::GetInstance().ShowTips(GameView::noAdDesc);
             // 24 frames: late enough to draw the tip after its start and well before it closes,
             // more than a second after being shown.
             w.Seconds(0.4f);
         },
         {"MaskRoot/TipView"}},
        {"att",
         [](PagesWorld& w) {
             PageMgr::ShowPage<BackgroundView>();
             PageMgr::ShowPage<AttView>();
             w.Frames(3);
         },
         {"MaskRoot/AttView"}},
        {"loading",
         [](PagesWorld& w) {
             PageMgr::ShowPage<BackgroundView>();
             PageMgr::ShowPage<MaskLoadingView>();
             w.Frames(3);
         },
         {"MaskRoot/MaskLoadingView"}},
    };
    return scenes;
}

TEST_P(Screenshots, PageIsBuiltCaptionedWholeAndDrawn) {
    const Scene& scene = Scenes()[static_cast<size_t>(std::get<0>(GetParam()))];
    const std::string language = std::get<1>(GetParam());
    // The language is set before the scene opens its pages, so their captions are filled in that
    // language. The optional is read unchecked: each name in the instantiation below must be one
    // LanguageTypeFromName knows.
    PlayerGlobalData::Instance().SetLanguage(*LanguageTypeFromName(language));
    scene.open(*this);
    const std::string shot = std::string(scene.name) + "_" + language;
    for (const char* root : scene.roots)
        ExpectTextsWhole(root, shot);
    auto target = Draw(shot);
    // Fatal, because the pixels are read from this target next.
    ASSERT_TRUE(target->valid());
    // The page draws over the backdrop: its middle differs from the backdrop's corner.
    if (scene.name != std::string("loading")) {
        const engine::Rgba corner = target->PixelAt(10, 10);
        // The centre of the fixture's 1080 x 1920 screen. One differing colour channel is enough
        // to pass; alpha isn't compared. The loading page is exempt from this check.
        const engine::Rgba middle = target->PixelAt(540, 960);
        EXPECT_FALSE(corner.r == middle.r && corner.g == middle.g && corner.b == middle.b) << shot;
    }
    // Checked last, so errors from set-up, opening, layout and drawing all count; the recorder is
    // a fixture member and listens from before SetUp.
    EXPECT_EQ(log.Errors(), 0) << shot << ":\n" << log.ErrorText();
}

// GoogleTest wants unique names of letters, digits and underscores, so scene names must keep to
// these. Index 4 with "English" gives "rate_good_English", the same as the picture's name.
std::string ShotName(const ::testing::TestParamInfo<std::tuple<int, const char*>>& info) {
    return std::string(Scenes()[static_cast<size_t>(std::get<0>(info.param))].name) + "_" +
           std::get<1>(info.param);
}

// Range leaves out its end, so the indices run from 0 to 8, one for each of the nine scenes; with
// three languages that makes 27 tests. A scene added to the list is not run until this bound
// grows.
INSTANTIATE_TEST_SUITE_P(Pages, Screenshots,
                         ::testing::Combine(::testing::Range(0, 9),
                                            ::testing::Values("English", "Japanese", "Russian")),
                         ShotName);

}  // namespace
