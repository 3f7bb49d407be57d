/*
 * Simulates a flat particle emitter and turns its live particles into textured quads. Play resets
 * the cycle, then each Update hands the scaled frame time to Simulate, which moves and removes old
 * particles, gives birth to new ones through EmitOne and ends the run once emission has stopped
 * and no particle is left. OnPopulateMesh reads the same particle list, so methods that change the
 * list from outside mark the vertices dirty. The random choices share one generator state, so the
 * number and order of draws decide how a seed plays out.
 */
#include "engine/particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/backend/SpriteLoader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/resources/FieldReader.h"

namespace engine {

void ParticleSystem::SetSprite(SpritePtr sprite) {
    sprite_ = std::move(sprite);
    SetVerticesDirty();
}

Texture2D* ParticleSystem::mainTexture() const {
    return sprite_ ? SpriteLoader::TextureOf(*sprite_) : nullptr;
}

namespace {

// Accepts 3 as a constant or [1, 3] as a range. It returns false for a missing field as well as a
// malformed one and then leaves the output untouched, which is why ReadCurveMember checks for
// presence before it reports a wrong type.
bool ReadCurve(const nlohmann::json& j, const char* field, MinMaxCurve& out) {
    auto it = j.find(field);
    if (it == j.end())
        return false;
    if (it->is_number()) {
        out = MinMaxCurve(it->get<float>());
        return true;
    }
    if (it->is_array() && it->size() == 2 && (*it)[0].is_number() && (*it)[1].is_number()) {
        out = MinMaxCurve((*it)[0].get<float>(), (*it)[1].get<float>());
        return true;
    }
    return false;
}

template <class T>
void ReadMember(FieldReader& r, const nlohmann::json& j, const char* module, const char* field,
                T& out) {
    auto it = j.find(field);
    if (it == j.end())
        return;
    if (!fields::Convert(*it, out)) {
        r.WrongType(std::string(module) + "." + field,
                    fields::KindName(static_cast<const T*>(nullptr)));
    }
}

void ReadCurveMember(FieldReader& r, const nlohmann::json& j, const char* module, const char* field,
                     MinMaxCurve& out) {
    if (j.contains(field) && !ReadCurve(j, field, out)) {
        r.WrongType(std::string(module) + "." + field, "number or [min, max]");
    }
}

}  // namespace

// A group that is missing or is not an object is passed over, and so is a missing field within a
// group, so the current values act as defaults.
void ParticleSystem::Deserialize(FieldReader& r) {
    ReadGraphicFields(r);
    if (const nlohmann::json* m = r.Get("main"); m != nullptr && m->is_object()) {
        ReadMember(r, *m, "main", "duration", main.duration);
        ReadMember(r, *m, "main", "loop", main.loop);
        ReadMember(r, *m, "main", "startDelay", main.startDelay);
        ReadCurveMember(r, *m, "main", "startLifetime", main.startLifetime);
        ReadCurveMember(r, *m, "main", "startSpeed", main.startSpeed);
        ReadCurveMember(r, *m, "main", "startSize", main.startSize);
        ReadCurveMember(r, *m, "main", "startRotation", main.startRotation);
        ReadCurveMember(r, *m, "main", "startAngularVelocity", main.startAngularVelocity);
        ReadMember(r, *m, "main", "startColorMin", main.startColorMin);
        ReadMember(r, *m, "main", "startColorMax", main.startColorMax);
        ReadMember(r, *m, "main", "gravity", main.gravity);
        ReadMember(r, *m, "main", "simulationSpace", main.simulationSpace);
        ReadMember(r, *m, "main", "maxParticles", main.maxParticles);
        ReadMember(r, *m, "main", "playOnAwake", main.playOnAwake);
        ReadMember(r, *m, "main", "stopAction", main.stopAction);
    }
    if (const nlohmann::json* e = r.Get("emission"); e != nullptr && e->is_object()) {
        ReadMember(r, *e, "emission", "enabled", emission.enabled);
        ReadMember(r, *e, "emission", "rateOverTime", emission.rateOverTime);
        if (auto it = e->find("bursts"); it != e->end() && it->is_array()) {
            // A given array replaces the earlier bursts instead of adding to them. Times should
            // ascend, because Simulate walks the list once per cycle and waits at the first burst
            // that is not due yet.
            emission.bursts.clear();
            for (const auto& b : *it) {
                Burst burst;
                if (b.is_array() && b.size() == 2) {
                    burst.time = b[0].get<float>();
                    burst.count = b[1].get<int>();
                } else if (b.is_object()) {
                    burst.time = b.value("time", 0.0f);
                    burst.count = b.value("count", 1);
                }
                emission.bursts.push_back(burst);
            }
        }
    }
    if (const nlohmann::json* s = r.Get("shape"); s != nullptr && s->is_object()) {
        ReadMember(r, *s, "shape", "shapeType", shape.shapeType);
        ReadMember(r, *s, "shape", "radius", shape.radius);
        ReadMember(r, *s, "shape", "angle", shape.angle);
        ReadMember(r, *s, "shape", "arc", shape.arc);
        ReadMember(r, *s, "shape", "boxSize", shape.boxSize);
    }
    if (const nlohmann::json* l = r.Get("overLifetime"); l != nullptr && l->is_object()) {
        ReadMember(r, *l, "overLifetime", "fadeOut", overLifetime.fadeOut);
        ReadMember(r, *l, "overLifetime", "fadeStart", overLifetime.fadeStart);
        ReadMember(r, *l, "overLifetime", "endSizeScale", overLifetime.endSizeScale);
        ReadMember(r, *l, "overLifetime", "drag", overLifetime.drag);
    }
    SpritePtr sprite;
    if (r.ReadSprite("sprite", sprite, true))
        SetSprite(sprite);
    // Read as a 64-bit number so that the whole unsigned 32-bit range fits; other values wrap, so
    // -1 becomes 4294967295. The generator takes the seed in Awake, or in Play while its state is
    // still 0.
    long long seed = 0;
    if (r.ReadOptional("randomSeed", seed))
        randomSeed = static_cast<std::uint32_t>(seed);
}

void ParticleSystem::ReadGraphicFields(FieldReader& r) {
    Color c = color();
    if (r.ReadOptional("color", c))
        SetColor(c);
    r.ReadOptional("raycastTarget", raycastTarget);
}

void ParticleSystem::Awake() {
    // Zero is a fixed point of xorshift and would yield 0 forever, so seed 0 is replaced by 1 and
    // gives the same particles as seed 1.
    rng_ = randomSeed != 0 ? randomSeed : 1;
    if (main.playOnAwake) {
        Play();
    }
}

float ParticleSystem::Random01() {
    // xorshift32: the same seed gives the same particles, run after run.
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    // Takes the low 24 bits, which a float holds exactly, and divides by 2 to the 24th. The result
    // runs from 0 up to but not including 1.
    return static_cast<float>(rng_ & 0xFFFFFF) / static_cast<float>(0x1000000);
}

// Restarts the cycle and its delay but keeps live particles and the generator state, so a second
// Play continues the random sequence. The check for 0 covers a call made before Awake has seeded
// the generator.
void ParticleSystem::Play() {
    if (rng_ == 0)
        rng_ = randomSeed != 0 ? randomSeed : 1;
    playing_ = true;
    emitting_ = true;
    finished_ = false;
    cycleTime_ = 0;
    delayLeft_ = main.startDelay;
    emitCarry_ = 0;
    nextBurst_ = 0;
}

// Ends emission but leaves playing_ set, so the particles live out their time and a later Simulate
// calls Finish, which runs the stop action. With clear set, that happens on the next step of
// positive length.
void ParticleSystem::Stop(bool clear) {
    emitting_ = false;
    if (clear)
        Clear();
}

void ParticleSystem::Clear() {
    particles_.clear();
    SetVerticesDirty();
}

// Works without Play too; Simulate moves such particles, but no stop action follows them while the
// system is not playing.
void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i)
        EmitOne(0);
    SetVerticesDirty();
}

