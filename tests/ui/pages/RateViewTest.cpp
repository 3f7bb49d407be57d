// The rating dialog: what an opening records, the star rules and states, the feedback mail of
// one to four stars, the store page of five, and leaving through the thank-you state.
#include "BusRecorder.h"
#include "PagesWorld.h"
#include "core/ExtendTool.h"
#include "engine/ui/Text.h"
#include "ui/pages/CommentManager.h"
#include "ui/pages/RateView.h"
#include "ui/pages/StarItem.h"
#include "ui/pages/SupportMail.h"

namespace {

// Drives the rating dialog by taps and checks it from three sides: the page's own fields, the
// player record, and the links outbox the base fixture sets up, where a mail or a store page
// leaves one entry. The page is opened through the comment manager, a star or button tap then
// changes its state, and the outbox is read afterwards. Texts and entries are checked right after
// the tap, but sizes only after 0.4 s, because the background's height is animated.
class RateViewPage : public pagestest::PagesWorld {
  protected:
    RateView* Open() {
        CommentManager::Instance()->GoToComment();
        Frames(2);
        return PageMgr::GetPage<RateView>();
    }
    // The result starts below the interface root, since Find puts "UIRoot/" in front: Path("Bg")
    // gives "MaskRoot/RateView/", the page's RootPath, then "/Bg".
    static std::string Path(const std::string& part) {
        return std::string("MaskRoot/RateView/") + RateView::RootPath + "/" + part;
    }
    bool TapStar(int index) {
        // Stars are the children of "Bg" in order and are counted from one here, so TapStar(4)
        // taps child 3. A missing row or an index outside the row answers false, which fails the
        // caller's ASSERT_TRUE.
        engine::GameObject* row = Find(Path("Bg"));
        if (row == nullptr || index < 1 || index > row->transform()->childCount())
            return false;
        return TapObject(row->transform()->GetChild(index - 1)->gameObject());
    }
    static bool Shown(const std::string& part) {
        // An object that isn't found counts as not shown, just like one hidden by itself or by a
        // parent.
        engine::GameObject* go = Find(Path(part));
        return go != nullptr && go->activeInHierarchy();
    }
    static int FilledStars(RateView& view) {
        int n = 0;
        for (const auto& item : view._starList) {
            // activeSelf reads the star image's own flag, so the count doesn't depend on whether
            // the row around it is hidden.
            n += item && item->_starImg->gameObject()->activeSelf() ? 1 : 0;
        }
        return n;
    }
};

TEST_F(RateViewPage, OpeningRecordsTheShowingAtOnceAndStartsFromZeroStars) {
    PlayerGlobalData& player = PlayerGlobalData::Instance();
    const auto before = Tools::Nrbf::DateTime::UtcNow();
    RateView* view = Open();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(player.HasShowRate());
    // Not earlier, rather than later: both times may fall on the same tick.
    EXPECT_GE(player.LastPopRateGameTime().Ticks(), before.Ticks());
    ASSERT_EQ(view->_starList.size(), 5u);
    EXPECT_EQ(view->_starCount, 0);
    EXPECT_EQ(FilledStars(*view), 0);
    EXPECT_EQ(view->_titleTex->text(), ExtendTool::Translate("70009"));
    EXPECT_FALSE(Shown("CommitBtn"));
    EXPECT_FALSE(Shown("Comment"));
}

TEST_F(RateViewPage, FourStarsThenTwoSwitchTextsWithinTheCommentStateAndTheMailCarriesTheComment) {
    RateView* view = Open();
    ASSERT_TRUE(TapStar(4));
    EXPECT_EQ(view->_skin, RateView::CommentSkin::Good);
    EXPECT_EQ(view->_titleTex->text(), ExtendTool::Translate("70014"));
    EXPECT_EQ(view->_descTex->text(), ExtendTool::Translate("70015"));
    EXPECT_EQ(view->_placeHolderTex->text(), ExtendTool::Translate("70016"));
    Seconds(0.4f);
    EXPECT_TRUE(Shown("Comment"));
    EXPECT_TRUE(Shown("CommitBtn"));
    // 0.4 s is 24 fixed steps, enough for the background to reach the comment state's height.
    EXPECT_EQ(view->_bgRectTran->sizeDelta().y, 1100);

    ASSERT_TRUE(TapStar(2));
    EXPECT_EQ(FilledStars(*view), 2);
    EXPECT_EQ(view->_titleTex->text(), ExtendTool::Translate("70010"));
    EXPECT_EQ(view->_descTex->text(), ExtendTool::Translate("70011"));
    EXPECT_EQ(view->_placeHolderTex->text(), ExtendTool::Translate("70013"));
    // Two and four stars share the comment state, so the height is already right and only the
    // texts change.
    EXPECT_FALSE(engine::Tweens::IsTweening(view->_bgRectTran.get())) << "no second animation";

    // The field gets its focus from a real tap before any text is typed into it.
    ASSERT_TRUE(TapObject(Find(Path("Comment/CommentInput"))));
    ASSERT_TRUE(view->_userInput->isFocused());
    view->_userInput->TypeText("Too hard at 40");
    ASSERT_TRUE(Tap(Path("CommitBtn")));
    const auto mails = LinksOutbox();
    ASSERT_EQ(mails.size(), 1u);
    // The subject carries the stars at the moment of sending, two, and not the four tapped first.
    EXPECT_EQ(mails[0]["subject"], "Tintora - RateStar:2");
    EXPECT_EQ(mails[0]["body"], "Too hard at 40\n" + SupportMail::DiagnosticLines());
    EXPECT_TRUE(PlayerGlobalData::Instance().HasFinishRate());
    EXPECT_EQ(view->_skin, RateView::CommentSkin::Nice);
    Seconds(0.4f);
    EXPECT_EQ(view->_bgRectTran->sizeDelta().y, 610);
    EXPECT_EQ(view->_commitBtnTex->text(), ExtendTool::Translate("70021"));

    // The thank-you button leaves the dialog.
    ASSERT_TRUE(Tap(Path("CommitBtn")));
    EXPECT_FALSE(view->isActive());
    // The outbox file is read anew from its start, so a size of one means the second tap added
    // nothing.
    EXPECT_EQ(LinksOutbox().size(), 1u) << "no second mail";
}

TEST_F(RateViewPage, FiveStarsOpenTheStorePageWithoutAMailAndShowTheThankYouState) {
    RateView* view = Open();
    ASSERT_TRUE(TapStar(5));
    // No commit is tapped: the fifth star alone opens the store page and finishes the rating.
    const auto links = LinksOutbox();
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0]["kind"], "store");
    EXPECT_EQ(links[0]["url"], "market://details?id=" + engine::Application::identifier());
    EXPECT_TRUE(PlayerGlobalData::Instance().HasFinishRate());
    EXPECT_TRUE(view->isSubmited);
    EXPECT_EQ(view->_skin, RateView::CommentSkin::Nice);
    Seconds(0.4f);
    EXPECT_TRUE(Shown("CommitBtn"));
    EXPECT_FALSE(Shown("Bg")) << "no stars in the thank-you state";
}

