#pragma once
// One liquid segment of a tube on screen: a plain-colour picture whose top edge can carry a
// moving wave while it drains or fills. Segment views are made once per tube and reused.
// With colour symbols on (PlayerGlobalData::ColourSymbols), a small shape of the segment's
// palette colour sits in its middle, in a tone that stands out from the liquid.

#include <optional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "services/remoteconfig/WaveSetting.h"

namespace engine {
class FieldReader;
class Image;
class RectTransform;
}  // namespace engine

class VertexImage;

class ColorChunk : public engine::Behaviour {
  public:
    VertexImage* image = nullptr;
    engine::RectTransform* RectTran = nullptr;
    engine::Vector2 sizeDelta;
    // Where the colour symbol sits across the segment (local units from its pivot).
    float SymbolX = 0;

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
    // Hides the colour symbol for a while (a tilted tube) without forgetting it.
    void SetSymbolResting(bool resting);
    // The palette index whose shape the segment shows (0: none shown).
    int SymbolId() const { return symbolShown_; }

    // The shape for palette colour `id` (1..12), and the tone it is drawn in on `liquid`.
    static std::string SymbolSprite(int id);
    static engine::Color SymbolTone(const engine::Color& liquid);

    void Deserialize(engine::FieldReader& r);

  protected:
    void Awake() override;
    void LateUpdate() override;

  private:
    void Bind();
    void UpdateSymbol();
    void FitSymbol();

    engine::Handle<engine::Image> symbol_;
    int symbolVersion_ = -1;  // the settings version the shape was chosen for
    int symbolShown_ = 0;
    bool symbolResting_ = false;
};
