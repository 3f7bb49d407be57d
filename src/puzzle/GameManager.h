#pragma once
// The level controller: builds the tubes of the current level and lays them out, turns taps
// into lifting and pouring, keeps the move records for undo with an undo budget, restarts
// the level, adds the one extra empty tube, counts empty and full tubes, keeps the level's
// board model (puzzle::Board, which the tubes ask for the pour rule) and detects the win on it,
// advances to the next level, times a level for analytics, replays a level's stored solution
// for testers, shows the tutorial hints of levels 1 and 2 and draws a debug overlay.
//
// Screens drive it only through the event bus.

#include <array>
#include <cstdint>
#include <functional>
#include <stack>
#include <string>
#include <vector>

#include "core/AudioType.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/routine/Routine.h"
#include "engine/tween/Ease.h"
#include "levels/LevelData.h"
#include "puzzle/RecordData.h"
#include "puzzle/model/Board.h"

namespace engine {
class GameObject;
class Text;
class Transform;
}  // namespace engine

class TubeController;

class GameManager : public engine::Behaviour {
  public:
    using RecordData = ::RecordData;

    static constexpr const char* TubeItemName = "Tube";
    static constexpr const char* HandItemName = "Hand";
    static constexpr float DesignWidth = 1080;
    static constexpr float TubeWidth = 130;
    static constexpr float BoardMargin = 48;  // from the screen's edges
    static constexpr float TubeHeight = 490;
    static constexpr float TopBarHeight = 180;    // kept clear above the board
    static constexpr float BannerHeight = 150;    // kept clear below it
    static constexpr float LiftHeight = 50;       // a lifted tube rises this much
    static constexpr float MaxBoardScale = 1.6f;  // the most the board grows

    // ---- the level ----------------------------------------------------------------------
    std::vector<TubeController*> Tubes;
    std::vector<TubeController*> TubeObjs;
    TubeController* selectedTube = nullptr;
    LevelData CurLevelData;
    bool hasLevel = false;

    // ---- counters -----------------------------------------------------------------------
    int32_t EmptyTubes = 0;
    int32_t FullTubes = 0;
    int32_t excuteStep = 0;
    int32_t sumStep = 0;
    int32_t backUpStepNum = 0;
    int32_t curUndoNum = 0;
    int32_t addEmptyTubeNum = 0;
    std::stack<RecordData, std::vector<RecordData>> RecordList;
    int64_t StartTimeSpan = 0;
    int64_t EndTimeSpan = 0;
    int32_t Duration = 0;

    // ---- testers ------------------------------------------------------------------------
    bool IsAutoSteping = false;
    bool isOpenGUITest = false;
    std::string Level = "0";

    // ---- layout -------------------------------------------------------------------------
    int32_t rowMaxNum = 5;
    std::vector<engine::Vector3> positionList;
    engine::Handle<engine::Transform> TubeParentTran;
    engine::Ease EaseTween = engine::Ease::Linear;
    engine::Handle<engine::Transform> Left;
    engine::Handle<engine::Transform> Right;
    // The transform whose horizontal world scale is the interface scale (the normal layer).
    engine::Handle<engine::Transform> ScaleSource;

    // ---- tutorial -----------------------------------------------------------------------
    engine::Handle<engine::GameObject> handObj;
    engine::Handle<engine::Text> level2DescObj;
    std::vector<std::function<void()>> OnSelectTube;

    // ---- event-bus handlers -------------------------------------------------------------
    void EnterNextLevel();
    void AddEmptyTube();
    void BackUpStep();
    void ResetGame();
    void SetOpenTestMode();
    void ResetUndoNum();

