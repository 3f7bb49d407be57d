// The cost of one idle frame of an interface scene with 500 graphics (images and texts),
// headless and without drawing: what every frame of a still screen costs the engine.
// Also the cost of building the draw list and of a full software-rendered frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/backend/headless/HeadlessPlatform.h"
#include "engine/backend/headless/OffscreenTarget.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIInputSystem.h"
#include "engine/ui/UIRenderSystem.h"

namespace {

// Builds a laid-out interface scene on a headless engine and times three levels of work on it. The
// constructor adds the input and render systems, fills one canvas with panels and ticks until the
// scene has settled; each benchmark then makes its own copy, so no state passes between them. The
// first times Tick() alone, the second only BuildDrawList(), and the third a tick followed by
// RenderTo() into an offscreen target.
struct Scene500 {
    std::unique_ptr<engine::Engine> eng;
    engine::UIRenderSystem* render = nullptr;

    Scene500() {
        eng = std::make_unique<engine::Engine>(
            std::make_unique<engine::HeadlessPlatform>(1080, 1920));
        eng->SetFixedDeltaTime(1.0 / 60);
        eng->AddSystem(std::make_unique<engine::UIInputSystem>(*eng));
        // The engine takes ownership of the system, so render is a borrowed pointer that must not
        // be used after eng is gone. The cast is unchecked and has to name the type created here.
        render = static_cast<engine::UIRenderSystem*>(
            eng->AddSystem(std::make_unique<engine::UIRenderSystem>(*eng)));
        engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
        engine::GameObject* root = engine::GameObject::CreateUI("Canvas");
        root->AddComponent<engine::Canvas>();
        auto* scaler = root->AddComponent<engine::CanvasScaler>();
        scaler->uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
        // Same size as the headless screen, so the width and height ratios are both 1.
        scaler->referenceResolution = {1080, 1920};
        scaler->screenMatchMode = engine::CanvasScaler::ScreenMatchMode::Expand;
        root->AddComponent<engine::GraphicRaycaster>();
        // 50 panels of 9 images and one text each.
        for (int p = 0; p < 50; ++p) {
            engine::GameObject* panel =
                engine::GameObject::CreateUI("Panel" + std::to_string(p), root);
            panel->rectTransform()->SetSizeDelta({200, 150});
            // Five columns 210 apart and ten rows 160 apart, row by row through integer division:
            // p = 7 is column 2, row 1, at (0, -640). The 200 by 150 panels therefore never
            // overlap.
            panel->rectTransform()->SetAnchoredPosition(
                {static_cast<float>(p % 5) * 210 - 420, static_cast<float>(p / 5) * 160 - 800});
            for (int i = 0; i < 9; ++i) {
                engine::GameObject* go =
                    engine::GameObject::CreateUI("Img" + std::to_string(i), panel);
                go->rectTransform()->SetSizeDelta({40, 40});
                // A 3 by 3 grid around the panel's centre: i = 5 is column 2, row 1, at (50, 0).
                go->rectTransform()->SetAnchoredPosition(
                    {static_cast<float>(i % 3) * 50 - 50, static_cast<float>(i / 3) * 45 - 45});
                go->AddComponent<engine::Image>()->SetColor({0.2f, 0.5f, 0.9f, 1});
            }
            auto* t = engine::GameObject::CreateUI("Label", panel)->AddComponent<engine::Text>();
            t->SetText("Level " + std::to_string(p + 1));
            t->SetFontSize(34);
        }
        // First-frame work is done here, outside the timed loops.
        for (int i = 0; i < 3; ++i)
            eng->Tick();
    }
};

void BM_IdleFrame500Graphics(benchmark::State& state) {
    Scene500 scene;
    for (auto _ : state) {
        scene.eng->Tick();
    }
}
BENCHMARK(BM_IdleFrame500Graphics)->Unit(benchmark::kMicrosecond);

void BM_DrawList500Graphics(benchmark::State& state) {
    Scene500 scene;
    scene.render->BuildDrawList();  // meshes built once
    for (auto _ : state) {
        benchmark::DoNotOptimize(scene.render->BuildDrawList().vertices().data());
    }
}
BENCHMARK(BM_DrawList500Graphics)->Unit(benchmark::kMicrosecond);

void BM_SoftwareRenderedFrame500Graphics(benchmark::State& state) {
    Scene500 scene;
    // Created once before the loop, so its allocation is not part of the measured frame.
    engine::OffscreenTarget target(1080, 1920);
    for (auto _ : state) {
        scene.eng->Tick();
        scene.render->RenderTo(target.renderer());
    }
}
BENCHMARK(BM_SoftwareRenderedFrame500Graphics)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
