#pragma once
// Stand-in for the launch manager's level-configuration gate until the launch sequence is
// built: after a finished level at or above the remote "gate_level" (default 100) it asks,
// once per run, whether a newer level set should be fetched. The update itself belongs to the
// level store; until it offers the check, the stand-in only records that the gate opened.

namespace pending {

class LoadingMgr {
public:
    LoadingMgr() = delete;

    static void CheckIsNeedUpdateLevelConfig();

    static bool hasLevelUpdated();
    // Forgets that the gate opened (tests).
    static void ResetForTests();
};

}  // namespace pending
