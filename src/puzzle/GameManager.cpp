// Index: lifecycle (listeners, layout on resize); entering a level (EnterLevel, the layout
// ComputeLayout); taps (TubeClicked, Record, RecordStep); counters and the win (CheckIsFinish,
// the rating check); undo, restart, extra tube, next level; automatic play (AutoStep); the
// tutorial hints of level one; the debug overlay.

#include "puzzle/GameManager.h"

#include <imgui.h>
#include <algorithm>
#include <charconv>
#include <cmath>

#include "app/sound/SoundMgr.h"
#include "core/EventEnum.h"
#include "core/EventManager.h"
#include "core/TimeUtility.h"
#include "diagnostics/Debuger.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/debuggui/DebugGui.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Text.h"
#include "levelstore/LocalConfigMgr.h"
#include "puzzle/PuzzleResources.h"
#include "puzzle/TubeController.h"
#include "sdk/localization/LocalizationManager.h"
#include "services/analytics/Analytics.h"
#include "services/remoteconfig/ConfigManager.h"
#include "storage/PlayerGlobalData.h"

using ZorviFramework::Analytics;

namespace {
constexpr const char* LogTag = "【GameManager】";
}

// ---- lifecycle -------------------------------------------------------------------------------

void GameManager::Awake() {
    // Each listener added here is bound to this object and has its matching Remove in OnDestroy. A
    // new one needs both, or the event would call into a destroyed manager.
    EventManager::Add(EventEnum::EnterNextLevel, this, &GameManager::EnterNextLevel);
    EventManager::Add(EventEnum::AddEmptyTube, this, &GameManager::AddEmptyTube);
    EventManager::Add(EventEnum::BackUpStep, this, &GameManager::BackUpStep);
    EventManager::Add(EventEnum::ResetGame, this, &GameManager::ResetGame);
    EventManager::Add(EventEnum::OpenTestMode, this, &GameManager::SetOpenTestMode);
    EventManager::Add(EventEnum::ResetUndoNum, this, &GameManager::ResetUndoNum);
    if (auto* gui = engine::DebugGui::Find()) {
        // The window is registered under `this`, the key by which OnDestroy removes it.
        gui->AddWindow(this, [this] { OnGUI(); });
    }
}

void GameManager::OnDestroy() {
    EventManager::Remove(EventEnum::EnterNextLevel, this, &GameManager::EnterNextLevel);
    EventManager::Remove(EventEnum::AddEmptyTube, this, &GameManager::AddEmptyTube);
    EventManager::Remove(EventEnum::BackUpStep, this, &GameManager::BackUpStep);
    EventManager::Remove(EventEnum::ResetGame, this, &GameManager::ResetGame);
    EventManager::Remove(EventEnum::OpenTestMode, this, &GameManager::SetOpenTestMode);
    EventManager::Remove(EventEnum::ResetUndoNum, this, &GameManager::ResetUndoNum);
    if (auto* gui = engine::DebugGui::Find()) {
        gui->Remove(this);
    }
}

void GameManager::Start() {
    StartCoroutine(OpenRoutine());
}

void GameManager::Update() {
    // The canvases have been placed for this frame's screen before any Update runs.
    const engine::Engine* eng = engine::Engine::Current();
    if (eng == nullptr)
        return;
    const std::array<int, 2> screen{eng->platform().ScreenWidth(), eng->platform().ScreenHeight()};
    if (screen == screen_)
        return;
    // A width of 0 means that no size has been seen yet. The first reading is just stored, because
    // entering a level computes the layout itself.
    const bool first = screen_[0] == 0;
    screen_ = screen;
    if (!first && hasLevel)
        FollowScreenSize();
}

void GameManager::FollowScreenSize() {
    // Computes the new scale and positions first; the loops below then hand them to the tubes.
    AutoLayoutPos(static_cast<int>(Tubes.size()));
    for (size_t i = 0; i < Tubes.size() && i < positionList.size(); ++i)
        Tubes[i]->Relayout(positionList[i]);
    // Every tube has its new points before any of them moves: a pouring tube stands over its
    // target's new mouth.
    for (TubeController* tube : Tubes)
        tube->FollowLayout();
    // The tutorial hand stands at a tube's guide point, so it has to be placed again after the
    // tubes have moved.
    if (handObj && !Tubes.empty() && hookId_ != 0)
        handObj->transform()->SetPosition(Tubes[HandTube()]->GuidePoint());
    Debuger::Log("GameManager", "screen " + std::to_string(screen_[0]) + "x" +
                                    std::to_string(screen_[1]) +
                                    ": the tubes follow the new layout");
}

