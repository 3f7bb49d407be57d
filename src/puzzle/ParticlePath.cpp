/*
 * Steers live particles by rewriting their velocities once per frame. Awake ties the particle
 * lifetime to the number of waypoints, Update turns a particle's age into a leg index and a
 * velocity, and ApplyLifetime runs again once Speed has changed. Without a particle system or
 * waypoints, Awake clears both flags and Update returns early.
 */
#include "puzzle/ParticlePath.h"

#include "engine/resources/FieldReader.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

void ParticlePath::Awake() {
    if (PS == nullptr)
        PS = GetComponent<engine::ParticleSystem>();
    if (PS != nullptr && !Waypoints.empty()) {
        ApplyLifetime();
        PS->main.simulationSpace = engine::ParticleSystemSimulationSpace::Local;
        transform()->SetLocalRotation(engine::Quaternion::identity());
    } else {
        IsApprove = false;
        IsPath = false;
    }
}

void ParticlePath::ApplyLifetime() {
    appliedSpeed_ = Speed;
    PS->main.startLifetime = Speed * static_cast<float>(Waypoints.size());
}

void ParticlePath::Update() {
    if (!IsApprove || !IsPath || PS == nullptr)
        return;
    if (Speed != appliedSpeed_)
        ApplyLifetime();
    const int count = PS->particleCount();
    particles_.resize(static_cast<size_t>(count));
    PS->GetParticles(particles_);
    const float n = static_cast<float>(Waypoints.size());
    const float xScale = transform()->localScale().x;
    for (auto& p : particles_) {
        const float lifetime = p.startLifetime;
        // With 4 waypoints and Speed 2 the lifetime is 8. At age 3, floor(3 / 8 * 4) = 1 picks the
        // leg from waypoint 1 to 2; from age 6 the index is 3, which has no next waypoint, so the
        // particle ends.
        const int k = static_cast<int>(std::floor((lifetime - p.remainingLifetime) / lifetime * n));
        if (k < 0 || k >= static_cast<int>(Waypoints.size()) - 1) {
            p.remainingLifetime = 0;
            continue;
        }
        const engine::Vector3 leg =
            Waypoints[static_cast<size_t>(k) + 1] - Waypoints[static_cast<size_t>(k)];
        p.velocity = leg / Speed / xScale;
    }
    PS->SetParticles(particles_, count);
}

void ParticlePath::Deserialize(engine::FieldReader& r) {
    r.ReadOptional("IsApprove", IsApprove);
    r.ReadOptional("IsPath", IsPath);
    r.Read("Waypoints", Waypoints);
    r.ReadOptional("Speed", Speed);
    r.ReadRef("PS", PS, true);
}
