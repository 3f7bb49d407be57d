#pragma once
// A scroll view that ignores drags made with more than one finger: its begin-drag, drag and
// end-drag events do nothing while more than one touch is on the screen. Otherwise a drag
// moves `content` (a child of `viewport`, by default this object) with the pointer along the
// enabled axes; with MovementType::Clamped the content cannot be dragged past the viewport's
// edges.

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/EventInterfaces.h"

class UIScrollRect : public engine::Behaviour,
                     public engine::IBeginDragHandler,
                     public engine::IDragHandler,
                     public engine::IEndDragHandler {
  public:
    enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };

    engine::Handle<engine::RectTransform> content;
    engine::Handle<engine::RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    // Elastic moves as Clamped here (no spring back).
    MovementType movementType = MovementType::Clamped;

    void OnBeginDrag(engine::PointerEventData& eventData) override;
    void OnDrag(engine::PointerEventData& eventData) override;
    void OnEndDrag(engine::PointerEventData& eventData) override;

    bool isDragging() const { return m_Dragging; }
    // Touches on the screen now (the event system's pressed pointers).
    static int TouchCount();

  protected:
    void Awake() override;

  private:
    engine::RectTransform* ViewRect() const;
    bool PointerInView(const engine::PointerEventData& eventData, engine::Vector2 screen,
                       engine::Vector2& local) const;
    engine::Vector2 ClampOffset(engine::Vector2 anchored) const;

    bool m_Dragging = false;
    engine::Vector2 m_PointerStartLocal;
    engine::Vector2 m_ContentStart;
};
