/*
 * Reports on the level-set download by asking the CDN loader and the local level store, either of
 * which may not exist yet. A missing loader or store counts as idle, and the state then shows a
 * null stamp, zero stages and no update.
 */
#include "hooks/LevelSetHooks.h"

#include "levelstore/CDNLoader.h"
#include "levelstore/LocalConfigMgr.h"
#include "levelstore/WaterAssetLoader.h"

namespace hooks {

bool LevelDownloadsBusy() {
    // Both sources are asked because an update can be running while the loader has nothing queued,
    // and the loader can have work outside an update.
    const CDNLoader* loader = WaterAssetLoader::Loader();
    const LocalConfigMgr* store = LocalConfigMgr::Instance();
    return (loader != nullptr && (loader->IsOnLoading() || loader->TaskCount() > 0)) ||
           (store != nullptr && store->IsUpdating());
}

engine::ScriptRegistry::Json LevelSetState() {
    engine::ScriptRegistry::Json j;
    const LocalConfigMgr* store = LocalConfigMgr::Instance();
    // Both branches are spelled as Json because the conditional operator needs one common type.
    j["stamp"] = store != nullptr ? engine::ScriptRegistry::Json(store->mapData.update_at)
                                  : engine::ScriptRegistry::Json();
    j["stages"] = store != nullptr ? store->mapData.stages.size() : 0;
    j["updating"] = store != nullptr && store->IsUpdating();
    return j;
}

}  // namespace hooks
