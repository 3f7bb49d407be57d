// Event bus dispatch cost: one trigger reaching ten listeners.
#include <benchmark/benchmark.h>

#include <array>
#include <string>

#include "core/EventManager.h"

namespace {

// Times EventManager::Trigger with no payload, an int and a string, and once with listeners whose
// signature does not fit. Each benchmark registers its listeners through Listeners() under a key
// of its own, triggers that key in the timed loop and removes them afterwards. Registration and
// removal stay outside the timing.
struct Listener {
    int calls = 0;
    int sum = 0;
    void OnNone() { ++calls; }
    void OnInt(int v) { sum += v; }
    void OnText(const std::string& v) { sum += static_cast<int>(v.size()); }
};

constexpr int kListeners = 10;

// The static array outlives the call, so the registered addresses stay valid. Each lambda has its
// own type, which gives every benchmark a separate array, but setup runs again on every call.
template <class Setup>
std::array<Listener, kListeners>& Listeners(const char* key, Setup setup) {
    static std::array<Listener, kListeners> listeners{};
    for (auto& l : listeners) {
        setup(key, l);
    }
    return listeners;
}

void BM_TriggerNoPayloadTenListeners(benchmark::State& state) {
    const char* key = "bench_none";
    auto& listeners = Listeners(
        key, [](const char* k, Listener& l) { EventManager::Add(k, &l, &Listener::OnNone); });
    for (auto _ : state) {
        EventManager::Trigger(key);
    }
    benchmark::DoNotOptimize(listeners[0].calls);
    // The library may call this function several times while choosing an iteration count, and each
    // call adds the same ten again, so they must be removed first.
    for (auto& l : listeners) {
        EventManager::Remove(key, &l, &Listener::OnNone);
    }
}
BENCHMARK(BM_TriggerNoPayloadTenListeners);

void BM_TriggerIntTenListeners(benchmark::State& state) {
    const char* key = "bench_int";
    auto& listeners = Listeners(
        key, [](const char* k, Listener& l) { EventManager::Add(k, &l, &Listener::OnInt); });
    int i = 0;
    for (auto _ : state) {
        EventManager::Trigger(key, ++i);
    }
    benchmark::DoNotOptimize(listeners[0].sum);
    for (auto& l : listeners) {
        EventManager::Remove(key, &l, &Listener::OnInt);
    }
}
BENCHMARK(BM_TriggerIntTenListeners);

void BM_TriggerTextTenListeners(benchmark::State& state) {
    const char* key = "bench_text";
    auto& listeners = Listeners(
        key, [](const char* k, Listener& l) { EventManager::Add(k, &l, &Listener::OnText); });
    // Built outside the loop; at 38 characters it exceeds the usual small-string buffers, so a
    // copy during dispatch would show up as an allocation.
    const std::string name = "UIRoot/FixedRoot/GameView/Top/ResetBtn";
    for (auto _ : state) {
        EventManager::Trigger(key, name);
    }
    benchmark::DoNotOptimize(listeners[0].sum);
    for (auto& l : listeners) {
        EventManager::Remove(key, &l, &Listener::OnText);
    }
}
BENCHMARK(BM_TriggerTextTenListeners);

// Ten listeners under the name, none of the trigger's arity: the walk alone.
void BM_TriggerSkippingTenListeners(benchmark::State& state) {
    const char* key = "bench_skip";
    auto& listeners = Listeners(
        key, [](const char* k, Listener& l) { EventManager::Add(k, &l, &Listener::OnInt); });
    for (auto _ : state) {
        // OnInt needs an argument and none is passed; the gap to BM_TriggerNoPayloadTenListeners
        // is roughly the cost of the ten calls.
        EventManager::Trigger(key);
    }
    benchmark::DoNotOptimize(listeners[0].sum);
    for (auto& l : listeners) {
        EventManager::Remove(key, &l, &Listener::OnInt);
    }
}
BENCHMARK(BM_TriggerSkippingTenListeners);

}  // namespace

BENCHMARK_MAIN();
