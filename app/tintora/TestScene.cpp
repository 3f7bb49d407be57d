/*
 * Builds a scene in code that draws gradients, bubbles, text in several scripts, tubes and
 * buttons, to show that the engine renders and reacts. The helpers at the top write triangles into
 * a VertexHelper, and the Graphic classes call them when their mesh is requested. Layout goes
 * through one placing helper, mostly with anchors relative to the parent. A click on the play
 * button raises a counter that the caption shows and that scripts can read as state.
 */
#include "TestScene.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/SpriteLoader.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

constexpr Color kIndigoTop = Color::FromBytes(0x1B, 0x1F, 0x4B);
constexpr Color kSeaBottom = Color::FromBytes(0x23, 0x50, 0x7A);
constexpr Color kIconIndigo = Color::FromBytes(0x2A, 0x2F, 0x6B);
constexpr Color kWarmLeft = Color::FromBytes(0xFF, 0x8A, 0x3D);
constexpr Color kWarmRight = Color::FromBytes(0xFF, 0x4F, 0x7B);

Color WithAlpha(Color c, float a) {
    c.a = a;
    return c;
}

void AddQuad(VertexHelper& vh, Vector2 a, Vector2 b, Vector2 c, Vector2 d, Color color) {
    // Indices start at the current vertex count, so several shapes can be added to one mesh. The
    // corners must come in order around the edge, because the two triangles share the diagonal
    // from a to c.
    const int s = vh.currentVertCount();
    vh.AddVert({a.x, a.y, 0}, color, {});
    vh.AddVert({b.x, b.y, 0}, color, {});
    vh.AddVert({c.x, c.y, 0}, color, {});
    vh.AddVert({d.x, d.y, 0}, color, {});
    vh.AddTriangle(s, s + 1, s + 2);
    vh.AddTriangle(s + 2, s + 3, s);
}

void AddRect(VertexHelper& vh, float x0, float y0, float x1, float y1, Color color) {
    AddQuad(vh, {x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}, color);
}

// The lower half of a disc (from angle pi to 2 pi) around `centre`.
void AddHalfDisc(VertexHelper& vh, Vector2 centre, float r, Color color, int steps = 24) {
    const int c = vh.currentVertCount();
    vh.AddVert({centre.x, centre.y, 0}, color, {});
    // One more rim point than steps, since both ends of the arc are needed: 24 steps give 25 rim
    // points plus the centre, and 24 triangles.
    for (int i = 0; i <= steps; ++i) {
        const float a = Mathf::PI + Mathf::PI * static_cast<float>(i) / static_cast<float>(steps);
        vh.AddVert({centre.x + r * std::cos(a), centre.y + r * std::sin(a), 0}, color, {});
    }
    for (int i = 0; i < steps; ++i) {
        vh.AddTriangle(c, c + 1 + i, c + 2 + i);
    }
}

// A stroke of `width` along a polyline.
void AddStroke(VertexHelper& vh, const std::vector<Vector2>& points, float width, Color color) {
    // Writing i + 1 < size instead of i < size - 1 keeps an empty list from wrapping round to a
    // huge unsigned bound. A single point draws nothing.
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const Vector2 d = (points[i + 1] - points[i]).normalized();
        // The direction turned by 90 degrees and scaled to half the width. For d = (1, 0) and
        // width 6 it is (0, 3), so the quad reaches 3 to either side of the line.
        const Vector2 n{-d.y * width / 2, d.x * width / 2};
        AddQuad(vh, points[i] - n, points[i] + n, points[i + 1] + n, points[i + 1] - n, color);
    }
}

