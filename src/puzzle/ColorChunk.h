#pragma once
// One liquid segment of a tube on screen: a plain-colour picture whose top edge can carry a
// moving wave while it drains or fills. Segment views are made once per tube and reused.

#include <optional>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "services/remoteconfig/WaveSetting.h"

namespace engine {
class FieldReader;
class RectTransform;
}  // namespace engine

class VertexImage;

class ColorChunk : public engine::Behaviour {
  public:
    VertexImage* image = nullptr;
    engine::RectTransform* RectTran = nullptr;
    engine::Vector2 sizeDelta;

    void SetActive(bool active);
    void SetColor(const engine::Color& color);
    void SetSizeDelta(const engine::Vector2& size);
    // Changes only the height.
    void UpdateHeight(float height);
    // World position of the segment's pivot (the middle of its bottom edge).
    void SetPosition(const engine::Vector3& position);
    // Opening configures the wave with `setting` (the default wave when there is none).
    void SetWaterAnimation(bool isOpen, const std::optional<WaveSetting>& setting = std::nullopt);
    // Closes the wave, takes the empty colour and hides.
    void Reset();

    engine::Color color() const;
    float height() const { return sizeDelta.y; }
    bool IsWaveOpen() const;

    void Deserialize(engine::FieldReader& r);

  protected:
    void Awake() override;

  private:
    void Bind();
};