engine::Routine GameManager::OpenRoutine() {
    // By the end of the frame the canvases have been placed, so the layout can read real board
    // sizes from ScaleSource.
    co_await engine::EndOfFrame{};
    EnterLevel(PlayerGlobalData::Instance().Level());
}

float GameManager::Scale() const {
    // The tubes' own scale: the interface's, times the board's growth.
    if (ScaleSource) {
        return ScaleSource->lossyScale().x * boardScale_;
    }
    return boardScale_;
}

// ---- entering a level ------------------------------------------------------------------------

void GameManager::EnterLevel(int level) {
    LocalConfigMgr* store = LocalConfigMgr::Instance();
    // Without a level store the built-in level is played, so there is a board in any case.
    EnterLevel(level, store != nullptr ? store->GetLevel(level) : LevelData::BuiltIn());
}

void GameManager::EnterLevel(int level, const LevelData& data) {
    // The counters and the selection are cleared before the tubes are set up, because setting them
    // up counts empty and full tubes again and can already declare a win.
    EmptyTubes = 0;
    FullTubes = 0;
    excuteStep = 0;
    sumStep = 0;
    addEmptyTubeNum = 0;
    backUpStepNum = 0;
    ResetUndoNum();
    EventManager::Trigger(EventEnum::CanAddTube, true);
    selectedTube = nullptr;
    RecordList = {};
    won_ = false;
    // Drops what a tutorial of the previous level may have left: its hook, its hint and, below,
    // its hand. OpenTutorial adds new ones at the end if this level needs them.
    RemoveHook();
    HideHint();
    if (handObj) {
        engine::Object::Destroy(handObj.get());
        handObj.reset();
    }

    for (TubeController* tube : Tubes) {
        tube->Reset();
    }
    // Empties the list of tubes in play. The tube objects stay in TubeObjs, from which TakeTube
    // hands them out again.
    Tubes.clear();

    currentLevel_ = level;
    CurLevelData = data;
    hasLevel = true;
    PlayerGlobalData::Instance().LevelData = CurLevelData;
    // The model has to stand before the first SetInfo, since the win check that a counted tube
    // sets off asks board_.
    BuildBoard();

    // Sets positionList and boardScale_, both needed in the loop: the first for SetPosition, the
    // second for tubes that TakeTube has to load.
    AutoLayoutPos(static_cast<int>(CurLevelData.tubes.size()));
    for (size_t i = 0; i < CurLevelData.tubes.size(); ++i) {
        TubeController* tube = TakeTube(i);
        if (tube == nullptr)
            continue;
        // In the list before its set-up, so that a level that starts sorted is won as its
        // last tube is counted.
        Tubes.push_back(tube);
        tube->gameObject()->SetActive(true);
        tube->SetInfo(CurLevelData.tubes[i], this, static_cast<int32_t>(i));
        tube->SetPosition(positionList[i]);
    }
    // Comes last because the level-one tutorial works on the finished Tubes list.
    OpenTutorial();
}

void GameManager::BuildBoard() {
    // Colour classes are numbered afresh for each level, in the order in which BuildBoard meets
    // the colours.
    classColours_.clear();
    std::vector<int> capacities;
    std::vector<std::vector<uint8_t>> bottomUp;
    for (const std::vector<int32_t>& data : CurLevelData.tubes) {
        // As the tube reads it: slot k from the bottom is entry size - 1 - k, and it holds as
        // many segments as the array has ids other than 0.
        const auto segments = static_cast<size_t>(
            std::count_if(data.begin(), data.end(), [](int32_t id) { return id != 0; }));
        std::vector<uint8_t> tube;
        for (size_t k = 0; k < segments; ++k) {
            tube.push_back(ClassOf(ConfigManager::GetColor(data[data.size() - 1 - k])));
        }
        capacities.push_back(static_cast<int>(data.size()));
        bottomUp.push_back(std::move(tube));
    }
    board_ = puzzle::Board(capacities, bottomUp);
}

// Rebuilds the model with one more, empty tube at the end. The other tubes keep their indices and
// contents, so the moves in RecordList still name the right tubes.
void GameManager::AddBoardTube(int capacity) {
    std::vector<int> capacities;
    for (int t = 0; t < board_.tubeCount(); ++t) {
        capacities.push_back(board_.capacity(t));
    }
    capacities.push_back(capacity);
    std::vector<std::vector<uint8_t>> bottomUp = board_.tubes();
    bottomUp.emplace_back();
    board_ = puzzle::Board(capacities, bottomUp);
}

