#pragma once
// One star of the rating dialog: its button, the filled picture (child "Image") shown when the
// chosen count reaches its index, and the owner it tells its index when tapped (a plain
// listener: no click sound, no click event). Template type "StarItem" (fields "_selfBtn",
// "_starImg" as references).

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine {
class Button;
class FieldReader;
class Image;
}  // namespace engine

class IStar;

class StarItem : public engine::Behaviour {
  public:
    void Deserialize(engine::FieldReader& reader);

    // Remembers the owner and the index (1 to 5), then shows the star empty.
    void SetInfo(IStar* star, int index);
    // The filled picture shows exactly when `count` >= the index.
    void UpdateState(int count);

    int index = 0;
    engine::Handle<engine::Button> _selfBtn;
    engine::Handle<engine::Image> _starImg;
    IStar* _star = nullptr;

  protected:
    void Awake() override;

  private:
    void OnClick();
    bool listening_ = false;
};
