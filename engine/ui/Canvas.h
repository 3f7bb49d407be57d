#pragma once
// The root of a drawn part of the interface. A root canvas covers the screen: its rectangle is
// the screen divided by its scale factor (see CanvasScaler) and its world units are screen
// pixels, origin bottom-left, y up. Canvases draw by sorting order (lowest first), equal orders
// in hierarchy order; the graphics of one canvas draw in hierarchy order, and that order is
// each graphic's depth. A nested canvas draws its own graphics; it keeps its root's sorting
// order unless it overrides the sorting.
#include <cstdint>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/ui/Camera.h"

namespace engine {

class Engine;
class Graphic;
class RectTransform;

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

class Canvas : public Behaviour {
  public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    bool pixelPerfect = false;
    float planeDistance = 100;
    int sortingLayerID = 0;
    float referencePixelsPerUnit = 100;
    int targetDisplay = 0;

    Camera* worldCamera() const { return worldCamera_.get(); }
    void SetWorldCamera(Camera* camera) { worldCamera_ = camera; }
    Handle<Camera>& worldCameraHandle() { return worldCamera_; }  // for template references
    int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order);
    bool overrideSorting() const { return overrideSorting_; }
    void SetOverrideSorting(bool on);
    // The order this canvas draws with (its root's unless it overrides the sorting).
    int effectiveSortingOrder() const;
    // Screen pixels per canvas unit (a nested canvas uses its root's).
    float scaleFactor() const;
    void SetScaleFactor(float scale);

    bool isRootCanvas() const { return parentCanvas() == nullptr; }
    Canvas* rootCanvas() const;
    Canvas* parentCanvas() const;
    // The camera the canvas is seen through for pointer positions (null: overlay).
    Camera* eventCamera() const;

    // The enabled graphics this canvas draws, in drawing order (graphic depth = index).
    const std::vector<Graphic*>& graphics();
    // Marks every graphic of this canvas for a rebuild (after a scale change).
    void SetAllGraphicsDirty();

    // Sizes and places the root canvases among `canvases` for the engine's current screen.
    static void PlaceRootCanvases(Engine& engine, const std::vector<Canvas*>& canvases);
    // Canvases of the running scene (enabled, on active objects) in drawing order.
    static std::vector<Canvas*> CanvasesInDrawOrder(Engine& engine);

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnTransformParentChanged() override;

  private:
    void PlaceOnScreen(int width, int height);
    void CollectGraphics(Transform* t, bool isSelf);

    Handle<Camera> worldCamera_;
    int sortingOrder_ = 0;
    bool overrideSorting_ = false;
    float scaleFactor_ = 1;
    std::vector<Graphic*> graphics_;
    std::uint64_t graphicsVersion_ = 0;
};

}  // namespace engine
