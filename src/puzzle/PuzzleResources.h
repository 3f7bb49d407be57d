#pragma once
// Where the puzzle's objects come from (through ResourceMgr): the tube, its liquid segments,
// the tutorial's hand and the effects are instances of the game's templates ("Prefabs/Item/Tube",
// "Prefabs/Item/ColorChunk", "Prefabs/Item/Hand", "Prefabs/Effect/...").

#include <string>

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

class ColorChunk;
class TubeController;

class PuzzleResources {
  public:
    PuzzleResources() = delete;

    static TubeController* LoadTube(engine::Transform* parent);
    static ColorChunk* LoadColorChunk(engine::Transform* parent);
    static engine::GameObject* LoadHand(engine::Transform* parent);
    static engine::GameObject* LoadEffect(const std::string& path, engine::Transform* parent);
};