// Gives the board model a small number for a colour, so that it can compare segments without
// knowing about colours. A colour not met before in this level gets the next free number.
uint8_t GameManager::ClassOf(const engine::Color& color) {
    if (const uint8_t known = ColourClass(color); known != 0) {
        return known;
    }
    // Classes run 1..255; a level has far fewer colours than that, the palette's at most.
    if (classColours_.size() >= 255) {
        Debuger::LogError(LogTag, "more than 255 colours in one level: the rest share a class");
        return 255;
    }
    classColours_.push_back(color);
    // Read after the push, the size is the new colour's index plus one, the same number that
    // ColourClass returns for it later.
    return static_cast<uint8_t>(classColours_.size());
}

uint8_t GameManager::ColourClass(const engine::Color& color) const {
    for (size_t k = 0; k < classColours_.size(); ++k) {
        if (TubeController::ColorEquals(classColours_[k], color)) {
            return static_cast<uint8_t>(k + 1);
        }
    }
    // Zero means a colour that has no class yet; real classes start at 1.
    return 0;
}

// Reuses a tube object of an earlier level when there is one at this index, else loads one and
// appends it. Callers ask for indices in rising order, so a newly loaded tube normally lands at
// the index asked for. Null means that the template could not be loaded.
TubeController* GameManager::TakeTube(size_t index) {
    if (index < TubeObjs.size()) {
        return TubeObjs[index];
    }
    TubeController* tube = PuzzleResources::LoadTube(TubeParentTran.get());
    if (tube != nullptr) {
        tube->transform()->SetLocalScale({boardScale_, boardScale_, 1});
        TubeObjs.push_back(tube);
    }
    return tube;
}

// Returns the top left corners of `count` tubes: in one row when they fit, else in two. Positions
// are relative to the board's middle and multiplied by `scale`.
std::vector<engine::Vector3> GameManager::ComputeLayout(int count, int rowMax, float scale,
                                                        float boardWidth) {
    std::vector<engine::Vector3> out;
    if (count < 1)
        return out;
    // A wider screen (landscape, a tablet) stands more tubes than a full portrait row in one
    // row, at the portrait row's gap, when they fit within the margins.
    const float usualGap =
        (DesignWidth - TubeWidth * static_cast<float>(rowMax)) / static_cast<float>(rowMax + 1);
    const float rowWidth =
        TubeWidth * static_cast<float>(count) + usualGap * static_cast<float>(count - 1);
    if (count > rowMax && rowWidth <= boardWidth - 2 * (BoardMargin + usualGap)) {
        // The row is centred on zero, so it starts half its width to the left. The steps between
        // tubes are the same as in a full portrait row.
        float x = -rowWidth / 2;
        for (int i = 0; i < count; ++i) {
            out.push_back({x * scale, 236 * scale, 0});
            x += TubeWidth + usualGap;
        }
        return out;
    }
    auto row = [&](int n, float y) {
        // Spreads n tubes over the design width with n + 1 equal gaps, so a row of fewer tubes
        // stands wider apart and still fills the width.
        const float gap =
            (DesignWidth - TubeWidth * static_cast<float>(n)) / static_cast<float>(n + 1);
        float x = -DesignWidth / 2 + gap;
        for (int i = 0; i < n; ++i) {
            out.push_back({x * scale, y * scale, 0});
            x += TubeWidth + gap;
        }
    };
    if (count <= rowMax) {
        row(count, 236);
    } else {
        // The upper row takes the odd tube: 7 tubes stand as 4 above and 3 below.
        row((count + 1) / 2, 472);
        row(count / 2, -236);
    }
    return out;
}

namespace {

// The vertical centre of a layout's board (design units): from a lifted tube's top down to
// the bottom of the lowest tube.
float BoardCentreY(const std::vector<engine::Vector3>& layout) {
    if (layout.empty())
        return 0;
    float top = layout.front().y, bottom = layout.front().y;
    for (const engine::Vector3& p : layout) {
        top = std::max(top, p.y);
        bottom = std::min(bottom, p.y);
    }
    // A tube hangs down from its point, so the lowest edge is bottom - TubeHeight, while a lifted
    // tube adds LiftHeight at the top. Rows at 472 and -236 give (236 + LiftHeight - TubeHeight) /
    // 2.
    return (top + GameManager::LiftHeight + bottom - GameManager::TubeHeight) / 2;
}

}  // namespace

