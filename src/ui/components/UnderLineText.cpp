/*
 * Draws underlines for a text label and forwards clicks on it. Start finds the text and hooks the
 * button, and Update watches the text generator and calls CreateUnderLines when lines first appear
 * or the character count changes. CreateUnderLines turns the measured properties into child
 * images, whose textures are kept in _textures. The press handlers fade the underlines by
 * rewriting the pixels of those textures.
 */
#include "ui/components/UnderLineText.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/backend/SpriteLoader.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/resources/Texture2D.h"
#include "engine/ui/Button.h"

namespace {

std::uint8_t ToByte(float v) {
    // Clamping comes before scaling, so 1.2 gives 255 instead of wrapping round; 0.5 gives 127.5
    // and rounds to 128.
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

void UnderLineText::Start() {
    _text = GetComponent<engine::Text>();
    // One button per object: an existing one is reused.
    engine::Button* button = GetComponent<engine::Button>();
    if (button == nullptr) {
        button = gameObject()->AddComponent<engine::Button>();
    }
    // The listener captures a handle and not `this`, so a click after the component has gone does
    // nothing. The callback is looked up at the click, so it may be set before or after Start.
    engine::Handle<UnderLineText> self(this);
    button->onClick().AddListener([self] {
        if (UnderLineText* t = self.get(); t != nullptr && t->_clickEvent) {
            t->_clickEvent();
        }
    });
}

void UnderLineText::Update() {
    engine::Text* text = _text.get();
    if (text == nullptr) {
        return;
    }
    const engine::TextGenerator& gen = text->cachedTextGenerator();
    // The generator may have no lines yet, so the first build waits for them. The count is stored
    // before building, which keeps the next frame from building again.
    if (gen.lineCount() > 0 && !_isInitUnderline) {
        _isInitUnderline = true;
        _curCharacterCount = gen.characterCount();
        CreateUnderLines();
        return;
    }
    if (_isInitUnderline && gen.characterCount() != _curCharacterCount) {
        _curCharacterCount = gen.characterCount();
        CreateUnderLines();
    }
}

engine::Vector2 UnderLineText::PivotOf(engine::TextAnchor alignment) {
    switch (alignment) {
        case engine::TextAnchor::UpperLeft:
            return {0, 1};
        case engine::TextAnchor::UpperCenter:
            return {0.5f, 1};
        case engine::TextAnchor::UpperRight:
            return {1, 1};
        case engine::TextAnchor::MiddleLeft:
            return {0, 0.5f};
        case engine::TextAnchor::MiddleCenter:
            return {0.5f, 0.5f};
        case engine::TextAnchor::MiddleRight:
            return {1, 0.5f};
        case engine::TextAnchor::LowerLeft:
            return {0, 0};
        case engine::TextAnchor::LowerCenter:
            return {0.5f, 0};
        case engine::TextAnchor::LowerRight:
            return {1, 0};
    }
    // Reached only for a value outside the named alignments.
    return {0, 0};
}

float UnderLineText::GetUnderlineWidth(const engine::TextGenerator& gen, int i) {
    const auto& chars = gen.characters();
    const int count = static_cast<int>(chars.size());
    // The last entry only marks where the text ends, so a line starting there has width 0.
    if (i < 0 || i >= count - 1) {
        return 0;
    }
    const float start = chars[static_cast<std::size_t>(i)].cursorPos.x;
    for (int j = i; j < count - 1; ++j) {
        const float x = chars[static_cast<std::size_t>(j)].cursorPos.x;
        // A cursor that jumps back to the left marks a line break. For cursor positions 0, 10, 20,
        // 0, 10 the line from index 0 is 20 wide; the one from index 3 meets no break and takes
        // the last entry, 10 - 0 = 10.
        if (x > chars[static_cast<std::size_t>(j + 1)].cursorPos.x) {
            return x - start;  // the line wraps after character j
        }
    }
    return chars.back().cursorPos.x - start;
}

std::vector<UnderlineProperty> UnderLineText::GetUnderlinePropertys() {
    std::vector<UnderlineProperty> out;
    engine::Text* text = _text.get();
    if (text == nullptr) {
        return out;
    }
    const engine::TextGenerator& gen = text->cachedTextGenerator();
    const auto& chars = gen.characters();
    // A tenth of the font size in whole pixels, but at least 1: size 24 gives 2 and size 8 gives
    // 1.
    const int height = std::max(1, text->fontSize() / 10);
    const engine::Vector2 pivot = PivotOf(text->alignment());
    for (const engine::UILineInfo& line : gen.lines()) {
        if (line.startCharIdx < 0 || line.startCharIdx >= static_cast<int>(chars.size())) {
            // A line without a valid first character is left out, so the result can be shorter
            // than the generator's line list.
            continue;
        }
        const engine::UICharInfo& c = chars[static_cast<std::size_t>(line.startCharIdx)];
        UnderlineProperty p;
        p._color = text->color();
        p._height = static_cast<float>(height);
        p._width = GetUnderlineWidth(gen, line.startCharIdx);
        // One line height below the cursor of the line's first character.
        p._position = {c.cursorPos.x, c.cursorPos.y - line.height, 0};
        p._privot = pivot;
        out.push_back(p);
    }
    return out;
}

void UnderLineText::CreateUnderLines() {
    engine::Transform* self = transform();
    for (int i = 0; i < self->childCount(); ++i) {
        engine::Object::Destroy(self->GetChild(i)->gameObject());
    }
    // Both lists are emptied together, so that they describe only the underlines built below, even
    // when there is no text.
    _lines.clear();
    _textures.clear();
    engine::Text* text = _text.get();
    if (text == nullptr) {
        return;
    }
    // 0 is left, 1 centre and 2 right. This relies on the alignment values counting from 0 in that
    // order, row by row, so a middle right value of 5 gives 2.
    const int column = static_cast<int>(text->alignment()) % 3;
    const std::vector<UnderlineProperty> props = GetUnderlinePropertys();
    for (std::size_t k = 0; k < props.size(); ++k) {
        const UnderlineProperty& p = props[k];
        engine::GameObject* go = engine::GameObject::CreateUI("underline" + std::to_string(k));
        if (go == nullptr) {
            return;
        }
        go->transform()->SetParent(self, false);
        go->SetLayer(gameObject()->layer());
        auto* image = go->AddComponent<engine::Image>();
        // The underline must not catch the pointer in place of the label.
        image->raycastTarget = false;
        go->rectTransform()->SetPivot(p._privot);

        auto texture = std::make_shared<engine::Texture2D>(static_cast<int>(p._width),
                                                           static_cast<int>(p._height));
        texture->name = go->name();
        texture->Fill(
            {ToByte(p._color.r), ToByte(p._color.g), ToByte(p._color.b), ToByte(p._color.a)});
        texture->Apply();
        image->SetSprite(engine::SpriteLoader::FromTexture(texture, {0, 0}));
        // Takes its size from the sprite, so it has to follow SetSprite.
        image->SetNativeSize();

        float x = p._position.x;
        if (column == 1) {
            x = 0;
        } else if (column == 2) {
            // The pivot is on the right edge here, so x has to be the line's end: a start of 30
            // and a width of 50 give 80.
            x = p._position.x + p._width;
        }
        go->rectTransform()->SetAnchoredPosition({x, p._position.y});
        _lines.emplace_back(image);
        _textures.push_back(std::move(texture));
    }
}

// Changes the stored pixels, so each multiplication needs one matching division to restore them:
// alpha 200 becomes 140 at 0.7 and returns to 200. ToByte caps the division's result at 255. The
// factor must not be 0 when dividing.
void UnderLineText::ScaleAlpha(float factor, bool divide) {
    for (const auto& texture : _textures) {
        for (int y = 0; y < texture->height(); ++y) {
            for (int x = 0; x < texture->width(); ++x) {
                engine::Rgba px = texture->GetPixel(x, y);
                const float a = static_cast<float>(px.a) / 255.0f;
                px.a = ToByte(divide ? a / factor : a * factor);
                texture->SetPixel(x, y, px);
            }
        }
        texture->Apply();
    }
}

void UnderLineText::OnPointerDown(engine::PointerEventData& /*eventData*/) {
    ScaleAlpha(cfg_PressedAlpha, false);
}

void UnderLineText::OnPointerUp(engine::PointerEventData& /*eventData*/) {
    ScaleAlpha(cfg_PressedAlpha, true);
}
