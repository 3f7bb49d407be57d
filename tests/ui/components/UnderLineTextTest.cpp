// UnderLineText: one underline per generated line, sized by the font, placed by the alignment,
// rebuilt only when the character count changes, fading while pressed, and its click.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../framework/UIFrameworkWorld.h"
#include "engine/backend/FontLibrary.h"
#include "engine/backend/SpriteLoader.h"
#include "engine/resources/Texture2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Text.h"
#include "ui/components/UnderLineText.h"

namespace {

// Has no canvas scaler, unlike the other component tests, so sizes and pointer positions are used
// as they are. The label field refers to the text made by the latest Label call.
class UnderlineWorld : public uifw::UIFrameworkWorld {
  protected:
    void SetUp() override {
        UIFrameworkWorld::SetUp();
        engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
        canvas = engine::GameObject::CreateUI("Canvas");
        canvas->AddComponent<engine::Canvas>();
        canvas->AddComponent<engine::GraphicRaycaster>();
    }
    // A label centred at (540, 960), 400 wide, with the given text.
    UnderLineText* Label(const std::string& text, int fontSize = 36,
                         engine::TextAnchor alignment = engine::TextAnchor::UpperLeft) {
        // Builds a new object on each call; a test that loops over cases destroys the old one
        // first. The text, font and alignment are set before UnderLineText is added, so its first
        // build already sees the final label.
        engine::GameObject* go = engine::GameObject::CreateUI("Terms", canvas);
        go->rectTransform()->SetAnchors({0, 0}, {0, 0});
        go->rectTransform()->SetSizeDelta({400, 300});
        go->rectTransform()->SetAnchoredPosition({540, 960});
        label = go->AddComponent<engine::Text>();
        label->SetFont("DejaVu Sans");
        label->SetFontSize(fontSize);
        label->SetAlignment(alignment);
        label->SetColor({0.2f, 0.4f, 1.0f, 1.0f});
        label->SetText(text);
        auto* u = go->AddComponent<UnderLineText>();
        Frames(2);  // Start, then the first Update with generated lines
        return u;
    }
    // Dereferences the sprite without a check, so it may be used only on an image that has one, as
    // the underlines here do.
    static engine::Texture2D* TextureOf(engine::Image* image) {
        return engine::SpriteLoader::TextureOf(*image->sprite());
    }

    engine::GameObject* canvas = nullptr;
    engine::Text* label = nullptr;
};

TEST_F(UnderlineWorld, OneUnderlinePerLineNamedInOrder) {
    UnderLineText* u = Label("Terms of use and the privacy policy of the game");
    const int lines = label->cachedTextGenerator().lineCount();
    // If the text fitted on one line, the loop would pass without testing that the names count up.
    ASSERT_GT(lines, 1) << "the text wraps in 400 units";
    ASSERT_EQ(static_cast<int>(u->lines().size()), lines);
    for (int k = 0; k < lines; ++k) {
        engine::Image* line = u->lines()[static_cast<std::size_t>(k)].get();
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->gameObject()->name(), "underline" + std::to_string(k));
        EXPECT_EQ(line->transform()->parent(), label->transform());
        // An underline must not catch the pointer, or a press on it would miss the label that
        // handles clicks.
        EXPECT_FALSE(line->raycastTarget);
    }
}

TEST_F(UnderlineWorld, TheUnderlineHeightIsATenthOfTheFontSizeAtLeastOnePixel) {
    struct Case {
        int fontSize;
        float height;
    };
    // The height is the font size divided by 10 without the remainder, raised to at least 1: 8
    // gives 0 and becomes 1, 36 gives 3 and 56 gives 5.
    for (const Case& c : {Case{8, 1}, Case{9, 1}, Case{10, 1}, Case{36, 3}, Case{56, 5}}) {
        SCOPED_TRACE(c.fontSize);
        UnderLineText* u = Label("Privacy", c.fontSize);
        ASSERT_EQ(u->lines().size(), 1u);
        engine::Image* line = u->lines()[0].get();
        EXPECT_EQ(line->rectTransform()->sizeDelta().y, c.height);
        // The texture is as high as the rect, so one texture row covers one unit.
        EXPECT_EQ(TextureOf(line)->height(), static_cast<int>(c.height));
        // The frame after this lets the destruction take effect before the next case puts a label
        // in the same place.
        engine::Object::Destroy(u->gameObject());
        Frames(1);
    }
}