// Finds how far the board can grow before one of its edges reaches the free area's limit. The
// smallest limit wins, and MaxBoardScale caps it.
float GameManager::ComputeBoardScale(const std::vector<engine::Vector3>& layout, float boardWidth,
                                     float boardHeight) {
    if (layout.empty())
        return 1;
    float right = 0, top = layout.front().y, bottom = layout.front().y;
    for (const engine::Vector3& p : layout) {
        // Growth is symmetric about x = 0, so the farther of the left and right edges decides for
        // both sides.
        right = std::max({right, std::abs(p.x), std::abs(p.x + TubeWidth)});
        top = std::max(top, p.y + LiftHeight);
        bottom = std::min(bottom, p.y - TubeHeight);
    }
    const float centre = BoardCentreY(layout);
    const float freeRight = boardWidth / 2 - BoardMargin;
    // The free height leaves out the top bar above and the banner below, with a margin at each.
    const float freeTop = boardHeight / 2 - TopBarHeight - BoardMargin;
    const float freeBottom = -boardHeight / 2 + BannerHeight + BoardMargin;
    float scale = MaxBoardScale;
    if (right > 0)
        scale = std::min(scale, freeRight / right);
    if (top > centre)
        scale = std::min(scale, (freeTop - centre) / (top - centre));
    if (bottom < centre)
        scale = std::min(scale, (centre - freeBottom) / (centre - bottom));
    // The board grows but does not shrink: on a screen that is too small for it the result is 1.
    return std::max(1.0f, scale);
}

// The order matters: the scale is computed from the layout at scale 1, and LayoutOnScreen then
// reads the new boardScale_. Run it before reading positionList whenever the number of tubes or
// the screen changes.
void GameManager::AutoLayoutPos(int count) {
    const std::vector<engine::Vector3> layout = ComputeLayout(count, rowMaxNum, 1, BoardWidth());
    boardScale_ = ComputeBoardScale(layout, BoardWidth(), BoardHeight());
    // Each tube grows about its own corner, where it stands: a resize lets a moving tube go
    // on from there.
    for (TubeController* tube : TubeObjs)
        tube->transform()->SetLocalScale({boardScale_, boardScale_, 1});
    positionList = LayoutOnScreen(count);
}

float GameManager::BoardHeight() const {
    if (const auto* rect = dynamic_cast<const engine::RectTransform*>(ScaleSource.get())) {
        const float height = rect->rect().height;
        if (height > 0)
            return height;
    }
    // Used when ScaleSource is missing, is not a RectTransform or has no height yet. BoardWidth
    // falls back to DesignWidth in the same way.
    return 1920;
}

float GameManager::BoardWidth() const {
    if (const auto* rect = dynamic_cast<const engine::RectTransform*>(ScaleSource.get())) {
        const float width = rect->rect().width;
        if (width > 0)
            return width;
    }
    return DesignWidth;
}

std::vector<engine::Vector3> GameManager::LayoutOnScreen(int count) const {
    std::vector<engine::Vector3> out = ComputeLayout(count, rowMaxNum, 1, BoardWidth());
    // Grown about the board's own centre, in the interface's scale.
    const float centre = BoardCentreY(out);
    // Scale() includes the board's growth; dividing it out leaves the interface's scale. With an
    // interface scale of 0.5 and a growth of 1.2, Scale() is 0.6 and ui is 0.5.
    const float ui = Scale() / boardScale_;
    const engine::Vector3 origin = TubeParentTran ? TubeParentTran->position() : engine::Vector3{};
    for (engine::Vector3& p : out) {
        // The growth is applied about the centre and the interface's scale after it. With centre
        // 100 and growth 1.25, a y of 236 becomes 100 + 136 * 1.25 = 270, then times ui, from the
        // parent's position.
        p = origin +
            engine::Vector3{p.x * boardScale_, centre + (p.y - centre) * boardScale_, 0} * ui;
    }
    return out;
}

std::vector<engine::Vector3> GameManager::HomePositions() const {
    return LayoutOnScreen(static_cast<int>(Tubes.size()));
}

// ---- taps --------------------------------------------------------------------------------

void GameManager::TubeClicked(TubeController* tube) {
    // Handles a tap by the current selection: with none the tube is lifted, a second tap on the
    // same tube puts it down, and a tap on another tube pours into it if the pour is allowed.
    if (tube == nullptr)
        return;
    if (selectedTube == nullptr) {
        if (tube->SetSelected(true)) {
            selectedTube = tube;
        }
    } else if (selectedTube == tube) {
        tube->SetSelected(false);
        selectedTube = nullptr;
    } else {
        TubeController* source = selectedTube;
        if (source->IsCanPour(tube)) {
            // The step is counted before the pour starts, and the hooks below run after both, so a
            // hook that reads sumStep sees this move included.
            RecordStep();
            source->PourColor();
            selectedTube = nullptr;
        } else {
            // When the pour is refused, the tapped tube becomes the selection if it can be lifted;
            // otherwise nothing stays selected.
            selectedTube = tube->SetSelected(true) ? tube : nullptr;
        }
    }
    // A hook may remove itself (or others) while it runs: walk a copy.
    const std::vector<std::function<void()>> hooks = OnSelectTube;
    for (const auto& hook : hooks) {
        if (hook)
            hook();
    }
}

