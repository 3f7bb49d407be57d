#pragma once
// Steers the particles of a particle system along a path of waypoints: a particle spends an
// equal share of its life on each leg, flying from one waypoint to the next, and ends when it
// reaches the last one.

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/particles/ParticleSystem.h"

namespace engine {
class FieldReader;
}

class ParticlePath : public engine::Behaviour {
  public:
    void Deserialize(engine::FieldReader& r);

    bool IsApprove = true;
    bool IsPath = true;
    std::vector<engine::Vector3> Waypoints;
    engine::ParticleSystem* PS = nullptr;
    float Speed = 2;

  protected:
    void Awake() override;
    void Update() override;

  private:
    void ApplyLifetime();

    float appliedSpeed_ = 0;
    std::vector<engine::ParticleSystem::Particle> particles_;
};
