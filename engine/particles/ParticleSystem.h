// A small particle system for the interface: particles are born by an emission rate and by
// bursts, live for their start lifetime, move with their velocity (plus gravity), fade and
// shrink over their life, and are drawn as textured quads through the interface renderer.
//
// Particles are simulated in the system's own space (Local: positions and velocities are in
// the object's local units and follow the object) or in world space (World: they stay where
// they were born when the object moves). Other components may read the live particles, change
// their velocity or remaining lifetime, and write them back (GetParticles / SetParticles).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/Math.h"
#include "engine/resources/Assets.h"
#include "engine/ui/Graphic.h"

namespace engine {

class FieldReader;
class Texture2D;

enum class ParticleSystemSimulationSpace { Local = 0, World = 1 };
enum class ParticleSystemStopAction { None = 0, Disable = 1, Destroy = 2 };
enum class ParticleSystemShapeType { Point = 0, Circle = 1, Cone = 2, Box = 3 };

// A value picked uniformly between two constants for every new particle.
struct MinMaxCurve {
    float min = 0;
    float max = 0;
    MinMaxCurve() = default;
    MinMaxCurve(float constant) : min(constant), max(constant) {}  // NOLINT
    MinMaxCurve(float lo, float hi) : min(lo), max(hi) {}
    float constant() const { return max; }
};

class ParticleSystem : public Graphic {
  public:
    struct Particle {
        Vector3 position;
        Vector3 velocity;
        float startLifetime = 1;
        float remainingLifetime = 0;  // the particle ends when this reaches 0
        float startSize = 1;
        Color startColor = Color::white();
        float rotation = 0;         // degrees
        float angularVelocity = 0;  // degrees per second
    };

    struct Burst {
        float time = 0;  // seconds after the start of a cycle
        int count = 1;
    };

    struct MainModule {
        float duration = 5;  // one cycle, seconds
        bool loop = true;
        float startDelay = 0;
        MinMaxCurve startLifetime{5};
        MinMaxCurve startSpeed{5};
        MinMaxCurve startSize{10};
        MinMaxCurve startRotation{0};
        MinMaxCurve startAngularVelocity{0};
        // Each particle takes a colour between these two (per channel, one random mix).
        Color startColorMin = Color::white();
        Color startColorMax = Color::white();
        float gravity = 0;  // units per second squared, downwards in the simulation space
        ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
        int maxParticles = 1000;
        bool playOnAwake = true;
        ParticleSystemStopAction stopAction = ParticleSystemStopAction::None;
    };

    struct EmissionModule {
        bool enabled = true;
        float rateOverTime = 10;  // particles per second
        std::vector<Burst> bursts;
    };

    struct ShapeModule {
        ParticleSystemShapeType shapeType = ParticleSystemShapeType::Cone;
        float radius = 0;  // births spread over this radius (circle, cone base)
        float angle = 25;  // cone: half opening around the up direction, degrees
        float arc = 360;   // circle: directions spread over this arc, degrees from +x
        Vector2 boxSize{0, 0};
    };

    struct LifetimeModule {
        bool fadeOut = true;     // alpha falls to 0 over the life
        float fadeStart = 0;     // share of the life that passes before the alpha starts to fall
        float endSizeScale = 1;  // size multiplier reached at the end of the life
        float drag = 0;          // share of the velocity lost per second
    };

    ParticleSystem() { raycastTarget = false; }

    MainModule main;
    EmissionModule emission;
    ShapeModule shape;
    LifetimeModule overLifetime;
    std::uint32_t randomSeed = 12345;

    // The picture every particle shows; none draws plain squares.
    void SetSprite(SpritePtr sprite);
    const SpritePtr& sprite() const { return sprite_; }
    Texture2D* mainTexture() const override;

    // Template fields: "main", "emission", "shape" and "overLifetime" objects with the members
    // of the modules above (a MinMaxCurve is a number or [min, max]), "sprite", "randomSeed".
    void Deserialize(FieldReader& r);

    void Play();
    // Stops emitting; the particles alive go on until they end (or vanish with clear).
    void Stop(bool clear = false);
    void Clear();
    void Emit(int count);
    // Advances the system by dt seconds (what Update does with the frame time).
    void Simulate(float dt);

    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return playing_ && emitting_; }
    bool IsAlive() const { return isEmitting() || !particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    float time() const { return cycleTime_; }

    // Copies the live particles into `out` (as many as fit); returns how many were copied.
    int GetParticles(std::span<Particle> out) const;
    // Replaces the first `count` live particles with `in`; a particle whose remaining
    // lifetime is 0 or less ends.
    void SetParticles(std::span<const Particle> in, int count);
    const std::vector<Particle>& particles() const { return particles_; }

  protected:
    void Awake() override;
    void Update() override;
    void OnPopulateMesh(VertexHelper& vh) override;

  private:
    float Random01();
    float Pick(const MinMaxCurve& c) { return c.min + (c.max - c.min) * Random01(); }
    void EmitOne(float age);
    void ReadGraphicFields(FieldReader& r);
    void RemoveDead();
    void Finish();

    std::vector<Particle> particles_;
    SpritePtr sprite_;
    bool playing_ = false;
    bool emitting_ = false;
    float cycleTime_ = 0;
    float delayLeft_ = 0;
    float emitCarry_ = 0;
    std::size_t nextBurst_ = 0;
    std::uint32_t rng_ = 0;
    bool finished_ = false;
};

}  // namespace engine