void GameManager::Record(const RecordData& data) {
    const auto onBoard = [&](int32_t i) { return i >= 0 && i < board_.tubeCount(); };
    // This test also makes the move on the model. The index checks come first, so an index off the
    // board never reaches pour, and the poured count must equal the one in the record.
    if (!onBoard(data.InitTube) || !onBoard(data.TargetTube) ||
        board_.pour(data.InitTube, data.TargetTube) != data.MatchCount) {
        Debuger::LogError(LogTag, "a move record the board model does not make: {0} => {1}",
                          data.InitTube, data.TargetTube);
    }
    // The record is kept whether or not the model agreed, so BackToUpStep has an entry for it.
    RecordList.push(data);
    Debuger::LogWarningFormat("{0} => {1} MatchCount:{2}", data.InitTube, data.TargetTube,
                              data.MatchCount);
}

void GameManager::RecordStep() {
    // sumStep also grows with undos and never falls within a level, so the start time and the
    // start report come once per level, at the first pour. excuteStep counts pours alone.
    const bool first = sumStep == 0;
    ++excuteStep;
    ++sumStep;
    if (first) {
        StartTimeSpan = TimeUtility::CurTimeToTimestampInMilliseconds();
        Analytics::OnLevelStart(PlayerGlobalData::Instance().Level(), CurLevelData.puzzle_id);
    }
}

// ---- counters and the win ---------------------------------------------------------------------

void GameManager::AddEmptyTubeNum() {
    // A rising count can complete the level, so it leads to a win check here and in
    // AddFullTubeNum; the falling counts do not.
    ++EmptyTubes;
    CheckIsFinish();
}

void GameManager::ReduceEmptyTubeNum() {
    --EmptyTubes;
}

void GameManager::AddFullTubeNum() {
    ++FullTubes;
    CheckIsFinish();
}

void GameManager::ReduceFullTubeNum() {
    --FullTubes;
}

// The model is ahead of the screen while a pour is running. Both agree when there are as many
// tubes, each shows the model's number of segments and none is still being filled.
bool GameManager::ScreenShowsBoard() const {
    if (static_cast<int>(Tubes.size()) != board_.tubeCount()) {
        return false;
    }
    for (size_t i = 0; i < Tubes.size(); ++i) {
        const TubeController* tube = Tubes[i];
        if (tube->curColors != board_.count(static_cast<int>(i)) || tube->isAddColoring) {
            return false;
        }
    }
    return true;
}

bool GameManager::CheckIsFinish() {
    // The board model decides the win; it is declared once the screen shows it, when the
    // last segment has finished filling or the last tube has run empty.
    if (!board_.isWon() || !ScreenShowsBoard()) {
        return false;
    }
    EndTimeSpan = TimeUtility::CurTimeToTimestampInMilliseconds();
    Duration = static_cast<int32_t>(EndTimeSpan - StartTimeSpan);
    PlayerGlobalData& player = PlayerGlobalData::Instance();
    // Read before the player moves on to the next level, so that the report names the level just
    // finished.
    const int level = player.Level();
    Analytics::OnLevelEnd(level, CurLevelData.puzzle_id, 1, "success", Duration, sumStep,
                          addEmptyTubeNum, backUpStepNum);
    player.EnterNextLevel();
    // Set before the events, so that listeners which ask the manager already find the level won.
    won_ = true;
    ++winCount_;
    EventManager::Trigger(EventEnum::ShowResultView);
    SoundMgr::GetInstance().Play2DSound(AudioType::Win, false, 1);
    CheckShowRateView();
    EventManager::Trigger(EventEnum::CheckIsNeedUpdateLevelConfig);
    return true;
}

// Asks for a rating when the conditions hold in turn: not rated yet, enough levels, enough days.
// CheckIsFinish calls it after the player has moved on, so the level compared is the next one.
void GameManager::CheckShowRateView() {
    PlayerGlobalData& player = PlayerGlobalData::Instance();
    if (player.HasFinishRate())
        return;
    const ::AppRater rater = ConfigManager::AppRater();
    if (player.Level() < rater.finish_games)
        return;
    if (player.GapDays() < rater.gap_days)
        return;
    // The gap since the last request counts only if there has been a request.
    if (player.HasShowRate() && player.GetLastPopGapPassDays() < rater.last_pop_gap_days)
        return;
    EventManager::Trigger(EventEnum::GoToComment);
}