TEST_F(RateViewPage, TheSameStarTwiceChangesNothingAndAnotherShowingStartsAfresh) {
    RateView* view = Open();
    ASSERT_TRUE(TapStar(3));
    // Lets the first tap's animation end, so that a tween found after the second tap could only
    // come from that tap.
    Seconds(0.4f);
    ASSERT_TRUE(TapStar(3));
    EXPECT_EQ(view->_starCount, 3);
    EXPECT_FALSE(engine::Tweens::IsTweening(view->_bgRectTran.get()));
    // The first tap submits and brings the thank-you state, the second leaves the dialog.
    ASSERT_TRUE(Tap(Path("CommitBtn")));
    ASSERT_TRUE(Tap(Path("CommitBtn")));
    ASSERT_FALSE(view->isActive());

    // The pointer from the first opening is used on: a closed page is kept and shown again, so its
    // fields must be reset on opening.
    Open();
    EXPECT_EQ(view->_starCount, 0);
    EXPECT_FALSE(view->isSubmited);
    EXPECT_EQ(view->_skin, RateView::CommentSkin::None);
    EXPECT_EQ(FilledStars(*view), 0);
    Seconds(0.4f);
    EXPECT_TRUE(Shown("Bg"));
    EXPECT_EQ(view->_titleTex->text(), ExtendTool::Translate("70009"));
}

}  // namespace
