// The particle system (births, lifetimes, simulation space), the path that steers particles
// along waypoints, and the effect spawner's templates.

#include <gtest/gtest.h>

#include <set>

#include "PuzzleFixture.h"
#include "engine/core/RectTransform.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/ui/Canvas.h"
#include "puzzle/EffectManager.h"
#include "puzzle/ParticlePath.h"

namespace puzzle_test {
namespace {

using engine::ParticleSystem;
using engine::Vector3;

// Checks particle systems by stepping them with Simulate or by running whole frames, and compares
// counts, positions and velocities with times worked out by hand. Make builds a system with no
// emission rate, so its births come from what a test adds, such as bursts or Emit calls. The later
// tests go through the EffectManager instance, which builds an effect from a template and returns
// its object. Since effects remove their own objects, tests that outlive one hold it by Handle,
// which turns false once the object is gone.
class Particles : public PuzzleWorld {
  protected:
    // One cycle of 1 s without looping and a lifetime of 0.5 s are the base for the times in the
    // tests; a test that needs others overrides them before playing.
    ParticleSystem* Make(const char* name = "Fx") {
        engine::GameObject* go = engine::GameObject::CreateUI(name, canvas);
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->main.loop = false;
        ps->main.duration = 1;
        ps->main.startLifetime = 0.5f;
        ps->main.startSpeed = 100;
        ps->emission.rateOverTime = 0;
        ps->shape.shapeType = engine::ParticleSystemShapeType::Point;
        return ps;
    }
};

TEST_F(Particles, BurstsEmitOnTimeAndParticlesEndWithTheirLifetime) {
    ParticleSystem* ps = Make();
    // Each burst is a time and a count: 5 particles at the start and 3 more at 0.25 s.
    ps->emission.bursts = {{0, 5}, {0.25f, 3}};
    ps->Play();
    ps->Simulate(0.1f);
    EXPECT_EQ(ps->particleCount(), 5);
    ps->Simulate(0.2f);  // t = 0.3
    EXPECT_EQ(ps->particleCount(), 8);
    ps->Simulate(0.25f);  // t = 0.55: the first burst has lived 0.55 s > 0.5 s
    EXPECT_EQ(ps->particleCount(), 3);
    for (const auto& p : ps->particles()) {
        EXPECT_GT(p.remainingLifetime, 0);
        EXPECT_LE(p.remainingLifetime, p.startLifetime);
    }
    // The second burst was born at 0.25 s and has now lived 0.55 s, so it is gone too.
    ps->Simulate(0.25f);  // t = 0.8
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_TRUE(ps->isPlaying()) << "the cycle of 1 s is not over";
    // The total reaches 1.05 s, just past the duration of 1 s.
    ps->Simulate(0.25f);
    EXPECT_FALSE(ps->isPlaying()) << "a cycle that does not loop ends";
}

TEST_F(Particles, RateOverTimeEmitsEvenlyAndLoopingStartsAgain) {
    ParticleSystem* ps = Make();
    ps->emission.rateOverTime = 10;
    // Long enough that no particle dies during the test, so the live count equals the number of
    // births.
    ps->main.startLifetime = 100;
    ps->main.loop = true;
    ps->Play();
    // Each step is worth 10 * 0.05 = 0.5 of a particle, so the fraction must carry over from step
    // to step to reach 10 after one second.
    for (int i = 0; i < 20; ++i)
        ps->Simulate(0.05f);
    EXPECT_EQ(ps->particleCount(), 10);
    // This second lies beyond the 1 s duration, so the next 10 births come only because the system
    // loops.
    for (int i = 0; i < 20; ++i)
        ps->Simulate(0.05f);
    EXPECT_EQ(ps->particleCount(), 20);
    EXPECT_TRUE(ps->isEmitting());
    ps->Stop();
    // Half a second would have added 5 births if the system were still emitting.
    ps->Simulate(0.5f);
    EXPECT_EQ(ps->particleCount(), 20) << "stopping leaves the live particles";
}

TEST_F(Particles, LocalParticlesFollowTheObjectWorldParticlesStay) {
    ParticleSystem* local = Make("Local");
    ParticleSystem* world = Make("World");
    world->main.simulationSpace = engine::ParticleSystemSimulationSpace::World;
    for (ParticleSystem* ps : {local, world}) {
        // With no speed of their own, the particles can change position only through the move of
        // their object.
        ps->main.startSpeed = 0;
        ps->main.startLifetime = 10;
        ps->Emit(1);
    }
    // Read before the object moves; after the move the birth place can no longer be taken from the
    // transform.
    const Vector3 worldBorn = world->particles()[0].position;
    for (ParticleSystem* ps : {local, world})
        ps->transform()->SetPosition({900, 900, 0});
    local->Simulate(0.1f);
    world->Simulate(0.1f);
    EXPECT_EQ(local->particles()[0].position, Vector3{}) << "local: at the object's origin";
    EXPECT_EQ(world->particles()[0].position, worldBorn) << "world: where it was born";
}

TEST_F(Particles, SetParticlesEndsThoseWithoutLifetimeAndDestroyActionRemovesTheObject) {
    ParticleSystem* ps = Make();
    ps->main.stopAction = engine::ParticleSystemStopAction::Destroy;
    ps->Play();
    ps->Emit(4);
    std::vector<ParticleSystem::Particle> copy(4);
    ASSERT_EQ(ps->GetParticles(copy), 4);
    // A particle written back with no lifetime left is dropped and the rest keep their order, so
    // the one at index 2 here is found at index 1 afterwards.
    copy[1].remainingLifetime = 0;
    copy[2].velocity = {7, 0, 0};
    ps->SetParticles(copy, 4);
    ASSERT_EQ(ps->particleCount(), 3);
    EXPECT_EQ(ps->particles()[1].velocity, (Vector3{7, 0, 0}));
    // Taken while the object still exists; the raw pointer must not be used after the frames
    // below.
    engine::Handle<engine::GameObject> go(ps->gameObject());
    Frames(70);  // the cycle ends at 1 s and the last particles at 0.5 s after birth
    EXPECT_FALSE(go) << "the system destroys its object when it is done";
}

TEST_F(Particles, PathSendsEachParticleAlongItsLegAndEndsItAtTheLastWaypoint) {
    ParticleSystem* ps = Make();
    ps->main.playOnAwake = false;
    engine::GameObject* go = ps->gameObject();
    // AddComponent runs Awake at once, before a caller can fill in any field, which is why the
    // working path further down is built from a template.
    auto* path = go->AddComponent<ParticlePath>();
    // Awake has run with no waypoints: the path switches itself off.
    EXPECT_FALSE(path->IsApprove);
    EXPECT_FALSE(path->IsPath);

    engine::GameObject* go2 = engine::GameObject::CreateUI("Path", canvas);
    go2->transform()->SetLocalEulerAngles({0, 0, 30});
    go2->transform()->SetLocalScale({2, 1, 1});
    // Fields as a template would set them, before Awake.
    nlohmann::json tpl = {
        {"name", "Path"},
        {"rect", {{"sizeDelta", {0, 0}}}},
        {"components",
         {{{"type", "ParticleSystem"},
           {"fields",
            {{"main", {{"loop", false}, {"startSpeed", 0}, {"playOnAwake", false}}},
             {"emission", {{"rateOverTime", 0}}}}}},
          {{"type", "ParticlePath"},
           {"fields",
            {{"Speed", 0.5},
             {"Waypoints", {{0, 0, 0}, {100, 0, 0}, {100, 200, 0}, {0, 200, 0}}}}}}}}};
    engine::GameObject* built = engine::InstantiateJson(tpl, "test", canvas->transform());
    ASSERT_NE(built, nullptr);
    auto* steered = built->GetComponent<ParticleSystem>();
    auto* p2 = built->GetComponent<ParticlePath>();
    ASSERT_TRUE(p2->IsApprove && p2->IsPath);
    // Speed is the time in seconds for one leg, not a velocity, and the lifetime is that time
    // multiplied by the number of waypoints: 0.5 * 4 = 2 s. The three legs take only 1.5 s, so the
    // particle is expected to end by the path before its lifetime runs out.
    EXPECT_FLOAT_EQ(steered->main.startLifetime.max, 0.5f * 4);
    EXPECT_EQ(steered->main.simulationSpace, engine::ParticleSystemSimulationSpace::Local);
    steered->Play();
    steered->Emit(1);
    Frames(3);  // first leg: (100, 0) in 0.5 s
    ASSERT_EQ(steered->particleCount(), 1);
    // Start speed is zero, so this velocity comes from the path alone: the leg's length over its
    // time, 100 / 0.5 = 200 units a second.
    EXPECT_NEAR(steered->particles()[0].velocity.x, 100 / 0.5f, 1e-3f);
    EXPECT_NEAR(steered->particles()[0].velocity.y, 0, 1e-3f);
    for (int i = 0; i < 30; ++i)
        Frames(1);  // into the second leg
    // The second leg is twice as long but takes the same time, so the particle moves at 400 units
    // a second, now straight along y.
    EXPECT_NEAR(steered->particles()[0].velocity.y, 200 / 0.5f, 1e-3f);
    EXPECT_NEAR(steered->particles()[0].velocity.x, 0, 1e-3f);
    for (int i = 0; i < 60; ++i)
        Frames(1);  // past the third waypoint: ended
    EXPECT_EQ(steered->particleCount(), 0);
    (void)go2;
}

TEST_F(Particles, WinAndFiveWaterFullVariants) {
    ASSERT_NE(EffectManager::Instance(), nullptr);
    EffectManager& fx = *EffectManager::Instance();
    EXPECT_EQ(fx.GetEffectPath(EffectType::Win), "Prefabs/Effect/Win");
    std::set<std::string> seen;
    // The variant differs from call to call, so many calls are collected in a set. The comparison
    // fails on a missing variant as well as on an unexpected path.
    for (int i = 0; i < 200; ++i)
        seen.insert(fx.GetEffectPath(EffectType::WaterFull));
    EXPECT_EQ(seen, (std::set<std::string>{"Prefabs/Effect/WaterFull1", "Prefabs/Effect/WaterFull2",
                                           "Prefabs/Effect/WaterFull3", "Prefabs/Effect/WaterFull4",
                                           "Prefabs/Effect/WaterFull5"}));
    // A value with no effect behind it yields an empty path.
    EXPECT_EQ(fx.GetEffectPath(static_cast<EffectType>(7)), "");
}

// The effects are played by the scene's one "EffectManager" object, which outlives scene loads;
// another one added later takes its own object away.
TEST_F(Particles, OneEffectManagerObjectPlaysTheEffects) {
    EffectManager* fx = EffectManager::Instance();
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(fx->gameObject()->name(), "EffectManager");
    EXPECT_EQ(fx->transform()->parent(), nullptr);
    engine::GameObject* other = engine::GameObject::Create("Another");
    other->AddComponent<EffectManager>();
    // The newcomer gives way while it is being added: its object is already marked for removal
    // with no frame run, and the instance stays the first one.
    EXPECT_TRUE(other->destroyRequested());
    EXPECT_EQ(EffectManager::Instance(), fx);
    ASSERT_NE(fx->PlayEffect(EffectType::Win, AudioType::None, {540, 960, 0}), nullptr);
    EXPECT_EQ(fx->playedCount(), 1);
}

// A full tube's effect takes the tube's colour: its glow in it, its sparkles from white to a
// light mix of it.
TEST_F(Particles, AFullTubesEffectTakesTheTubesColour) {
    const engine::Color tint(0.9f, 0.2f, 0.1f, 1);
    engine::GameObject* fx = EffectManager::Instance()->PlayEffect(
        EffectType::WaterFull, AudioType::None, {540, 960, 0}, tint);
    ASSERT_NE(fx, nullptr);
    int glows = 0, sparkles = 0;
    for (ParticleSystem* ps : fx->GetComponentsInChildren<ParticleSystem>()) {
        const std::string& name = ps->gameObject()->name();
        if (name == "Glow") {
            ++glows;
            EXPECT_EQ(ps->main.startColorMin, tint);
            EXPECT_EQ(ps->main.startColorMax, tint);
        } else if (name == "Sparkles") {
            ++sparkles;
            EXPECT_EQ(ps->main.startColorMin, engine::Color::white());
            // Mixing with white raises each channel but keeps their order. Halfway, for example,
            // the tint becomes (0.95, 0.6, 0.55): green is above 0.2, and red still leads green.
            EXPECT_GT(ps->main.startColorMax.g, tint.g);                    // lighter than the tube
            EXPECT_GT(ps->main.startColorMax.r, ps->main.startColorMax.g);  // still its hue
        }
    }
    // The counts keep the test from passing when the loop has found no system by these names.
    EXPECT_EQ(glows, 1);
    EXPECT_EQ(sparkles, 1);
}

// The win's effects end at once when asked (the result page closing); a full tube's go on.
TEST_F(Particles, EndingTheWinsEffectsLeavesTheBoardsOnes) {
    EffectManager* fx = EffectManager::Instance();
    engine::Handle<engine::GameObject> win(
        fx->PlayEffect(EffectType::Win, AudioType::None, {300, 600, 0}));
    engine::Handle<engine::GameObject> full(
        fx->PlayEffect(EffectType::WaterFull, AudioType::None, {540, 960, 0}));
    ASSERT_TRUE(win);
    ASSERT_TRUE(full);
    Frames(5);
    ASSERT_EQ(fx->LiveEffects().size(), 2u);
    // Live effects are listed in the order they were played, so the full tube's is at index 1 now
    // and moves to index 0 once the win's has ended.
    EXPECT_GT(fx->LiveEffects()[1].particles, 0);
    fx->EndEffects(EffectType::Win);
    ASSERT_EQ(fx->LiveEffects().size(), 1u) << "gone in the same frame";
    // The effect leaves the list at once, but its object is checked only after a frame has run.
    Frames(1);
    EXPECT_FALSE(win);
    EXPECT_TRUE(full);
    EXPECT_GT(fx->LiveEffects()[0].particles, 0);
}

TEST_F(Particles, EveryEffectTemplateBuildsPlaysAndTakesItselfAway) {
    for (const char* path :
         {"Prefabs/Effect/Win", "Prefabs/Effect/WaterFull1", "Prefabs/Effect/WaterFull2",
          "Prefabs/Effect/WaterFull3", "Prefabs/Effect/WaterFull4", "Prefabs/Effect/WaterFull5"}) {
        // Cleared for each effect, so that the log check at the end of the loop sees only this
        // one's messages.
        logs.clear();
        engine::GameObject* fx = EffectManager::Instance()->PlayEffect(
            path[15] == 'W' && path[16] == 'i' ? EffectType::Win : EffectType::WaterFull,
            AudioType::None, {540, 960, 0});
        ASSERT_NE(fx, nullptr) << path;
        engine::Handle<engine::GameObject> keep(fx);
        Frames(5);
        // Summed over all the systems in the effect, since a single one may have nothing alive at
        // this moment.
        int alive = 0;
        for (auto* ps : fx->GetComponentsInChildren<ParticleSystem>())
            alive += ps->particleCount();
        EXPECT_GT(alive, 0) << path;
        Frames(60 * 4);
        EXPECT_FALSE(keep) << path << " is still there";
        for (const auto& l : logs)
            EXPECT_EQ(l.find("Template"), std::string::npos) << l;
    }
}

// An effect stands where it was asked to, in screen units, also when it is the first of its
// canvas (made in that very frame) and once the frames have placed the canvases.
TEST_F(Particles, EffectsStayWhereTheyWerePlayed) {
    const engine::Vector3 at{200, 300, 0};
    for (EffectType type : {EffectType::WaterFull, EffectType::Win}) {
        engine::GameObject* fx = EffectManager::Instance()->PlayEffect(type, AudioType::None, at);
        ASSERT_NE(fx, nullptr);
        engine::Handle<engine::GameObject> keep(fx);
        Frames(2);
        // What the renderer does every frame.
        engine::Canvas::PlaceRootCanvases(*engine_, engine::Canvas::CanvasesInDrawOrder(*engine_));
        ASSERT_TRUE(keep);
        const engine::Vector3 now = fx->transform()->position();
        EXPECT_NEAR(now.x, at.x, 0.5f);
        EXPECT_NEAR(now.y, at.y, 0.5f);
    }
}

}  // namespace
}  // namespace puzzle_test
