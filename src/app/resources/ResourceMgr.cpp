/*
 * Turns names into templates, instances and sprites. Template requests go through Lookup, which
 * answers from the cache or asks the engine and stores the result; the loaders log a null and,
 * where an instance is wanted, pass the template to Instantiate. LoadSprite bypasses the cache and
 * shares only the path buffer. Cache, buffer and load counter are static and unguarded, so calls
 * must not overlap.
 */
#include "app/resources/ResourceMgr.h"

#include <vector>

#include "core/ExtendTool.h"
#include "core/text/Util.h"
#include "diagnostics/Debuger.h"
#include "engine/core/GameObject.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

std::int32_t ResourceMgr::HashName(std::string_view name) {
    // Unsigned, so that long names wrap around in a defined way. "ab" gives 97 * 31 + 98 = 3105.
    std::uint32_t h = 0;
    for (const char c : name) {
        // The cast keeps bytes above 127 positive, so the hash does not depend on whether char is
        // signed.
        h = h * 31u + static_cast<unsigned char>(c);
    }
    return static_cast<std::int32_t>(h);
}

// The pointer leads into a bucket's vector, which a later insertion or ClearCache can invalidate,
// so use it at once.
const ResourceMgr::CacheEntry* ResourceMgr::Cached(std::string_view name) {
    const auto bucket = UIPrefabCache.find(HashName(name));
    if (bucket == UIPrefabCache.end()) {
        return nullptr;
    }
    for (const CacheEntry& e : bucket->second) {
        // The full name decides, as hashes can collide: "Aa" and "BB" both give 2112.
        if (e.name == name) {
            return &e;
        }
    }
    return nullptr;
}

bool ResourceMgr::IsCached(std::string_view name) {
    return Cached(name) != nullptr;
}

// Sums the entries, since colliding names share one bucket.
std::size_t ResourceMgr::CacheSize() {
    std::size_t n = 0;
    for (const auto& [hash, entries] : UIPrefabCache) {
        n += entries.size();
    }
    return n;
}

void ResourceMgr::ClearCache() {
    UIPrefabCache.clear();
    s_resourceLoads = 0;
}

engine::TemplatePtr ResourceMgr::Lookup(std::string_view name, Folder folder) {
    if (const CacheEntry* hit = Cached(name)) {
        return hit->tpl;
    }
    tempConcat.clear();
    if (folder == Folder::UIPrefab) {
        tempConcat.append(cfg_UIPrefabPath);
    } else if (folder == Folder::GameItem) {
        tempConcat.append(cfg_GameItem);
    }
    tempConcat.append(name);
    ++s_resourceLoads;
    // An empty name gives null without asking the engine, which would otherwise get a bare folder
    // path.
    engine::TemplatePtr tpl = name.empty() ? nullptr : engine::Resources::LoadTemplate(tempConcat);
    // The name is copied because the caller's view may not outlive the call. A null is stored too,
    // so only ClearCache allows another attempt.
    UIPrefabCache[HashName(name)].push_back({std::string(name), tpl});
    return tpl;
}

engine::GameObject* ResourceMgr::Instantiate(const engine::TemplatePtr& tpl,
                                             engine::Transform* parent, bool textPass) {
    engine::GameObject* go = engine::Instantiate(tpl, parent);
    // An instance made under a parent keeps its "#" texts here.
    if (go != nullptr && parent == nullptr && textPass) {
        TransPrefabText(go->transform());
    }
    return go;
}

engine::GameObject* ResourceMgr::LoadUIPrefab(std::string_view prefabName,
                                              engine::Transform* parent) {
    engine::TemplatePtr tpl = Lookup(prefabName, Folder::UIPrefab);
    if (tpl == nullptr) {
        Debuger::LogError("UI预制件不存在:" + std::string(prefabName));
        return nullptr;
    }
    return Instantiate(tpl, parent, true);
}

engine::TemplatePtr ResourceMgr::LoadGameItemTemplate(std::string_view prefabName) {
    engine::TemplatePtr tpl = Lookup(prefabName, Folder::GameItem);
    if (tpl == nullptr) {
        Debuger::LogError("路径错误:" + std::string(prefabName));
    }
    return tpl;
}

engine::GameObject* ResourceMgr::LoadGameItem(std::string_view prefabName,
                                              engine::Transform* parent, bool isInstantiate) {
    engine::TemplatePtr tpl = LoadGameItemTemplate(prefabName);
    // The lookup has already run, so even without an instance the template is cached and a miss is
    // logged.
    if (tpl == nullptr || !isInstantiate) {
        return nullptr;
    }
    return Instantiate(tpl, parent, false);
}

engine::TemplatePtr ResourceMgr::LoadPrefabTemplate(std::string_view prefabName) {
    engine::TemplatePtr tpl = Lookup(prefabName, Folder::Full);
    if (tpl == nullptr) {
        Debuger::LogError("路径错误:" + std::string(prefabName));
    }
    return tpl;
}

engine::GameObject* ResourceMgr::LoadPrefab(std::string_view prefabName, engine::Transform* parent,
                                            bool isInstantiate) {
    engine::TemplatePtr tpl = LoadPrefabTemplate(prefabName);
    if (tpl == nullptr || !isInstantiate) {
        return nullptr;
    }
    return Instantiate(tpl, parent, true);
}

engine::SpritePtr ResourceMgr::LoadSprite(std::string_view path) {
    // An empty path skips the engine and ends in the same log and null as a failed load.
    if (!path.empty()) {
        tempConcat.clear();
        tempConcat.append(cfg_SpritePath);
        tempConcat.append(path);
        if (engine::SpritePtr sprite = engine::Resources::LoadSprite(tempConcat)) {
            return sprite;
        }
    }
    Debuger::LogError(cfg_LogTag, "加载失败:" + std::string(path));
    return nullptr;
}

void ExtendTool::ChangeSprite(engine::Image* image, std::string_view path) {
    if (image == nullptr) {
        return;
    }
    // After a failed load this passes null, so the previous override is not kept.
    image->SetOverrideSprite(ResourceMgr::LoadSprite(path));
}

void ResourceMgr::TransPrefabText(engine::Transform* trans) {
    if (trans == nullptr) {
        return;
    }
    std::vector<engine::Text*> texts;
    trans->gameObject()->GetComponentsInChildren<engine::Text>(texts, true);
    for (engine::Text* text : texts) {
        const std::string& value = text->text();
        // A lone "#" has no key and is left alone; for "#ok" the key is "ok".
        if (value.size() > 1 && value[0] == '#') {
            text->SetText(Util::GetTranslationStr(std::string_view(value).substr(1)));
        }
    }
}