// Adds one particle that was born `age` seconds ago. At the particle limit it returns before
// drawing any random number, so the limit also affects the values later particles get.
void ParticleSystem::EmitOne(float age) {
    if (static_cast<int>(particles_.size()) >= main.maxParticles)
        return;
    Particle p;
    Vector3 dir{0, 1, 0};
    Vector3 at{0, 0, 0};
    switch (shape.shapeType) {
        case ParticleSystemShapeType::Point:
            break;
        case ParticleSystemShapeType::Circle: {
            // The radius is drawn evenly, so particles gather towards the centre, and each one
            // flies straight outwards from it.
            const float a = shape.arc * Random01() * Mathf::Deg2Rad;
            dir = {std::cos(a), std::sin(a), 0};
            at = dir * (shape.radius * Random01());
            break;
        }
        case ParticleSystemShapeType::Cone: {
            // The angle is measured to either side of straight up: 30 gives directions from -30 to
            // +30 degrees, a fan of 60.
            const float a = (Random01() * 2 - 1) * shape.angle * Mathf::Deg2Rad;
            dir = {-std::sin(a), std::cos(a), 0};
            at = {(Random01() * 2 - 1) * shape.radius, 0, 0};
            break;
        }
        case ParticleSystemShapeType::Box: {
            at = {(Random01() - 0.5f) * shape.boxSize.x, (Random01() - 0.5f) * shape.boxSize.y, 0};
            break;
        }
    }
    const float speed = Pick(main.startSpeed);
    p.position = at;
    p.velocity = dir * speed;
    // World particles pass through the transform once, at birth, so moving the emitter afterwards
    // does not drag them along. Local ones stay relative to it.
    if (main.simulationSpace == ParticleSystemSimulationSpace::World) {
        p.position = transform()->TransformPoint(at);
        p.velocity = transform()->localToWorldMatrix().MultiplyVector(p.velocity);
    }
    // The floor keeps the lifetime above zero, as OnPopulateMesh divides by it.
    p.startLifetime = std::max(0.001f, Pick(main.startLifetime));
    p.remainingLifetime = p.startLifetime - age;
    // Catches up along a straight line, without gravity or drag for that part. A particle whose
    // lifetime is already used up by then is dropped.
    p.position += p.velocity * age;
    if (p.remainingLifetime <= 0)
        return;
    p.startSize = Pick(main.startSize);
    p.rotation = Pick(main.startRotation);
    p.angularVelocity = Pick(main.startAngularVelocity);
    const float t = Random01();
    p.startColor = Color::Lerp(main.startColorMin, main.startColorMax, t);
    particles_.push_back(p);
}

