// Tips (the slide, the second of two tips replacing the first and setting the closing time,
// literal and formatted texts) and the result page (its effect timer and Next).
#include "BusRecorder.h"
#include "PagesWorld.h"
#include "core/EventEnum.h"
#include "core/ExtendTool.h"
#include "engine/ui/Text.h"
#include "ui/pages/ResultView.h"
#include "ui/pages/TipMgr.h"
#include "ui/pages/TipView.h"

namespace {

// Checks tips and the result page by running fixed steps and reading the pages between them. A
// small listener on the event bus counts closed tips, while the result page keeps its own count of
// effects. The waits stop shortly before and after each expected moment, so a changed duration in
// either page has to be matched here.
class PageEvents {
  public:
    PageEvents() { EventManager::Add(EventEnum::OnPageClose, this, &PageEvents::OnClose); }
    // Takes the listener off the bus before the object goes, so no later close calls into it.
    ~PageEvents() { EventManager::Remove(EventEnum::OnPageClose, this, &PageEvents::OnClose); }
    int closed = 0;

  private:
    // Other pages closing are not counted, since the cast gives null for them.
    void OnClose(UIPage* page) { closed += dynamic_cast<TipView*>(page) != nullptr ? 1 : 0; }
};

using Tips = pagestest::PagesWorld;

TEST_F(Tips, ASecondTipReplacesTheFirstAndTheTipClosesAboutOnePointThreeSecondsAfterIt) {
    PageEvents events;
    TipMgr::GetInstance().ShowTips("first");
    Seconds(0.5f);
    TipMgr::GetInstance().ShowTips("second");
    TipView* tip = PageMgr::GetPage<TipView>();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->_contentTex->text(), "second");
    Seconds(1.1f);  // 1.6 s after the first tip: it would have closed by now
    EXPECT_TRUE(tip->isActive());
    EXPECT_FLOAT_EQ(tip->_bgTran->localPosition().y, TipView::EndH);
    EXPECT_EQ(events.closed, 0);
    // Now 1.5 s after the second tip, which was still open at 1.1 s. Two tips were shown but one
    // page closes, hence a single event.
    Seconds(0.4f);
    EXPECT_FALSE(tip->isActive());
    EXPECT_EQ(events.closed, 1);
}

TEST_F(Tips, AOneElementTipIsShownLiterallyAndArgumentsAreFormatted) {
    struct Case {
        std::function<void()> show;
        const char* text;
    };
    // Without arguments the braces are plain text; with the argument 3, "{0} moves left" becomes
    // "3 moves left".
    const Case cases[] = {
        {[] { TipMgr::GetInstance().ShowTips("{0} stays {braced}"); }, "{0} stays {braced}"},
        {[] {
             TipMgr::GetInstance().ShowTips("{0} moves left",
                                            {ZorviFramework::StringFormat::MakeArg(3)});
         },
         "3 moves left"},
    };
    for (const Case& c : cases) {
        c.show();
        Frames(1);
        EXPECT_EQ(PageMgr::GetPage<TipView>()->_contentTex->text(), c.text);
    }
    // No data, empty data, an empty list and a value that isn't text all give no text.
    EXPECT_EQ(TipView::TextOf(std::nullopt), std::nullopt);
    EXPECT_EQ(TipView::TextOf(PageData{}), std::nullopt);
    EXPECT_EQ(TipView::TextOf(PageData{std::any(std::vector<std::any>{})}), std::nullopt);
    EXPECT_EQ(TipView::TextOf(PageData{std::any(42)}), std::nullopt);
}

using Result = pagestest::PagesWorld;

TEST_F(Result, EffectsComeOneSecondAfterOpeningThenEveryTwoAndStopAtNext) {
    pagestest::BusRecorder bus;
    PageMgr::ShowPage<ResultView>();
    ResultView* view = PageMgr::GetPage<ResultView>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->titleTex->text(), ExtendTool::Translate("70005"));
    EXPECT_EQ(view->nextTex->text(), ExtendTool::Translate("70004"));
    // The checks fall at 0.9, 1.1 and 3.1 s after opening, around the effects at 1 and 3 s.
    Seconds(0.9f);
    EXPECT_EQ(view->effectsPlayed, 0);
    Seconds(0.2f);
    EXPECT_EQ(view->effectsPlayed, 1);
    Seconds(2.0f);
    EXPECT_EQ(view->effectsPlayed, 2);

    ASSERT_TRUE(Tap("PopupRoot/ResultView/NextBtn"));
    EXPECT_EQ(bus.enterNextLevel, 1);
    EXPECT_FALSE(view->isActive());
    // The next effect would have been due at 5 s; this wait runs to about 6.1 s.
    Seconds(3);
    EXPECT_EQ(view->effectsPlayed, 2);

    // The next win starts the timer at one second again.
    PageMgr::ShowPage<ResultView>();
    Seconds(1.1f);
    // The count goes on from 2 because the same page object is shown again; only the timer starts
    // afresh.
    EXPECT_EQ(view->effectsPlayed, 3);
}

}  // namespace
