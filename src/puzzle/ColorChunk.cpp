#include "puzzle/ColorChunk.h"

#include "engine/resources/FieldReader.h"

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "services/remoteconfig/ConfigManager.h"
#include "widgets/VertexImage.h"

void ColorChunk::Awake() {
    Bind();
}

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
}

void ColorChunk::SetPosition(const engine::Vector3& position) {
    transform()->SetPosition(position);
}

void ColorChunk::SetWaterAnimation(bool isOpen, const std::optional<WaveSetting>& setting) {
    Bind();
    if (image == nullptr)
        return;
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