bool GameManager::IsAnimationing() const {
    return std::any_of(Tubes.begin(), Tubes.end(),
                       [](const TubeController* t) { return t->IsAnimationing(); });
}

// ---- undo, restart, extra tube, next level ----------------------------------------------------

void GameManager::PutDownSelected() {
    if (selectedTube != nullptr) {
        selectedTube->SetSelectedAtOnce(false);
        selectedTube = nullptr;
    }
}

void GameManager::BackUpStep() {
    Debuger::Log("返回上一步");
    if (IsAnimationing()) {
        Debuger::Log("处于动画过程中");
        return;
    }
    // Each undo uses up one pour: after 3 pours and 3 undos nothing is left to take back.
    if (backUpStepNum >= excuteStep) {
        Debuger::LogError("没有可返回的步骤");
        return;
    }
    // This limit is separate from the one above: ResetUndoNum clears curUndoNum in the middle of a
    // level, while backUpStepNum runs on until the next EnterLevel.
    if (curUndoNum >= ConfigManager::MaxUndoCount) {
        Debuger::LogError("撤回次数用光了!!!");
        return;
    }
    // A lifted tube goes down first, so that the undo changes tubes standing at their places.
    PutDownSelected();
    BackToUpStep();
    // The counts start from zero because CheckTubeState has every tube judged anew; keeping the
    // old values would count tubes twice.
    EmptyTubes = 0;
    FullTubes = 0;
    for (TubeController* tube : Tubes) {
        tube->CheckTubeState();
    }
    ++backUpStepNum;
    ++curUndoNum;
    // An undo counts as a step in the total that is reported at the end of the level.
    ++sumStep;
    EventManager::Trigger(EventEnum::RefreshUndoNum, ConfigManager::MaxUndoCount - curUndoNum);
}

void GameManager::BackToUpStep() {
    if (RecordList.empty())
        return;
    // Takes the last move back on the model and on the screen alike. A record 0 => 2 with
    // MatchCount 2 takes two segments off tube 2 and gives them back to tube 0. A record with an
    // index outside Tubes is dropped without changing either.
    const RecordData record = RecordList.top();
    RecordList.pop();
    const auto valid = [&](int32_t i) { return i >= 0 && static_cast<size_t>(i) < Tubes.size(); };
    if (!valid(record.InitTube) || !valid(record.TargetTube))
        return;
    board_.unpour(record.InitTube, record.TargetTube, record.MatchCount);
    Tubes[static_cast<size_t>(record.TargetTube)]->RemoveColor(record.MatchCount, record.Color);
    Tubes[static_cast<size_t>(record.InitTube)]->ReAddColor(record.MatchCount, record.Color);
}

void GameManager::ResetUndoNum() {
    curUndoNum = 0;
    // Sends the full allowance, so that whatever shows the remaining undos follows the reset.
    EventManager::Trigger(EventEnum::RefreshUndoNum, ConfigManager::MaxUndoCount);
}

void GameManager::ResetGame() {
    if (IsAnimationing()) {
        Debuger::Log("处于动画过程中");
        return;
    }
    // An untouched board is not entered again, which also spares the player the replay ad.
    if (excuteStep <= 0) {
        Debuger::Log("没有步骤，不执行重置操作");
        return;
    }
    if (ConfigManager::Iads().game_replay) {
        ConfigManager::ShowInsertAd("GameReplay");
    }
    EnterLevel(PlayerGlobalData::Instance().Level());
    Analytics::OnRePlayBtnClick();
}

void GameManager::AddEmptyTube() {
    if (IsAnimationing()) {
        Debuger::Log("处于动画过程中");
        return;
    }
    if (addEmptyTubeNum >= ConfigManager::MaxAddTubeCount) {
        return;
    }
    if (CurLevelData.tubes.empty()) {
        return;
    }
    const size_t count = Tubes.size();
    // Lays out for one tube more, which can move the tubes already there or change their scale;
    // the loop below puts them at their new places.
    AutoLayoutPos(static_cast<int>(count) + 1);
    for (size_t i = 0; i < count; ++i) {
        Tubes[i]->SetPosition(positionList[i]);
        if (Tubes[i] == selectedTube) {
            // Moving a tube puts it at its resting place, so the selected one is lifted again
            // there.
            Tubes[i]->SetSelectedAtOnce(true);
        }
    }
    TubeController* tube = TakeTube(count);
    if (tube != nullptr) {
        // The new tube takes the capacity of the level's first tube.
        const size_t capacity = CurLevelData.tubes.front().size();
        // Model and list both grow before SetInfo: counting the empty tube runs the win check,
        // which compares the number of tubes in the two.
        AddBoardTube(static_cast<int>(capacity));
        Tubes.push_back(tube);
        tube->gameObject()->SetActive(true);
        // An id of 0 is an empty slot, so this sets up a tube with nothing in it.
        tube->SetInfo(std::vector<int32_t>(capacity, 0), this, static_cast<int32_t>(count));
        tube->SetPosition(positionList[count]);
    }
    ++addEmptyTubeNum;
    EventManager::Trigger(EventEnum::CanAddTube, addEmptyTubeNum < ConfigManager::MaxAddTubeCount);
}