// A step of zero length does nothing at all, so a paused game freezes the particles and also holds
// back the stop action.
void ParticleSystem::Simulate(float dt) {
    if (dt <= 0)
        return;
    const bool hadParticles = !particles_.empty();
    // Age and move the live particles.
    const float drag = std::clamp(1 - overLifetime.drag * dt, 0.0f, 1.0f);
    for (Particle& p : particles_) {
        p.remainingLifetime -= dt;
        p.velocity.y -= main.gravity * dt;
        p.velocity = p.velocity * drag;
        p.position += p.velocity * dt;
        p.rotation += p.angularVelocity * dt;
    }
    RemoveDead();

    // Emission.
    if (isEmitting()) {
        float step = dt;
        if (delayLeft_ > 0) {
            const float used = std::min(delayLeft_, step);
            delayLeft_ -= used;
            step -= used;
        }
        // Splits the step at cycle ends. With duration 1, cycle time 0.9 and a step of 0.3, the
        // first pass runs 0.1 and leaves 0.2 for the next cycle; a burst at 0.95 is born with age
        // 0.05 + 0.2 = 0.25.
        while (step > 0 && emitting_) {
            const float toCycleEnd = main.duration - cycleTime_;
            const float run = std::min(step, std::max(toCycleEnd, 0.0f));
            const float from = cycleTime_;
            cycleTime_ += run;
            step -= run;
            // Particles born during the step have already lived the rest of it.
            while (nextBurst_ < emission.bursts.size() &&
                   emission.bursts[nextBurst_].time <= cycleTime_) {
                const Burst& burst = emission.bursts[nextBurst_];
                // Bursts that lie before this pass, or that come due while emission is disabled,
                // are still stepped over, so they do not fire late.
                if (emission.enabled && burst.time >= from) {
                    for (int i = 0; i < burst.count; ++i)
                        EmitOne(cycleTime_ - burst.time + step);
                }
                ++nextBurst_;
            }
            if (emission.enabled && emission.rateOverTime > 0) {
                const float interval = 1 / emission.rateOverTime;
                // emitCarry_ is the fraction of the next particle already earned. At rate 10 with
                // carry 0.5, a run of 0.2 from time 0 raises it to 2.5: two particles are born at
                // 0.05 and 0.15, and 0.5 remains. The carry survives a loop, so the spacing
                // continues across cycles.
                float bornAt = from + (1 - emitCarry_) * interval;
                emitCarry_ += run * emission.rateOverTime;
                while (emitCarry_ >= 1) {
                    emitCarry_ -= 1;
                    EmitOne(std::max(0.0f, cycleTime_ - bornAt) + step);
                    bornAt += interval;
                }
            }
            if (cycleTime_ >= main.duration) {
                if (main.loop) {
                    cycleTime_ = 0;
                    nextBurst_ = 0;
                    // Without this exit a looping system of duration 0 would never use up the step
                    // and would spin here forever.
                    if (run <= 0 && step > 0) {
                        // A cycle of no length: nothing more to emit in this step.
                        break;
                    }
                } else {
                    emitting_ = false;
                }
            }
        }
    }

    // The earlier state counts too: when the last particle dies in this step, the mesh must be
    // rebuilt once more to remove its quad.
    if (hadParticles || !particles_.empty())
        SetVerticesDirty();
    if (playing_ && !emitting_ && particles_.empty())
        Finish();
}

