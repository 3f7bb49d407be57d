#pragma once
// What the player sees of the ad SDK: a shown interstitial or rewarded ad is a test ad above
// every page (its network, its countdown and a close button that is enabled once the ad may
// be closed; a tap on the ad is a click), the banner a strip in the banner space at the
// bottom, and the mediation debugger a panel with the SDK's state. One object of its own
// canvas, drawn above everything, kept across scene loads; it also ticks the SDK every frame.

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/resources/Assets.h"

namespace engine {
class GameObject;
class Text;
class Button;
class Image;
}  // namespace engine

namespace ads {

class MediationSdk;

class AdOverlay : public engine::Behaviour {
  public:
    // Sorting order of the overlay's canvas: above every page layer.
    static constexpr int cfg_SortingOrder = 32000;
    // Height of the banner strip in design units (the banner space of the screen).
    static constexpr float cfg_BannerHeight = 150;

    // The pictures of the panel and its button (plain rectangles without them).
    struct Style {
        engine::SpritePtr panel;
        engine::SpritePtr pill;
    };
    static void SetStyle(Style style);

    // Makes the overlay when an engine runs and there is none yet.
    static void Ensure(MediationSdk& sdk);
    // The overlay of the running engine, or null.
    static AdOverlay* Current();

    void Update() override;
    void OnDestroy() override;

    // Brings the objects in line with the SDK's state (Update does it every frame).
    void Sync();

  private:
    void Build();
    MediationSdk* sdk_ = nullptr;
    engine::Handle<engine::GameObject> ad_;
    engine::Handle<engine::Text> adTitle_;
    engine::Handle<engine::Text> adCountdown_;
    engine::Handle<engine::Button> adClose_;
    engine::Handle<engine::Text> adCloseCaption_;
    engine::Handle<engine::GameObject> banner_;
    engine::Handle<engine::Image> bannerImage_;
    engine::Handle<engine::Text> bannerText_;
    engine::Handle<engine::GameObject> debugger_;
    engine::Handle<engine::Text> debuggerText_;
};

}  // namespace ads