void GameManager::EnterNextLevel() {
    PlayerGlobalData& player = PlayerGlobalData::Instance();
    Debuger::Log("关卡通关,进入下一关:" + std::to_string(player.Level()));
    if (ConfigManager::Iads().game_new) {
        ConfigManager::ShowInsertAd("GameNew");
    }
    // The stored level was already moved on, by the win or by the overlay's button, so it is
    // entered as it stands.
    EnterLevel(player.Level());
}

void GameManager::SetOpenTestMode() {
    isOpenGUITest = !isOpenGUITest;
}

// ---- automatic play ----------------------------------------------------------------------------

void GameManager::AutoStep() {
    // Needs a level that comes with a solution. The flag blocks a second run until the routine has
    // finished the list.
    if (IsAutoSteping || !hasLevel || CurLevelData.steps.empty()) {
        return;
    }
    IsAutoSteping = true;
    EventManager::Trigger(EventEnum::OpenAutoStep, true);
    ResetGame();
    StartCoroutine(AutoStepRoutine());
}

engine::Routine GameManager::AutoStepRoutine() {
    // ResetGame leaves a board without pours as it is, a lifted tube included, and a lifted tube
    // would turn the first tap into a pour or a put-down.
    PutDownSelected();
    // A copy, because the routine is suspended between taps and CurLevelData may be replaced in
    // the meantime.
    const std::vector<std::array<int32_t, 2>> steps = CurLevelData.steps;
    for (size_t i = 0; i < steps.size(); ++i) {
        const int32_t from = steps[i][0];
        const int32_t to = steps[i][1];
        Debuger::LogWarning(LogTag, "第【{0}】步, {1} => {2}", static_cast<int>(i + 1), from, to);
        // A step is played as two taps through TubeClicked, under the same rules as the player's.
        // An index outside the board skips its tap.
        if (from >= 0 && static_cast<size_t>(from) < Tubes.size()) {
            TubeClicked(Tubes[static_cast<size_t>(from)]);
        }
        co_await engine::Seconds{0.5f};
        if (to >= 0 && static_cast<size_t>(to) < Tubes.size()) {
            TubeClicked(Tubes[static_cast<size_t>(to)]);
        }
        co_await engine::Seconds{0.5f};
        // The next step may need the result of this pour, so the routine checks once a second
        // until no tube is moving.
        while (IsAnimationing()) {
            co_await engine::Seconds{1.0f};
        }
    }
    IsAutoSteping = false;
    EventManager::Trigger(EventEnum::OpenAutoStep, false);
}

// ---- tutorial ----------------------------------------------------------------------------------

void GameManager::OpenTutorial() {
    const int level = PlayerGlobalData::Instance().Level();
    if (level == 1 && Tubes.size() >= 2) {
        Analytics::TutorialBegin();
        hookId_ = 1;
        OnSelectTube.push_back([this] { Level1Hook(); });
        // The first tap has to lift tube 0, so tube 1 does not react until Level1Hook opens it.
        Tubes[1]->SetCanClick(false);
        engine::Transform* parent = transform()->parent();
        engine::GameObject* hand = PuzzleResources::LoadHand(parent);
        handObj = hand;
        if (hand != nullptr) {
            hand->transform()->SetPosition(Tubes[0]->GuidePoint());
        }
    } else if (level == 2) {
        hookId_ = 2;
        OnSelectTube.push_back([this] { Level2Hook(); });
        ShowHint("70007");
    }
}

// The tube the level-1 hand points at: the first until it has been lifted, then the second.
size_t GameManager::HandTube() const {
    // Level1Hook closes tube 0 to taps once it has been lifted, so its CanClick tells which stage
    // the tutorial is in.
    return Tubes.size() >= 2 && !Tubes[0]->CanClick() ? 1 : 0;
}

