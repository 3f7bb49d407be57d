#pragma once
// A clickable text label that draws an underline under each of its generated lines. The
// underlines are child images "underline0", "underline1", ... made from textures of the
// label's colour; they are rebuilt when the label's generated character count changes (a text
// that changes but keeps its character count keeps its underlines). Building them destroys every
// child of the label's object. While the label is pressed the underlines are 30 % more
// transparent.

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/components/UnderlineProperty.h"

namespace engine {
class Texture2D;
}

class UnderLineText : public engine::Behaviour,
                      public engine::IPointerDownHandler,
                      public engine::IPointerUpHandler {
  public:
    static constexpr float cfg_PressedAlpha = 0.7f;

    const std::function<void()>& ClickEvent() const { return _clickEvent; }
    void SetClickEvent(std::function<void()> clickEvent) { _clickEvent = std::move(clickEvent); }

    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;

    // One property per generated line of the label.
    std::vector<UnderlineProperty> GetUnderlinePropertys();
    // The width of the line that starts at character index i (see the cpp).
    static float GetUnderlineWidth(const engine::TextGenerator& gen, int i);
    // The pivot of the underlines for an alignment.
    static engine::Vector2 PivotOf(engine::TextAnchor alignment);

    const std::vector<engine::Handle<engine::Image>>& lines() const { return _lines; }
    bool isInitUnderline() const { return _isInitUnderline; }
    int curCharacterCount() const { return _curCharacterCount; }

  protected:
    void Start() override;
    void Update() override;

  private:
    void CreateUnderLines();
    void ScaleAlpha(float factor, bool divide);

    engine::Handle<engine::Text> _text;
    int _curCharacterCount = 0;
    std::vector<engine::Handle<engine::Image>> _lines;
    std::vector<std::shared_ptr<engine::Texture2D>> _textures;
    std::function<void()> _clickEvent;
    bool _isInitUnderline = false;
};