// Full-screen vertical gradient: deep indigo at the top, dark sea blue at the bottom.
class GradientBackground : public Graphic {
  protected:
    // The triangles use fixed indices 0 to 3, so the helper must be empty when this is called. The
    // graphic's own colour plays no part.
    void OnPopulateMesh(VertexHelper& vh) override {
        const Rect r = GetPixelAdjustedRect();
        vh.AddVert({r.xMin(), r.yMin(), 0}, kSeaBottom, {});
        vh.AddVert({r.xMin(), r.yMax(), 0}, kIndigoTop, {});
        vh.AddVert({r.xMax(), r.yMax(), 0}, kIndigoTop, {});
        vh.AddVert({r.xMax(), r.yMin(), 0}, kSeaBottom, {});
        vh.AddTriangle(0, 1, 2);
        vh.AddTriangle(2, 3, 0);
    }
};

class Bubble : public Graphic {
  protected:
    // A filled circle as a fan around its centre. The radius follows the shorter side, so it stays
    // round in a rectangle that is not square. The 33rd rim point falls on the first one and
    // closes the circle.
    void OnPopulateMesh(VertexHelper& vh) override {
        const Rect r = GetPixelAdjustedRect();
        const float radius = std::min(r.width, r.height) / 2;
        const Vector2 c = r.center();
        const int steps = 32;
        const int first = vh.currentVertCount();
        vh.AddVert({c.x, c.y, 0}, color(), {});
        for (int i = 0; i <= steps; ++i) {
            const float a = 2 * Mathf::PI * static_cast<float>(i) / steps;
            vh.AddVert({c.x + radius * std::cos(a), c.y + radius * std::sin(a), 0}, color(), {});
        }
        for (int i = 0; i < steps; ++i) {
            vh.AddTriangle(first, first + 1 + i, first + 2 + i);
        }
    }
};

// A glass tube with liquid segments, bottom first: white outline at 70 %, inside white at 8 %,
// a highlight stripe down the left side, a lip at the mouth.
class TestTube : public Graphic {
  public:
    std::vector<Color> segments;

  protected:
    void OnPopulateMesh(VertexHelper& vh) override {
        const Rect rect = GetPixelAdjustedRect();
        const float w = rect.width, r = w / 2, x0 = rect.xMin(), x1 = rect.xMax();
        const float y0 = rect.yMin(), top = rect.yMax();
        const Vector2 centre{x0 + r, y0 + r};
        // Shapes are blended in the order they are added: glass first, then liquid, then
        // highlight, outline and lip on top. The body starts at the centre of the round bottom, so
        // it meets the half disc without overlapping it.
        AddRect(vh, x0, centre.y, x1, top, WithAlpha(Color::white(), 0.08f));
        AddHalfDisc(vh, centre, r, WithAlpha(Color::white(), 0.08f));
        // Fixed height of one segment. Four of them take 440 of the 500 units the scene gives a
        // tube. It must stay larger than the tube's radius, or the lowest segment's rectangle
        // would turn upside down.
        const float segment = 110;
        for (std::size_t i = 0; i < segments.size(); ++i) {
            const float s0 = y0 + segment * static_cast<float>(i), s1 = s0 + segment;
            // The lowest segment fills the round bottom: at a width of 130 the half disc covers
            // heights 0 to 65 and the rectangle 65 to 110. The inset of 5 leaves a gap of 2 inside
            // the outline, whose 6 units reach 3 inwards.
            if (i == 0) {
                AddHalfDisc(vh, centre, r - 5, segments[i]);
                AddRect(vh, x0 + 5, centre.y, x1 - 5, s1, segments[i]);
            } else {
                AddRect(vh, x0 + 5, s0, x1 - 5, s1, segments[i]);
            }
        }
        // Ends 24 below the mouth and starts above the round bottom, where a straight stripe would
        // leave the glass.
        AddRect(vh, x0 + 14, centre.y, x0 + 26, top - 24, WithAlpha(Color::white(), 0.2f));
        std::vector<Vector2> outline;
        // The line runs down the left side, round the bottom and up the right side. It is not
        // closed, so the mouth stays open until the lip is drawn over it.
        outline.push_back({x0, top});
        for (int i = 0; i <= 24; ++i) {
            const float a = Mathf::PI + Mathf::PI * static_cast<float>(i) / 24.0f;
            outline.push_back({centre.x + r * std::cos(a), centre.y + r * std::sin(a)});
        }
        outline.push_back({x1, top});
        AddStroke(vh, outline, 6, WithAlpha(Color::white(), 0.7f));
        AddRect(vh, x0 - 10, top - 6, x1 + 10, top + 6, WithAlpha(Color::white(), 0.7f));
    }
};