void GameManager::Level1Hook() {
    // The first tap lifts tube 0 while sumStep is still 0, which takes the branch below. The
    // second tap pours and makes it 1, which ends the tutorial here.
    if (sumStep == 1) {
        RemoveHook();
        HideHint();
        if (!Tubes.empty())
            Tubes[0]->SetCanClick(true);
        if (handObj) {
            engine::Object::Destroy(handObj.get());
            handObj.reset();
        }
        Analytics::TutorialCompleted();
    } else if (sumStep == 0) {
        ShowHint("70006");
        if (Tubes.size() >= 2) {
            // Swaps which tube reacts, so that the next tap can only pour into tube 1 and not put
            // tube 0 down again.
            Tubes[1]->SetCanClick(true);
            Tubes[0]->SetCanClick(false);
            if (handObj)
                handObj->transform()->SetPosition(Tubes[1]->GuidePoint());
        }
    }
}

void GameManager::Level2Hook() {
    // The hint of level two lasts until the first tap on a tube.
    HideHint();
    RemoveHook();
}

void GameManager::RemoveHook() {
    // This may run from inside a hook, which works because TubeClicked walks its own copy of the
    // list.
    OnSelectTube.clear();
    hookId_ = 0;
}

void GameManager::ShowHint(const std::string& textId) {
    // The id is remembered even when there is no label to show it on.
    hintTextId_ = textId;
    if (engine::Text* label = level2DescObj.get()) {
        label->SetText(localization::LocalizationManager::Instance().GetTranslation(textId));
        label->gameObject()->SetActive(true);
    }
}

void GameManager::HideHint() {
    hintTextId_.clear();
    if (engine::Text* label = level2DescObj.get()) {
        label->gameObject()->SetActive(false);
    }
}

// ---- debug overlay ---------------------------------------------------------------------------

void GameManager::JumpToLevel() {
    int value = 0;
    const char* first = Level.data();
    const char* last = Level.data() + Level.size();
    // Leading spaces are skipped by hand because from_chars does not accept them.
    while (first < last && *first == ' ')
        ++first;
    const auto [ptr, ec] = std::from_chars(first, last, value);
    // Parsing stops at the first character that is not part of the number: "12a" gives 12, "-3" is
    // raised to 1, and empty or overflowing text changes nothing.
    if (ec == std::errc{} && ptr != first) {
        if (value <= 0)
            value = 1;
        // Stored before entering, because OpenTutorial reads the level from the player's data, not
        // from the argument.
        PlayerGlobalData::Instance().SetLevel(value);
        EnterLevel(value);
        EventManager::Trigger(EventEnum::RefreshInfo);
    }
    Debuger::LogWarning("跳转关卡");
}

void GameManager::NextLevelFromOverlay() {
    // Moves the stored level on first, since EnterNextLevel enters whatever level is stored.
    PlayerGlobalData::Instance().EnterNextLevel();
    EnterNextLevel();
    EventManager::Trigger(EventEnum::RefreshInfo);
}

void GameManager::SetPourSound(AudioType type) {
    PlayerGlobalData::Instance().pourWater = type;
}

void GameManager::OnGUI() {
    if (!isOpenGUITest || ImGui::GetCurrentContext() == nullptr) {
        return;
    }
    ImGui::SetNextWindowPos(ImVec2(20, 120), ImGuiCond_FirstUseEver);
    ImGui::Begin("GameManager", nullptr, ImGuiWindowFlags_AlwaysAutoResize);
    ImGui::SetWindowFontScale(42.0f / 13.0f);
    ImGui::Text("空管数量: %d", EmptyTubes);
    ImGui::Text("满管数量: %d", FullTubes);
    ImGui::Text("总共走了多少步: %d", sumStep);
    ImGui::Text("走了多少步: %d", excuteStep);
    ImGui::Text("撤回了多少步: %d", backUpStepNum);

    char buffer[32] = {};
    // Copies at most 31 characters; the zeroed buffer supplies the terminator, which copy does not
    // write.
    Level.copy(buffer, sizeof(buffer) - 1);
    ImGui::SetNextItemWidth(200);
    if (ImGui::InputText("##Level", buffer, sizeof(buffer))) {
        Level = buffer;
    }
    ImGui::SameLine();
    if (ImGui::Button("跳转关卡")) {
        JumpToLevel();
    }
    if (ImGui::Button("自动执行")) {
        // Closes the overlay before the automatic play starts, so that it does not cover the
        // board.
        isOpenGUITest = false;
        AutoStep();
    }
    ImGui::SameLine();
    if (ImGui::Button("下一关")) {
        NextLevelFromOverlay();
    }
    if (ImGui::Button("倒水音效1"))
        SetPourSound(AudioType::PourWater1);
    ImGui::SameLine();
    if (ImGui::Button("倒水音效2"))
        SetPourSound(AudioType::PourWater2);
    ImGui::SameLine();
    if (ImGui::Button("倒水音效3"))
        SetPourSound(AudioType::PourWater3);
    ImGui::End();
}