    // ---- called by the tubes ------------------------------------------------------------
    void TubeClicked(TubeController* tube);
    // Keeps an accepted pour for undo and makes it on the board model.
    void Record(const RecordData& data);
    // The level's tubes as the pour rule sees them: what each holds once every pour already
    // accepted has finished (the tubes' `priColors`). Tubes ask it which pours are legal and
    // how much they move; the win is read from it.
    const puzzle::Board& BoardModel() const { return board_; }
    // The board model's colour class of a tube colour: colours equal by `ColorEquals` share a
    // class. 0 for a colour no tube of the level has shown.
    uint8_t ColourClass(const engine::Color& color) const;
    void AddEmptyTubeNum();
    void ReduceEmptyTubeNum();
    void AddFullTubeNum();
    void ReduceFullTubeNum();
    float Scale() const;

    // ---- other operations ---------------------------------------------------------------
    void EnterLevel(int level);
    // Enters level number `level` with these contents (what EnterLevel does after asking the
    // level store).
    void EnterLevel(int level, const LevelData& data);
    void AutoLayoutPos(int count);
    // The rest positions of the level's tubes on the screen as it is now (computed afresh).
    std::vector<engine::Vector3> HomePositions() const;
    // The layout of `count` tubes in design units around the tube parent's origin, scaled. On a
    // board wider than the portrait design (`boardWidth` design units) more than `rowMaxNum`
    // tubes stand in one row at the portrait gap when they fit.
    static std::vector<engine::Vector3> ComputeLayout(int count, int rowMaxNum, float scale,
                                                      float boardWidth = DesignWidth);
    // The width of the interface in design units (the design width on a portrait phone).
    float BoardWidth() const;
    // Its height in design units (the design height on a portrait phone).
    float BoardHeight() const;
    // How much the board grows on a screen of `boardWidth` x `boardHeight` design units: the
    // tubes of `layout` (ComputeLayout's, scale 1) scale up together about the board's own
    // centre, keeping their gaps, until they meet the free width (margins at the sides) or
    // the free height below the top bar and above the banner (a lifted tube included); at
    // least 1, at most MaxBoardScale.
    static float ComputeBoardScale(const std::vector<engine::Vector3>& layout, float boardWidth,
                                   float boardHeight);
    // The growth of the current layout (1 until a level is laid out).
    float BoardScale() const { return boardScale_; }
    void RecordStep();
    void BackToUpStep();
    bool CheckIsFinish();
    void CheckShowRateView();
    bool IsAnimationing() const;
    void AutoStep();
    // Draws the debug overlay (Dear ImGui) while it is open.
    void OnGUI();

    // The debug overlay's buttons.
    void JumpToLevel();
    void NextLevelFromOverlay();
    void SetPourSound(AudioType type);

    // The tutorial's hint text id on show ("" when hidden).
    const std::string& HintTextId() const { return hintTextId_; }
    // The level being played, for the runner and the tests.
    int CurrentLevel() const { return currentLevel_; }
    bool IsWon() const { return won_; }
    int WinCount() const { return winCount_; }

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    engine::Routine OpenRoutine();
    engine::Routine AutoStepRoutine();
    TubeController* TakeTube(size_t index);
    std::vector<engine::Vector3> LayoutOnScreen(int count) const;
    // Lays the level out again for a new screen size; moves, lifts and pours carry on in it.
    void FollowScreenSize();
    size_t HandTube() const;
    void PutDownSelected();
    void OpenTutorial();
    void Level1Hook();
    void Level2Hook();
    void ShowHint(const std::string& textId);
    void HideHint();
    void RemoveHook();
    // The board model of the level's tubes, from their level data as the tubes read it.
    void BuildBoard();
    // Adds an empty tube of `capacity` slots to the board model.
    void AddBoardTube(int capacity);
    uint8_t ClassOf(const engine::Color& color);
    // Every tube shows what the board model holds: no pour is on its way and no segment is
    // still filling.
    bool ScreenShowsBoard() const;

    puzzle::Board board_;
    std::vector<engine::Color> classColours_;  // class k + 1 is the colour at k
    int currentLevel_ = 0;
    bool won_ = false;
    int winCount_ = 0;
    int hookId_ = 0;  // which tutorial hook OnSelectTube holds (0 none, 1, 2)
    std::string hintTextId_;
    std::array<int, 2> screen_{0, 0};  // the screen size the layout was made for
    float boardScale_ = 1;
};
