/*
 * Latches a flag the first time the player's level is found at or past the remote gate.
 */
#include "ui/pending/LoadingMgr.h"

#include "diagnostics/Debuger.h"
#include "services/remoteconfig/ConfigManager.h"
#include "storage/PlayerGlobalData.h"

namespace pending {

namespace {
bool g_hasLevelUpdated = false;
}

void LoadingMgr::CheckIsNeedUpdateLevelConfig() {
    const int level = PlayerGlobalData::Instance().Level();
    const int gate = ConfigManager::GetRemoteIntValue(ConfigManager::GateLevelKey,
                                                      ConfigManager::GateLevelValue);
    // The gate level itself counts: with a gate of 100, level 99 returns and level 100 goes on.
    if (level < gate) return;
    if (g_hasLevelUpdated) return;
    // Set before logging, so later calls stop above.
    g_hasLevelUpdated = true;
    Debuger::Log("level-config gate reached at level " + std::to_string(level));
}

bool LoadingMgr::hasLevelUpdated() { return g_hasLevelUpdated; }

void LoadingMgr::ResetForTests() { g_hasLevelUpdated = false; }

}  // namespace pending