// An image whose colour runs from `left` to `right` across its width.
class GradientImage : public Image {
  public:
    Color left = Color::white(), right = Color::white();

  protected:
    void OnPopulateMesh(VertexHelper& vh) override {
        // The base class builds the mesh first, with its slicing and texture coordinates; the loop
        // below then changes nothing but the vertex colours.
        Image::OnPopulateMesh(vh);
        const Rect r = GetPixelAdjustedRect();
        for (UIVertex& v : vh.vertices()) {
            // A vertex 140 units from the left edge of a 560 wide image gets t = 0.25. A width of
            // zero gives 0 instead of a division by zero.
            const float t = r.width > 0 ? (v.position.x - r.xMin()) / r.width : 0;
            // Multiplying by color() keeps the image's own tint and opacity in effect.
            v.color = Color::Lerp(left, right, t) * color();
        }
    }
};

// White rounded rectangle with soft edges; the border keeps the corners round when sliced.
SpritePtr RoundedSprite(int radius) {
    // The 4 extra pixels leave a 2 pixel margin around the disc for its soft edge: radius 60 gives
    // 124 pixels with the centre at 62.
    const int size = radius * 2 + 4;
    auto texture = std::make_shared<Texture2D>(size, size);
    texture->name = "rounded " + std::to_string(radius);
    const float c0 = static_cast<float>(radius) + 2.0f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Distances are measured from pixel centres, hence the 0.5.
            const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
            const float dx = std::max(std::fabs(px - c0) - 0.0f, 0.0f);
            const float dy = std::max(std::fabs(py - c0) - 0.0f, 0.0f);
            const float dist = std::sqrt(dx * dx + dy * dy);
            // Opacity falls from 1 to 0 within one pixel around the radius. For radius 60, a
            // distance of 59.5 gives 1, 60 gives 0.5 and 60.5 gives 0.
            const float alpha = Mathf::Clamp01(static_cast<float>(radius) - dist + 0.5f);
            texture->SetPixel(x, y, {255, 255, 255, static_cast<std::uint8_t>(alpha * 255)});
        }
    }
    texture->Apply();
    // The border is half the texture size, 62 of 124, so the four corners cover the whole disc and
    // sliced stretching takes place along the seams between them.
    const auto b = static_cast<float>(radius + 2);
    return SpriteLoader::FromTexture(texture, {0.5f, 0.5f}, 100, {b, b, b, b});
}

RectTransform* Place(GameObject* go, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot,
                     Vector2 anchored, Vector2 size) {
    RectTransform* rt = go->rectTransform();
    rt->SetAnchors(anchorMin, anchorMax);
    rt->SetPivot(pivot);
    // Where the two anchors differ, the size is added to the span between them instead of being
    // the size itself: in a parent 984 wide, -96 with anchors 0 and 1 gives 888.
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(anchored);
    return rt;
}

Text* AddText(GameObject* parent, const std::string& name, const std::string& text, int size,
              bool bold, Color color, TextAnchor align) {
    GameObject* go = GameObject::CreateUI(name, parent);
    auto* t = go->AddComponent<Text>();
    t->SetText(text);
    t->SetFontSize(size);
    t->SetFont(bold ? Font::Bold() : Font::Regular());
    t->SetColor(color);
    t->SetAlignment(align);
    // Labels sit on top of buttons here; taking no pointer hits leaves a tap to the button's image
    // beneath.
    t->raycastTarget = false;
    return t;
}

