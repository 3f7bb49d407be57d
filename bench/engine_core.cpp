// Idle frame cost of the engine core: Tick() over a scene of 500 objects with a behaviour each
// (no routines or tweens running), and the number of heap allocations per idle frame.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/tween/Tweens.h"

namespace {
std::atomic<long> g_allocations{0};
}

// The global allocator is replaced to count allocations; GCC cannot see that the replaced new
// and delete belong together and warns about the malloc/free pair inside them.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

struct Idle : engine::Behaviour {
    int frames = 0;
    void Update() override { ++frames; }
};

void Build(int count) {
    engine::GameObject* root = engine::GameObject::CreateUI("Canvas");
    for (int i = 0; i < count; ++i) {
        engine::GameObject* go = engine::GameObject::CreateUI("G" + std::to_string(i), root);
        go->AddComponent<Idle>();
    }
}

void BM_IdleTick500(benchmark::State& state) {
    engine::Engine eng;
    eng.SetFixedDeltaTime(1.0 / 60);
    Build(500);
    for (int i = 0; i < 10; ++i)
        eng.Tick();  // Start has run, buffers are warm
    long before = g_allocations.load();
    long frames = 0;
    for (auto _ : state) {
        eng.Tick();
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(g_allocations.load() - before) / static_cast<double>(frames);
}
BENCHMARK(BM_IdleTick500);

void BM_Tick500WithTweens(benchmark::State& state) {
    engine::Engine eng;
    eng.SetFixedDeltaTime(1.0 / 60);
    Build(500);
    engine::Transform* root = eng.scene().roots()[0];
    for (int i = 0; i < 50; ++i) {
        engine::DOLocalMove(root->GetChild(i), {100, 0, 0}, 1e9f)->SetEase(engine::Ease::Linear);
    }
    for (int i = 0; i < 10; ++i)
        eng.Tick();
    long before = g_allocations.load();
    long frames = 0;
    for (auto _ : state) {
        eng.Tick();
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(g_allocations.load() - before) / static_cast<double>(frames);
}
BENCHMARK(BM_Tick500WithTweens);

}  // namespace

BENCHMARK_MAIN();
