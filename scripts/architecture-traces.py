#!/usr/bin/env python3
"""Rewrites the three traces of docs/ARCHITECTURE.md (between its "<!-- trace NAME -->" and
"<!-- end of trace -->" lines) with the current line of each step, found by its pattern, and
prints how many files each trace opens. A step whose pattern is gone is printed as MISSING.
  scripts/architecture-traces.py [ROOT]
"""
import os
import re
import sys

# Each trace: the steps in order, each a file, a pattern of the line it starts at, and what
# happens there.
T = {
"tap": [
 ("engine/ui/EventSystem.cpp", r"OnPointerClick\(", "the event system raycasts the pointer and sends the click to the tube's image"),
 ("src/puzzle/TubeController.cpp", r"^void TubeController::OnPointerClick", "the tube takes the click"),
 ("src/puzzle/TubeController.cpp", r"^void TubeController::OnButtonClick", "ignored while it moves or a second finger is down; otherwise to the level controller"),
 ("src/puzzle/GameManager.cpp", r"^void GameManager::TubeClicked", "first tap lifts, second tap on another tube asks for a pour"),
 ("src/puzzle/TubeController.cpp", r"^bool TubeController::IsCanPour", "asks the level controller's board model whether the pour is legal and how much moves"),
 ("src/puzzle/model/Board.cpp", r"^int Board::fitAmount", "the pour rule: the top run onto an empty tube or the same colour, as much as fits"),
 ("src/puzzle/GameManager.cpp", r"^void GameManager::RecordStep", "the step counters; the first pour starts the level clock (analytics \"level_start\")"),
 ("src/puzzle/TubeController.cpp", r"^void TubeController::PourColor", "the pour animation: lift, tilt, stream, drain and fill"),
 ("src/puzzle/GameManager.cpp", r"^void GameManager::Record\(", "the move recorded for undo and applied to the board model (board_.pour)"),
 ("src/puzzle/GameManager.cpp", r"^void GameManager::AddFullTubeNum", "a tube became full: the win check"),
 ("src/puzzle/GameManager.cpp", r"^bool GameManager::CheckIsFinish", "every tube full or empty: level end, the record advances, the result page is asked for on the bus"),
 ("src/ui/pages/PageComponents.cpp", r"^void ShowResultView", "the pages' listener opens ResultView"),
],
"level": [
 ("src/launch/LoadingMgr.cpp", r"s\.initRemoteConfig\(", "the launch asks for remote configuration once the cloud start-up is done"),
 ("src/launch/ServiceWiring.cpp", r"s\.initRemoteConfig = ", "the launch table's entry: the cloud start-up's remote configuration"),
 ("src/services/remoteconfig/FirebaseUtil.cpp", r"^void FirebaseUtil::InitRemoteConfig", "defaults, then a fetch through the cloud SDK stand-in"),
 ("sdk/cloud/RemoteConfig.cpp", r"^void RemoteConfig::FetchAsync", "HTTP GET of the remote configuration"),
 ("tools/devserver/roles/RemoteConfigRole.cpp", r"context\.http\.Get\(\"/remote-config\"", "the development server answers with \"main_levels_config_v2\" and \"gate_level\""),
 ("src/puzzle/GameManager.cpp", r"Trigger\(EventEnum::CheckIsNeedUpdateLevelConfig\)", "after a win the level controller asks on the bus whether a newer set is due"),
 ("src/launch/GameStartup.cpp", r"&LoadingMgr::CheckIsNeedUpdateLevelConfig", "the launch listens"),
 ("src/launch/LoadingMgr.cpp", r"^void LoadingMgr::CheckIsNeedUpdateLevelConfig", "from \"gate_level\" on, once a run: the level store checks"),
 ("src/launch/ServiceWiring.cpp", r"s\.checkIsNeedUpdate = ", "the launch table's entry: the level store's check"),
 ("src/levelstore/LocalConfigMgrUpdate.cpp", r"^void LocalConfigMgr::CheckIsNeedUpdate", "the announced map's stamp against the working map's; download of the new map"),
 ("src/levelstore/LocalConfigMgrUpdate.cpp", r"^void LocalConfigMgr::LoadConfig", "through the fetch the launch handed over (LaunchServices.loadConfig)"),
 ("src/launch/ServiceWiring.cpp", r"s\.loadConfig = ", "the launch table's fetch, handed to the store at launch (store->SetFetch)"),
 ("src/levelstore/WaterAssetLoader.cpp", r"^void WaterAssetLoader::LoadConfig", "the CDN loader, made on first use"),
 ("src/levelstore/CDNLoader.cpp", r"engine::WebRequest::Get\(", "one web request per attempt, main host then fallback"),
 ("tools/devserver/roles/StorageRole.cpp", r"context\.http\.Get\(std::string\(\"/\"\) \+ host", "the development server's content hosts serve the files"),
 ("src/levelstore/LocalConfigMgrUpdate.cpp", r"^void LocalConfigMgr::DoUpdate", "each stage file into \"cache/savecfg/\""),
 ("src/levelstore/LocalConfigMgrUpdate.cpp", r"^void LocalConfigMgr::OnDownloadSuccessed", "stored; the last one completes the set"),
 ("src/puzzle/GameManager.cpp", r"^void GameManager::EnterLevel\(int level\) \{", "the level controller asks the store for the level (at Next, or at the next start)"),
 ("src/levelstore/LocalConfigMgr.cpp", r"^LevelData LocalConfigMgr::GetLevel", "the look-up swaps a complete downloaded set into \"cache/cfg/\" (or the next launch does) and answers the level"),
 ("src/puzzle/TubeController.cpp", r"^void TubeController::SetInfo", "each tube gets its colours: the level is on the screen"),
],
"ad": [
 ("src/ui/pages/GameView.cpp", r"^void GameView::OnBackBtnClick", "undo with no undos left offers an ad"),
 ("src/ui/pages/GameView.cpp", r"^void GameView::OfferAd", "a rewarded ad when one is ready (else an interstitial, else a tip)"),
 ("src/services/ad/ADService.cpp", r"^void ADService::ShowRewardedAD", "keeps the reward for this show and asks the mediation stand-in"),
 ("sdk/ads/MediationSdk.cpp", r"^void MediationSdk::ShowRewardedAd", "the simulated network shows its test ad"),
 ("sdk/ads/MediationSdk.cpp", r"OnRewardedAdReceivedReward\.Invoke", "the ad ends with a reward event"),
 ("src/services/ad/ADService.cpp", r"^void ADService::OnRewardedAdReceivedRewardEvent", "granted once per show, on the main thread"),
 ("src/ui/pages/GameView.cpp", r"^void GameView::UndoStepAd", "the screen's reward: \"reset_undo_num\" on the bus"),
 ("src/puzzle/GameManager.cpp", r"^void GameManager::ResetUndoNum", "the level controller refills the undos and tells the screen (\"refresh_undo_num\")"),
],
}
root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
doc_path = f"{root}/docs/ARCHITECTURE.md"
doc = open(doc_path, encoding="utf-8").read()
for name, steps in T.items():
    lines = []
    files = set()
    for i, (path, pattern, text) in enumerate(steps, 1):
        n = None
        for k, l in enumerate(open(f"{root}/{path}", encoding="utf-8"), 1):
            if re.search(pattern, l):
                n = k
                break
        if n is None:
            print(f"MISSING {path} {pattern}", file=sys.stderr)
        files.add(path)
        lines.append(f"{i}. `{path}:{n}` — {text}")
    print(name, len(files), "files")
    begin, end = f"<!-- trace {name} -->\n", "<!-- end of trace -->"
    a = doc.index(begin) + len(begin)
    b = doc.index(end, a)
    doc = doc[:a] + "\n".join(lines) + "\n" + doc[b:]
open(doc_path, "w", encoding="utf-8").write(doc)
