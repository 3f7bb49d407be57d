/*
 * Draws one segment by forwarding colour, size and wave state to a VertexImage and a
 * RectTransform, and looks after an optional symbol picture on top. A colour change goes through
 * SetColor to UpdateSymbol, which picks the symbol, and on to FitSymbol, which sizes or hides it.
 * Height changes and the resting flag go straight to FitSymbol, while LateUpdate picks again when
 * the player's symbol setting has changed. These steps share sizeDelta, the segment's own copy of
 * its size.
 */
#include "puzzle/ColorChunk.h"

#include "engine/resources/FieldReader.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Image.h"
#include "puzzle/SameColour.h"
#include "services/remoteconfig/ConfigManager.h"
#include "storage/PlayerGlobalData.h"
#include "widgets/VertexImage.h"

namespace {

constexpr int kSymbols = 12;
constexpr float kSymbolSize = 54;  // design units, in a segment of about 110

}  // namespace

void ColorChunk::Awake() {
    Bind();
}

// The setters call this too, so they work on a segment whose Awake has not run yet. The pointers
// are looked up while they are null; the size is read again on each call.
void ColorChunk::Bind() {
    if (image == nullptr)
        image = gameObject()->GetComponent<VertexImage>();
    if (RectTran == nullptr)
        RectTran = gameObject()->rectTransform();
    if (RectTran != nullptr)
        sizeDelta = RectTran->sizeDelta();
}

void ColorChunk::SetActive(bool active) {
    gameObject()->SetActive(active);
}

void ColorChunk::SetColor(const engine::Color& color) {
    Bind();
    if (image != nullptr)
        image->SetColor(color);
    UpdateSymbol();
}

std::string ColorChunk::SymbolSprite(int id) {
    return "Sprites/Puzzle/symbol_" + std::to_string(id);
}

engine::Color ColorChunk::SymbolTone(const engine::Color& liquid) {
    // A luma weighting of the channels: pure yellow gives 0.2126 + 0.7152 = 0.93 and gets the dark
    // tone, pure blue gives 0.07 and gets white.
    const float luma = 0.2126f * liquid.r + 0.7152f * liquid.g + 0.0722f * liquid.b;
    // Deep indigo on light liquids, white on dark ones.
    return luma > 0.45f ? engine::Color{0.106f, 0.122f, 0.294f, 0.72f}
                        : engine::Color{1, 1, 1, 0.88f};
}

void ColorChunk::SetSymbolResting(bool resting) {
    if (resting == symbolResting_)
        return;
    symbolResting_ = resting;
    if (symbol_ && symbolShown_ != 0)
        FitSymbol();
}

void ColorChunk::LateUpdate() {
    if (symbolVersion_ != PlayerGlobalData::Instance().ColourSymbolsVersion())
        UpdateSymbol();
}

void ColorChunk::UpdateSymbol() {
    PlayerGlobalData& player = PlayerGlobalData::Instance();
    // Noted before the search, so that LateUpdate does not choose again until the setting's
    // version moves on.
    symbolVersion_ = player.ColourSymbolsVersion();
    int id = 0;
    if (image != nullptr && player.ColourSymbols()) {
        const auto& palette = ConfigManager::ColorData().colorList;
        const engine::Color c = image->color();
        // Starts at 1 because entry 0 is the empty colour, which has no shape. Without a match, id
        // stays 0 and the symbol is hidden.
        for (size_t k = 1; k < palette.size() && k <= kSymbols; ++k) {
            if (puzzle::SameColour(palette[k], c)) {
                id = static_cast<int>(k);
                break;
            }
        }
    }
    // The shape is already right, but the segment's size may have changed since it was last
    // fitted.
    if (id == symbolShown_) {
        if (symbol_)
            FitSymbol();
        return;
    }
    symbolShown_ = id;
    if (id == 0) {
        if (symbol_)
            symbol_->gameObject()->SetActive(false);
        return;
    }
    if (!symbol_) {
        // The symbol object is made at the first colour that needs one and then kept; later
        // changes swap its sprite and tone or deactivate it.
        engine::GameObject* go = engine::GameObject::CreateUI("Symbol");
        go->transform()->SetParent(transform(), false);
        go->SetLayer(gameObject()->layer());
        auto* shape = go->AddComponent<engine::Image>();
        // The symbol must not catch taps meant for what lies under it.
        shape->raycastTarget = false;
        go->rectTransform()->SetAnchorMin({0.5f, 0.5f});
        go->rectTransform()->SetAnchorMax({0.5f, 0.5f});
        go->rectTransform()->SetPivot({0.5f, 0.5f});
        go->rectTransform()->SetAnchoredPosition({0, 0});
        symbol_ = engine::Handle<engine::Image>(shape);
    }
    symbol_->SetSprite(engine::Resources::LoadSprite(SymbolSprite(id)));
    symbol_->SetColor(SymbolTone(image->color()));
    FitSymbol();
}

void ColorChunk::FitSymbol() {
    // A draining or filling segment shows a smaller shape, none when it is a sliver.
    const float size = std::min(kSymbolSize, sizeDelta.y * 0.55f);
    const bool show = symbolShown_ != 0 && size >= 14 && !symbolResting_;
    if (symbol_->gameObject()->activeSelf() != show)
        symbol_->gameObject()->SetActive(show);
    symbol_->rectTransform()->SetSizeDelta({size, size});
    symbol_->rectTransform()->SetAnchoredPosition({SymbolX, 0});
}

engine::Color ColorChunk::color() const {
    return image != nullptr ? image->color() : engine::Color::clear();
}

void ColorChunk::SetSizeDelta(const engine::Vector2& size) {
    Bind();
    sizeDelta = size;
    if (RectTran != nullptr)
        RectTran->SetSizeDelta(size);
}

void ColorChunk::UpdateHeight(float height) {
    SetSizeDelta({sizeDelta.x, height});
    if (symbol_ && symbolShown_ != 0)
        FitSymbol();
}

void ColorChunk::SetPosition(const engine::Vector3& position) {
    transform()->SetPosition(position);
}

void ColorChunk::SetWaterAnimation(bool isOpen, const std::optional<WaveSetting>& setting) {
    Bind();
    if (image == nullptr)
        return;
    // Closing leaves the wave's configuration as it was; `setting` is read on opening only.
    if (isOpen)
        image->SetConfig(setting);
    image->SetOpenAnimation(isOpen);
}

bool ColorChunk::IsWaveOpen() const {
    return image != nullptr && image->IsOpenAnimation();
}

void ColorChunk::Reset() {
    SetWaterAnimation(false);
    SetColor(ConfigManager::GetColor(0));
    SetActive(false);
}

void ColorChunk::Deserialize(engine::FieldReader& r) {
    r.ReadRef("image", image, true);
}