TEST_F(UnderlineWorld, PlacementAndPivotFollowTheAlignment) {
    struct Case {
        engine::TextAnchor alignment;
        engine::Vector2 pivot;
        int column;  // 0 left, 1 centre, 2 right
    };
    // The pivot copies the alignment: x is 0, 0.5 or 1 from left to right, and y is 1, 0.5 or 0
    // from top to bottom. The two centred rows differ only in y, which separates the vertical rule
    // from the horizontal one.
    const Case cases[] = {
        {engine::TextAnchor::UpperLeft, {0, 1}, 0},
        {engine::TextAnchor::MiddleCenter, {0.5f, 0.5f}, 1},
        {engine::TextAnchor::LowerRight, {1, 0}, 2},
        {engine::TextAnchor::UpperCenter, {0.5f, 1}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.alignment));
        UnderLineText* u = Label("Terms of use", 36, c.alignment);
        const std::vector<UnderlineProperty> props = u->GetUnderlinePropertys();
        ASSERT_EQ(props.size(), 1u);
        const UnderlineProperty& p = props[0];
        const engine::TextGenerator& gen = label->cachedTextGenerator();
        const engine::UICharInfo& first = gen.characters()[0];
        // The underline starts at the cursor of the line's first character and lies one line
        // height below it. Its width is the distance to the last character's cursor.
        EXPECT_EQ(p._position.x, first.cursorPos.x);
        EXPECT_EQ(p._position.y, first.cursorPos.y - gen.lines()[0].height);
        EXPECT_EQ(p._width, gen.characters().back().cursorPos.x - first.cursorPos.x);
        EXPECT_EQ(p._color, label->color());
        engine::Image* line = u->lines()[0].get();
        EXPECT_EQ(line->rectTransform()->pivot(), c.pivot);
        // The anchored x has to match the pivot. For a line starting at 10 with a width of 120,
        // left alignment gives 10 and right alignment gives 130, the right edge; centred text uses
        // 0 whatever the width.
        const float expectedX = c.column == 0   ? p._position.x
                                : c.column == 1 ? 0
                                                : p._position.x + p._width;
        EXPECT_EQ(line->rectTransform()->anchoredPosition(),
                  (engine::Vector2{expectedX, p._position.y}));
        engine::Object::Destroy(u->gameObject());
        Frames(1);
    }
}

TEST_F(UnderlineWorld, OnlyAChangeOfCharacterCountRebuildsTheUnderlines) {
    UnderLineText* u = Label("Privacy");
    // A handle turns false once its object is destroyed, so it can be tested after the rebuild,
    // when a raw pointer could not.
    engine::Handle<engine::Image> before = u->lines()[0];
    // Both texts have 7 characters. The letters differ but the count decides, so the same image
    // object must still be there two frames later.
    label->SetText("Ynivacp");  // same count
    Frames(2);
    EXPECT_EQ(u->lines()[0], before);
    EXPECT_TRUE(before);
    label->SetText("Privacy policy");
    Frames(2);
    EXPECT_NE(u->lines()[0], before);
    EXPECT_FALSE(before) << "the old underline is destroyed";
    // The stored count has to follow the rebuild, because the next change is measured against it.
    EXPECT_EQ(u->curCharacterCount(), label->cachedTextGenerator().characterCount());
}

