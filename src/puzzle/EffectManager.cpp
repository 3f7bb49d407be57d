/*
 * Plays effects by loading an instance under one of two root canvases, placing it and starting its
 * sound. GetEffectPath chooses the template and EffectRoot makes the matching canvas on first use.
 * The tinted PlayEffect runs the plain one first and then recolours the new instance. EndEffects
 * and the two live lists find effects by walking the roots' children, so whatever is parented to a
 * root counts as an effect.
 */
#include "puzzle/EffectManager.h"

#include "app/sound/SoundMgr.h"
#include "diagnostics/Debuger.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "puzzle/PuzzleResources.h"

std::string EffectManager::GetEffectPath(EffectType effectType) {
    switch (effectType) {
        case EffectType::Win:
            return WinPath;
        case EffectType::WaterFull: {
            // A xorshift step on the generator's state. The state must never be zero, since zero
            // would stay zero; the seed is not zero and the step keeps it so. A remainder of 3
            // gives "Prefabs/Effect/WaterFull4".
            rng_ ^= rng_ << 13;
            rng_ ^= rng_ >> 17;
            rng_ ^= rng_ << 5;
            return std::string(WaterFullPath) + std::to_string(1 + rng_ % 5);
        }
    }
    return "";
}

engine::Transform* EffectManager::EffectRoot(engine::Handle<engine::GameObject>& root,
                                             const char* name, int sortingOrder) {
    // Later calls return the existing canvas, so `name` and `sortingOrder` matter only when it is
    // made. A root that has been destroyed empties its handle and is made again here.
    if (!root) {
        engine::GameObject* go = engine::GameObject::CreateUI(name);
        if (go == nullptr)
            return nullptr;
        auto* canvas = go->AddComponent<engine::Canvas>();
        canvas->SetSortingOrder(sortingOrder);
        auto* scaler = go->AddComponent<engine::CanvasScaler>();
        scaler->uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
        scaler->referenceResolution = {1080, 1920};
        scaler->screenMatchMode = engine::CanvasScaler::ScreenMatchMode::Expand;
        // The root outlives scene loads, in step with the manager that holds its handle.
        engine::Object::DontDestroyOnLoad(go);
        root = go;
        // Placed on the screen at once: the first effect is positioned in world units in the
        // frame the canvas is made, before the frame systems would place it.
        if (engine::Engine* eng = engine::Engine::Current())
            engine::Canvas::PlaceRootCanvases(*eng, {canvas});
    }
    return root->transform();
}

engine::GameObject* EffectManager::PlayEffect(EffectType effectType, AudioType audioType,
                                              const engine::Vector3& position) {
    const std::string path = GetEffectPath(effectType);
    // The two roots carry different sorting orders, which is what puts a full tube's effect below
    // the pages and the win's above them.
    engine::Transform* parent =
        effectType == EffectType::WaterFull
            ? EffectRoot(boardRoot_, "BoardEffectRoot", BoardEffectSortingOrder)
            : EffectRoot(root_, "EffectRoot", EffectSortingOrder);
    engine::GameObject* effect = PuzzleResources::LoadEffect(path, parent);
    if (effect != nullptr) {
        effect->transform()->SetPosition(position);
        ++played_;
    }
    // The sound does not depend on the template: it plays even when the effect could not be
    // loaded, while played_ counts loaded effects.
    if (audioType != AudioType::None) {
        SoundMgr::GetInstance().Play2DSound(audioType, false, 1);
    }
    return effect;
}

engine::GameObject* EffectManager::PlayEffect(EffectType effectType, AudioType audioType,
                                              const engine::Vector3& position,
                                              const engine::Color& tint) {
    engine::GameObject* effect = PlayEffect(effectType, audioType, position);
    if (effect == nullptr) {
        return nullptr;
    }
    // Set before the effect's first frame, in which its bursts are born.
    const engine::Color light = engine::Color::Lerp(tint, engine::Color::white(), 0.55f);
    for (engine::ParticleSystem* part : effect->GetComponentsInChildren<engine::ParticleSystem>()) {
        const std::string& name = part->gameObject()->name();
        if (name == "Glow") {
            part->main.startColorMin = tint;
            part->main.startColorMax = tint;
        } else if (name == "Sparkles") {
            part->main.startColorMin = engine::Color::white();
            part->main.startColorMax = light;
        }
    }
    return effect;
}

void EffectManager::EndEffects(EffectType effectType) {
    engine::GameObject* root = effectType == EffectType::WaterFull ? boardRoot_.get() : root_.get();
    if (root == nullptr) {
        return;
    }
    // A copy of the child list, so that the walk does not depend on it while the effects are being
    // taken away.
    const std::vector<engine::Transform*> effects = root->transform()->children();
    for (engine::Transform* child : effects) {
        engine::GameObject* effect = child->gameObject();
        for (engine::ParticleSystem* part :
             effect->GetComponentsInChildren<engine::ParticleSystem>()) {
            part->Stop(/*clear=*/true);  // nothing of it is drawn from this frame on
        }
        // Deactivated before the destroy request, so that both live lists leave the effect out
        // from now on, whenever the object itself goes.
        effect->SetActive(false);
        engine::Object::Destroy(effect);
    }
}

std::vector<EffectManager::LiveEffect> EffectManager::LiveEffects() const {
    std::vector<LiveEffect> out;
    // The board's root comes first in this list, which fixes the order of the result. A root that
    // has not been made yet is skipped.
    for (const engine::GameObject* root : {boardRoot_.get(), root_.get()}) {
        if (root == nullptr)
            continue;
        for (const engine::Transform* child : root->transform()->children()) {
            const engine::GameObject* effect = child->gameObject();
            // An effect that has asked for its own destruction may still be a child of the root;
            // it no longer counts as playing.
            if (!effect->activeSelf() || effect->destroyRequested())
                continue;
            int particles = 0;
            for (const engine::ParticleSystem* part :
                 effect->GetComponentsInChildren<engine::ParticleSystem>()) {
                particles += part->particleCount();
            }
            out.push_back({child->position(), particles});
        }
    }
    return out;
}

std::vector<engine::Vector3> EffectManager::LivePositions() const {
    std::vector<engine::Vector3> out;
    for (const engine::GameObject* root : {boardRoot_.get(), root_.get()}) {
        if (root == nullptr)
            continue;
        for (const engine::Transform* child : root->transform()->children()) {
            if (child->gameObject()->activeSelf())
                out.push_back(child->position());
        }
    }
    return out;
}
