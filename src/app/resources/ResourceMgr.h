#pragma once
// The single loader of the templates packaged with the game: screens ("Prefabs/..."), game
// items ("Prefabs/Item/...") and any template by its full path, plus sprites ("Sprites/...").
//
// Every template looked up is kept for the whole process in one cache keyed by the hash code
// of the name the caller passed (not of the full path), a miss included: a name that failed
// once keeps failing without touching the resources again, and a game item and a screen asked
// for under the same name share one entry. Two different names with the same hash code do not
// share an entry: the second is kept beside the first.
//
// Screens instantiated without a parent get the placeholder-text pass: a text made of "#"
// followed by a key is emptied (pages set their real captions when they reset their language).
// Main thread only.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/resources/Assets.h"
#include "engine/resources/Template.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

class ResourceMgr {
  public:
    static constexpr const char* cfg_UIPrefabPath = "Prefabs/";
    static constexpr const char* cfg_SpritePath = "Sprites/";
    static constexpr const char* cfg_GameItem = "Prefabs/Item/";
    static constexpr const char* cfg_LogTag = "【资源管理加载】";

    ResourceMgr() = delete;

    // Loads "Prefabs/" + name and instantiates it: under `parent`, or at the top of the scene
    // followed by the placeholder-text pass. Null when the template is missing.
    static engine::GameObject* LoadUIPrefab(std::string_view prefabName,
                                            engine::Transform* parent = nullptr);
    // Loads "Prefabs/Item/" + name and, with `isInstantiate`, returns an instance (under
    // `parent`, or at the top of the scene; no text pass). The template itself (the
    // `isInstantiate == false` form) comes from LoadGameItemTemplate; here that form only
    // looks the template up and returns null.
    static engine::GameObject* LoadGameItem(std::string_view prefabName, engine::Transform* parent,
                                            bool isInstantiate);
    static engine::TemplatePtr LoadGameItemTemplate(std::string_view prefabName);
    // `prefabName` is the full resource path; an instance made without a parent gets the
    // placeholder-text pass. The template itself comes from LoadPrefabTemplate.
    static engine::GameObject* LoadPrefab(std::string_view prefabName, engine::Transform* parent,
                                          bool isInstantiate);
    static engine::TemplatePtr LoadPrefabTemplate(std::string_view prefabName);
    // "Sprites/" + path, or null (logged). Sprites are not kept here (the engine keeps them).
    static engine::SpritePtr LoadSprite(std::string_view path);

    // Empties every text below `trans` (inactive ones included) that is "#" + key.
    static void TransPrefabText(engine::Transform* trans);

    // The cache key of a name: the 32-bit hash code of its characters (s[0]*31^(n-1) + ...).
    static std::int32_t HashName(std::string_view name);

    // ---- cache, for diagnostics and tests --------------------------------------------------

    // Whether a name has an entry (a miss counts).
    static bool IsCached(std::string_view name);
    static std::size_t CacheSize();
    // How many times the resources were asked for a template.
    static std::size_t ResourceLoads() { return s_resourceLoads; }
    // Forgets the cache (a new resource root, tests).
    static void ClearCache();

  private:
    struct CacheEntry {
        std::string name;
        engine::TemplatePtr tpl;
    };
    enum class Folder { UIPrefab, GameItem, Full };

    static engine::TemplatePtr Lookup(std::string_view name, Folder folder);
    static const CacheEntry* Cached(std::string_view name);
    static engine::GameObject* Instantiate(const engine::TemplatePtr& tpl,
                                           engine::Transform* parent, bool textPass);

    // The hash of the name -> its entries (more than one only when different names collide).
    static inline std::unordered_map<std::int32_t, std::vector<CacheEntry>> UIPrefabCache;
    static inline std::string tempConcat;
    static inline std::size_t s_resourceLoads = 0;
};
