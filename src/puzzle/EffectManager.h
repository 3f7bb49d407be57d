#pragma once
// Plays the game's one-shot effects: loads a new instance of the effect's template, places it
// at a world position and plays a sound with it. Effects are drawn on canvases of their own:
// the board's (a full tube) above the game screen and below the pages, the result page's (the
// win) above the pages. They take themselves away when their particles have run out.

#include <string>
#include <vector>

#include "core/AudioType.h"
#include "core/Singleton.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "puzzle/EffectType.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

// The scene's single "EffectManager" component (made on first use, kept across scene loads).
class EffectManager : public Singleton<EffectManager> {
  public:
    static constexpr const char* WinPath = "Prefabs/Effect/Win";
    static constexpr const char* WaterFullPath = "Prefabs/Effect/WaterFull";
    static constexpr int EffectSortingOrder = 40;       // above the pop-up pages
    static constexpr int BoardEffectSortingOrder = 25;  // above the game screen, below pages

    // The effect's instance (null when its template is missing).
    engine::GameObject* PlayEffect(EffectType effectType, AudioType audioType,
                                   const engine::Vector3& position);
    // The same in a colour: the effect's parts named "Glow" take `tint`, those named
    // "Sparkles" a light mix of it with white (a full tube's effect in the tube's colour).
    engine::GameObject* PlayEffect(EffectType effectType, AudioType audioType,
                                   const engine::Vector3& position, const engine::Color& tint);
    // Takes the playing effects of this type away at once (the win's, when its page closes).
    void EndEffects(EffectType effectType);
    // "Prefabs/Effect/Win"; "Prefabs/Effect/WaterFull" + 1..5 at random; "" otherwise.
    std::string GetEffectPath(EffectType effectType);
    // Effects played so far (for tests and the runner).
    int playedCount() const { return played_; }
    // World positions of the effects still playing, board effects first.
    std::vector<engine::Vector3> LivePositions() const;
    struct LiveEffect {
        engine::Vector3 position;
        int particles = 0;  // live particles of all its parts
    };
    // The effects still playing with their live particles, board effects first.
    std::vector<LiveEffect> LiveEffects() const;

  private:
    engine::Transform* EffectRoot(engine::Handle<engine::GameObject>& root, const char* name,
                                  int sortingOrder);

    engine::Handle<engine::GameObject> root_;
    engine::Handle<engine::GameObject> boardRoot_;
    int played_ = 0;
    unsigned int rng_ = 2463534242u;
};