TEST_F(UnderlineWorld, BuildingTheUnderlinesRemovesEveryOtherChildToo) {
    engine::GameObject* go = engine::GameObject::CreateUI("Terms", canvas);
    // The icon is added before the underlines exist, and the first build must clear it away. An
    // object with UnderLineText therefore cannot keep children of its own; they belong beside it.
    engine::GameObject* icon = engine::GameObject::CreateUI("Icon", go);
    engine::Handle<engine::GameObject> iconHandle(icon);
    auto* text = go->AddComponent<engine::Text>();
    text->SetFont("DejaVu Sans");
    text->SetText("Terms");
    go->AddComponent<UnderLineText>();
    Frames(3);
    EXPECT_FALSE(iconHandle);
    // Exactly one child is left: the single underline of a text that fits on one line.
    ASSERT_EQ(go->transform()->childCount(), 1);
    EXPECT_EQ(go->transform()->GetChild(0)->gameObject()->name(), "underline0");
}

TEST_F(UnderlineWorld, PressingMakesTheUnderlines30PercentMoreTransparentUntilRelease) {
    UnderLineText* u = Label("Privacy");
    // The pointer is fetched once and read after the press and again after the release, so the
    // fade has to change this texture in place and not swap in another one.
    engine::Texture2D* texture = TextureOf(u->lines()[0].get());
    ASSERT_EQ(texture->GetPixel(0, 0).a, 255);
    // The label is 300 high and centred at 960, so its top edge is at 1110, and this point lies 20
    // below it.
    Pointer(engine::PlatformEvent::Type::PointerDown, 540, 960 + 150 - 20);
    Frames(1);
    EXPECT_EQ(texture->GetPixel(0, 0).a, 179);  // 255 x 0.7, rounded
    // Checking the opposite corner as well shows that the fade reaches beyond the first pixel.
    EXPECT_EQ(texture->GetPixel(texture->width() - 1, texture->height() - 1).a, 179);
    Pointer(engine::PlatformEvent::Type::PointerUp, 540, 960 + 150 - 20);
    Frames(1);
    // The release must bring back the full 255, so repeated presses do not make the line fainter
    // each time.
    EXPECT_EQ(texture->GetPixel(0, 0).a, 255);
}

TEST_F(UnderlineWorld, AClickRunsTheClickEvent) {
    UnderLineText* u = Label("Privacy");
    int clicks = 0;
    u->SetClickEvent([&] { ++clicks; });
    Tap(540, 960 + 150 - 20);
    EXPECT_EQ(clicks, 1);
    // Passing nullptr takes the handler away. The tap after it must run without one and leave the
    // count at 1.
    u->SetClickEvent(nullptr);
    Tap(540, 960 + 150 - 20);
    EXPECT_EQ(clicks, 1);
}

// Tests the static width function on a generator filled by hand, without a canvas, a label or any
// frames.
TEST(UnderlineWidth, EndsAtTheWrapOrTheLastCharacter) {
    // Two lines, "abc" and "de".
    engine::TextGenerator gen;
    auto font = engine::Font::Regular();
    engine::TextGenerationSettings s;
    s.font = font;
    s.fontSize = 20;
    // Wide enough that the line break in the text is the only place where a new line starts.
    s.width = 1000;
    ASSERT_TRUE(gen.Populate("abc\nde", s));
    const auto& chars = gen.characters();
    ASSERT_GE(chars.size(), 5u);
    // From the first line: up to the last character before the wrap.
    const int secondLine = gen.lines()[1].startCharIdx;
    // The width is the distance between two cursor positions, from the given character to the end
    // of its own line, so the second line adds nothing to the first.
    EXPECT_EQ(UnderLineText::GetUnderlineWidth(gen, 0),
              chars[static_cast<std::size_t>(secondLine - 1)].cursorPos.x - chars[0].cursorPos.x);
    // From the second line: up to the last character.
    EXPECT_EQ(UnderLineText::GetUnderlineWidth(gen, secondLine),
              chars.back().cursorPos.x - chars[static_cast<std::size_t>(secondLine)].cursorPos.x);
    // Starting at the last character, the start and the end are the same position, so the width is
    // 0.
    EXPECT_EQ(UnderLineText::GetUnderlineWidth(gen, static_cast<int>(chars.size()) - 1), 0);
    // An index past the end gives 0 and must not read outside the character list.
    EXPECT_EQ(UnderLineText::GetUnderlineWidth(gen, 99), 0);
}

}  // namespace