// The same anchor is used twice, so the button keeps its 120 by 120 size on any screen and
// position is counted from that anchor to the button's centre.
void IconButton(GameObject* parent, const std::string& name, const std::string& glyph,
                const SpritePtr& circle, Vector2 anchor, Vector2 position) {
    GameObject* go = GameObject::CreateUI(name, parent);
    Place(go, anchor, anchor, {0.5f, 0.5f}, position, {120, 120});
    auto* image = go->AddComponent<Image>();
    image->SetSprite(circle);
    image->SetType(Image::Type::Sliced);
    image->SetColor(WithAlpha(Color::white(), 0.92f));
    go->AddComponent<Button>();
    Text* icon = AddText(go, "Icon", glyph, 64, true, kIconIndigo, TextAnchor::MiddleCenter);
    // Anchors over the whole parent with no extra size make the glyph's box equal to the button,
    // so its middle alignment centres it.
    Place(icon->gameObject(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
}

}  // namespace

void BuildTestScene(Engine& /*engine*/, ScriptRegistry& registry) {
    // The event system, the input module and the canvas's raycaster below together carry pointer
    // events to the buttons.
    GameObject* events = GameObject::Create("EventSystem");
    events->AddComponent<EventSystem>();
    events->AddComponent<StandaloneInputModule>();

    GameObject* root = GameObject::CreateUI("TestCanvas");
    root->AddComponent<Canvas>();
    auto* scaler = root->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    // Sizes and positions further down are in units of this 1080 by 1920 layout.
    scaler->referenceResolution = {1080, 1920};
    scaler->screenMatchMode = CanvasScaler::ScreenMatchMode::Expand;
    root->AddComponent<GraphicRaycaster>();

    GameObject* bg = GameObject::CreateUI("Background", root);
    Place(bg, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    bg->AddComponent<GradientBackground>()->raycastTarget = false;

    const struct {
        float x, y, d;
    } bubbles[] = {
        {140, 520, 46}, {930, 760, 30}, {220, 1360, 24}, {860, 1500, 54}, {520, 300, 18}};
    // The count is written out and has to match the table, as do those of the text lines and tubes
    // below. Bubbles are anchored to the lower left corner, so x and y count from there.
    for (int i = 0; i < 5; ++i) {
        GameObject* b = GameObject::CreateUI("Bubble" + std::to_string(i), bg);
        Place(b, {0, 0}, {0, 0}, {0.5f, 0.5f}, {bubbles[i].x, bubbles[i].y},
              {bubbles[i].d, bubbles[i].d});
        auto* g = b->AddComponent<Bubble>();
        g->SetColor(WithAlpha(Color::white(), 0.07f));
        g->raycastTarget = false;
    }

    const auto circle = RoundedSprite(60);
    GameObject* top = GameObject::CreateUI("Top", root);
    Place(top, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 180});
    // The centre lies 48 + 60 = 108 from the side, which leaves a margin of 48 next to the
    // button's half width of 60. The settings button mirrors this on the right.
    IconButton(top, "BackBtn", "\u21BA", circle, {0, 0.5f}, {48 + 60, 0});
    IconButton(top, "SettingsBtn", "\u2699", circle, {1, 0.5f}, {-48 - 60, 0});
    Text* title =
        AddText(top, "Title", "Tintora", 72, true, Color::white(), TextAnchor::MiddleCenter);
    // Takes 200 off each side, enough to clear the buttons, which end 168 from the edge.
    Place(title->gameObject(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-400, 0});

    GameObject* panel = GameObject::CreateUI("Panel", root);
    Place(panel, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -220}, {984, 830});
    auto* panelImage = panel->AddComponent<Image>();
    panelImage->SetSprite(RoundedSprite(48));
    panelImage->SetType(Image::Type::Sliced);

    Text* heading = AddText(panel, "Heading", "Every script renders", 56, true, kIconIndigo,
                            TextAnchor::UpperCenter);
    Place(heading->gameObject(), {0, 1}, {1, 1}, {0.5f, 1}, {0, -48}, {-96, 80});
    const char* lines[] = {
        "English: Sort the colours, one tube at a time.",
        "Русский: Сортируйте цвета, по одной пробирке за раз.",
        "日本語：色を並べ替えて、すべての試験管をそろえよう。",
        "한국어: 색을 정리해서 모든 시험관을 맞춰 보세요.",
        "中文：把颜色分好，让每一根试管只有一种颜色。",
    };
    for (int i = 0; i < 5; ++i) {
        Text* t = AddText(panel, "Line" + std::to_string(i), lines[i], 44, false, kIconIndigo,
                          TextAnchor::UpperLeft);
        // Lines are 132 apart and 128 high, counted down from the panel's top. The fifth runs from
        // -678 to -806 and so still fits the panel's height of 830.
        Place(t->gameObject(), {0, 1}, {1, 1}, {0.5f, 1}, {0, -150.0f - 132.0f * i}, {-96, 128});
    }

    GameObject* tubes = GameObject::CreateUI("Tubes", root);
    Place(tubes, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 320}, {700, 500});
    // Colours are listed from the bottom of a tube upwards. Equal neighbours, as at the start of
    // the second tube, show as one taller band because no line is drawn between segments.
    const std::vector<std::vector<Color>> fills = {
        {Color::FromBytes(0xFF, 0xB3, 0x00), Color::FromBytes(0x1E, 0x88, 0xE5),
         Color::FromBytes(0xFF, 0xB3, 0x00)},
        {Color::FromBytes(0xD8, 0x1B, 0x60), Color::FromBytes(0xD8, 0x1B, 0x60),
         Color::FromBytes(0x1E, 0x88, 0xE5), Color::FromBytes(0x00, 0xAC, 0xC1)},
        {Color::FromBytes(0x00, 0xAC, 0xC1)},
    };
    for (int i = 0; i < 3; ++i) {
        GameObject* t = GameObject::CreateUI("Tube" + std::to_string(i), tubes);
        // Centres at -220, 0 and 220 with a width of 130 leave 90 between tubes and stay within
        // the 700 wide parent.
        Place(t, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {-220.0f + 220.0f * i, 0}, {130, 500});
        auto* tube = t->AddComponent<TestTube>();
        tube->segments = fills[i];
        tube->raycastTarget = false;
    }

    GameObject* play = GameObject::CreateUI("PlayButton", root);
    Place(play, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 190}, {560, 96});
    auto* pill = play->AddComponent<GradientImage>();
    pill->SetSprite(RoundedSprite(48));
    pill->SetType(Image::Type::Sliced);
    pill->left = kWarmLeft;
    pill->right = kWarmRight;
    auto* button = play->AddComponent<Button>();
    Text* caption =
        AddText(play, "Caption", "Play", 56, true, Color::white(), TextAnchor::MiddleCenter);
    Place(caption->gameObject(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});

    // The count is shared because the click listener and the state reader both outlive this
    // function, and both must see the same number.
    auto clicks = std::make_shared<int>(0);
    // The listener holds a handle instead of a bare pointer, so a caption that is gone yields null
    // and the click is counted without touching it.
    Handle<Text> captionHandle(caption);
    button->onClick().AddListener([clicks, captionHandle] {
        ++*clicks;
        if (Text* t = captionHandle.get()) {
            t->SetText("Played \u00D7" + std::to_string(*clicks));
        }
    });
    // The value is read anew whenever the state is asked for, so after one click "expect
    // test_scene.clicks 1" holds.
    registry.AddState("test_scene", [clicks] { return ScriptRegistry::Json{{"clicks", *clicks}}; });
}
