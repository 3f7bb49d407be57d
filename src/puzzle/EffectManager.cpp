#include "puzzle/EffectManager.h"

#include "app/sound/SoundMgr.h"
#include "diagnostics/Debuger.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "puzzle/PuzzleResources.h"

EffectManager& EffectManager::Instance() {
    static EffectManager instance;
    return instance;
}

std::string EffectManager::GetEffectPath(EffectType effectType) {
    switch (effectType) {
        case EffectType::Win:
            return WinPath;
        case EffectType::WaterFull: {
            rng_ ^= rng_ << 13;
            rng_ ^= rng_ >> 17;
            rng_ ^= rng_ << 5;
            return std::string(WaterFullPath) + std::to_string(1 + rng_ % 5);
        }
    }
    return "";
}

engine::Transform* EffectManager::EffectRoot() {
    if (!root_) {
        engine::GameObject* go = engine::GameObject::CreateUI("EffectRoot");
        if (go == nullptr)
            return nullptr;
        auto* canvas = go->AddComponent<engine::Canvas>();
        canvas->SetSortingOrder(EffectSortingOrder);
        auto* scaler = go->AddComponent<engine::CanvasScaler>();
        scaler->uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
        scaler->referenceResolution = {1080, 1920};
        scaler->screenMatchMode = engine::CanvasScaler::ScreenMatchMode::Expand;
        engine::Object::DontDestroyOnLoad(go);
        root_ = go;
    }
    return root_->transform();
}

engine::GameObject* EffectManager::PlayEffect(EffectType effectType, AudioType audioType,
                                              const engine::Vector3& position) {
    const std::string path = GetEffectPath(effectType);
    engine::GameObject* effect = PuzzleResources::LoadEffect(path, EffectRoot());
    if (effect != nullptr) {
        effect->transform()->SetPosition(position);
        ++played_;
    }
    if (audioType != AudioType::None) {
        SoundMgr::GetInstance().Play2DSound(audioType, false, 1);
    }
    return effect;
}