void ParticleSystem::RemoveDead() {
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.remainingLifetime <= 0; }),
                     particles_.end());
}

// The finished_ flag lets the stop action run once per Play, which resets it.
void ParticleSystem::Finish() {
    playing_ = false;
    if (finished_)
        return;
    finished_ = true;
    switch (main.stopAction) {
        case ParticleSystemStopAction::None:
            break;
        case ParticleSystemStopAction::Disable:
            gameObject()->SetActive(false);
            break;
        case ParticleSystemStopAction::Destroy:
            Object::Destroy(gameObject());
            break;
    }
}

void ParticleSystem::Update() {
    Simulate(Time::deltaTime());
}

int ParticleSystem::GetParticles(std::span<Particle> out) const {
    const size_t n = std::min(out.size(), particles_.size());
    std::copy_n(particles_.begin(), n, out.begin());
    return static_cast<int>(n);
}

// Overwrites the first live particles and cannot add any: with five alive and a count of 3, the
// last two keep their state. A negative count changes none. Entries handed in with no lifetime
// left are removed at once.
void ParticleSystem::SetParticles(std::span<const Particle> in, int count) {
    const size_t n =
        std::min({in.size(), particles_.size(), static_cast<size_t>(std::max(count, 0))});
    std::copy_n(in.begin(), n, particles_.begin());
    RemoveDead();
    SetVerticesDirty();
}

void ParticleSystem::OnPopulateMesh(VertexHelper& vh) {
    vh.Clear();
    const bool world = main.simulationSpace == ParticleSystemSimulationSpace::World;
    // The mesh is in local space, so world positions are converted back. Size and rotation are
    // applied after that, along the local axes.
    const Matrix4x4 toLocal = world ? transform()->worldToLocalMatrix() : Matrix4x4::identity();
    const Color tint = color();
    for (const Particle& p : particles_) {
        // Runs from 0 at birth to 1 at death. With start size 10 and end scale 0.5, a particle at
        // 0.5 is drawn at 7.5.
        const float life = 1 - std::clamp(p.remainingLifetime / p.startLifetime, 0.0f, 1.0f);
        const float size = p.startSize * (1 + (overLifetime.endSizeScale - 1) * life);
        Color c = p.startColor * tint;
        if (overLifetime.fadeOut) {
            // Keeps the divisor below above zero. With fadeStart 0.6, life 0.8 gives 0.2 / 0.4,
            // half the alpha; earlier than 0.6 the quotient exceeds 1 and is clamped to full
            // alpha.
            const float start = std::clamp(overLifetime.fadeStart, 0.0f, 0.99f);
            c.a *= std::clamp((1 - life) / (1 - start), 0.0f, 1.0f);
        }
        const Vector3 centre = world ? toLocal.MultiplyPoint(p.position) : p.position;
        const float h = size * 0.5f;
        const float a = p.rotation * Mathf::Deg2Rad;
        const float cs = std::cos(a) * h, sn = std::sin(a) * h;
        // Corners: bottom-left, top-left, top-right, bottom-right, turned by the rotation.
        const Vector2 corner[4] = {
            {-cs + sn, -sn - cs}, {-cs - sn, -sn + cs}, {cs - sn, sn + cs}, {cs + sn, sn - cs}};
        const Vector2 uv[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        // Indices count from the vertices already added, so each quad's two triangles refer to its
        // own four corners.
        const int first = vh.currentVertCount();
        for (int i = 0; i < 4; ++i) {
            vh.AddVert({centre.x + corner[i].x, centre.y + corner[i].y, 0}, c, uv[i]);
        }
        vh.AddTriangle(first, first + 1, first + 2);
        vh.AddTriangle(first + 2, first + 3, first);
    }
}

}  // namespace engine
