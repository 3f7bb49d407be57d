#pragma once
// One tube of a level: its contents on screen (a stack of liquid segments, one colour each)
// and its on-screen object (lifting, the pour animation that moves it over the target, tilts
// it step by step while segments drain, and brings it back). Whether it may pour into another
// tube, and how much moves, it asks the level controller's board model (puzzle::Board).
//
// The contents live in `colors` (index 0 = bottom). `curColors` is what the tube holds on
// screen; `priColors` what it will hold once every pour already started into or out of it
// has finished, which is what the board model holds for it. The two differ only while a pour
// animates.

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"
#include "engine/ui/EventInterfaces.h"
#include "puzzle/RecordData.h"
#include "services/remoteconfig/WaveSetting.h"

namespace puzzle {
class Board;
}  // namespace puzzle

namespace engine {
class FieldReader;
class Graphic;
class RectTransform;
class Transform;
}  // namespace engine

class ColorChunk;
class GameManager;

class TubeController : public engine::Behaviour, public engine::IPointerClickHandler {
  public:
    // ---- contents -----------------------------------------------------------------------
    int32_t ChunkNum = 5;
    std::vector<engine::Color> colors;
    int32_t curColors = 0;
    int32_t priColors = 0;
    int32_t MatchCount = 1;
    engine::Handle<TubeController> targetTube;
    int32_t index = 0;
    bool isFull = false;
    bool isEmpty = false;
    bool isPreAddColor = false;
    GameManager* manager = nullptr;

    // ---- presentation (set on the tube's template) --------------------------------------
    engine::Handle<engine::RectTransform> ContentRect;
    engine::Handle<engine::Transform> TubeChunkParentTran;
    engine::Handle<engine::Graphic> WaterStreamImg;
    engine::Handle<engine::RectTransform> WaterStreamRectTran;
    engine::Handle<engine::Graphic> _image;
    float UpHeight = 0.1f;
    float TopTubeOffset = 50;
    float SelectTubeOffset = 50;
    float BottomBorderHeight = 8;
    float percentHeight = 0.8f;
    float Speed = 1.5f;
    float MaxAngle = 180;
    float PourSpeed = 100;
    float MoveSpeed = 80;
    float selectSpeed = 0.1f;
    engine::Vector3 ToLeft{0, 0, 0};
    engine::Vector3 ToRight{0, 180, 0};
    std::vector<float> Angles;
    // The inside of the glass that the liquid is cut to: the body's rectangle less this inset
    // at the sides and the bottom, with the bottom corners rounded by this radius.
    float LiquidInset = 6;
    float LiquidBottomRadius = 59;

    // ---- derived geometry and positions -------------------------------------------------
    engine::Vector2 rectSizeData;
    float tubeUpHeight = 0;
    float tubeContentHeight = 0;
    float colorChunkHeight = 0;
    float tubeHalfHeight = 0;
    engine::Vector3 pos;
    engine::Vector3 selectPos;
    engine::Vector3 topPos;

    // ---- animation state ----------------------------------------------------------------
    bool isMoving = false;
    bool isQuatering = false;
    bool isRotating = false;
    bool isAddColoring = false;
    bool isAddColor = false;
    float rotateStart = 0;
    float rotateEnd = 0;
    float rotateLerp = 0;
    float colorLerp = 0;
    engine::Vector3 CurRotate;
    bool isGaming = false;

    // ---- level set-up -------------------------------------------------------------------
    void SetInfo(const std::vector<int32_t>& tubeData, GameManager* owner, int32_t tubeIndex);
    void CreateTubeByConfig(const std::vector<int32_t>& data);
    void Reset();
    void InitConfig();

    // ---- pour rule (asked of the board model) -------------------------------------------
    bool IsCanPour(TubeController* tube);
    bool CheckCapacity(int32_t colorCount, const engine::Color& color);
    void PourColor();

    // ---- contents changes ---------------------------------------------------------------
    void AddColor(const engine::Color& color);
    void RemoveColor();
    void RemoveColor(int32_t count, const engine::Color& color);
    void ReAddColor(int32_t count, const engine::Color& color);
    bool IsFull() const;
    void CheckTubeState();

    int32_t RemainedChunkNum() const { return ChunkNum - priColors; }
    int32_t RealRemainedChunkNum() const { return ChunkNum - curColors; }
    bool IsAnimationing() const { return isRotating || isAddColoring || isQuatering || isMoving; }
    // The colour on top (the empty colour when the tube holds nothing).
    engine::Color TopColor() const;
    // The colour of a pour accepted into this tube whose first segment has not arrived yet.
    const std::optional<engine::Color>& IncomingColor() const { return incomingColor_; }

    // ---- presentation -------------------------------------------------------------------
    // Tilt angles per fill level, entry 0 (empty) first.
    static std::vector<float> AutoComputeStepAngle(int32_t capacity);
    bool SetSelected(bool isSelected);
    // Placed at the lifted or the rest position at once, without animation.
    void SetPosition(bool isSelected) { SetSelectedAtOnce(isSelected); }
    void SetSelectedAtOnce(bool isSelected);
    void SetPosition(const engine::Vector3& position);
    // A new rest position after the screen changed size: the lifted and mouth points follow;
    // FollowLayout (once every tube has its new position) moves the tube to its place.
    void Relayout(const engine::Vector3& position);
    void FollowLayout();
    // The short sideways shake of a tube whose pour was refused.
    void Shake();
    bool IsShaking() const { return shakeTween_ && shakeTween_->IsActive(); }
    static constexpr float ShakeSeconds = 0.25f;
    static constexpr float ShakeAmplitude = 14;  // design units
    void SetCanClick(bool canClick);
    bool CanClick() const;
    // The point the tutorial's hand points at.
    engine::Vector3 GuidePoint() const;
    // The segment views of the slots, bottom to top (ChunkNum of them after set-up).
    const std::vector<ColorChunk*>& Slots() const { return slots_; }
    // The current z angle of the tilt, in degrees.
    float CurrentAngle() const { return zAngle_; }

    // Tap handler: ignored while several fingers touch or the tube moves or tilts.
    void OnButtonClick();
    void OnPointerClick(engine::PointerEventData& eventData) override;

    // Template fields.
    void Deserialize(engine::FieldReader& r);

    // Colours are equal when the sum of the squares of their component differences is tiny.
    static bool ColorEquals(const engine::Color& a, const engine::Color& b);

  protected:
    void Awake() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

  private:
    void RotateTube();
    void OnRotateEnd();
    void OnAddColorEnd();
    void ApplyTilt(float z);
    void SetContainerLevel(float z);
    void KillTweens();
    // Where a tube stands or is headed, as a place of the layout rather than a point.
    enum class Place { Home, Lifted, OverTarget, Back };
    void MoveTo(Place place, float duration, bool liftEase);
    engine::Vector3 PlacePoint(Place place) const;
    void UpdatePositions(const engine::Vector3& position);
    void RotateTo(float z, float duration, bool approach);
    void OnApproachRotated();
    void OnReturnRotated();
    void OnIncomingPourEnded();
    bool HasIncomingPour() const { return incomingPours_ > 0; }
    ColorChunk* TopChunk() const;
    float Scale() const;
    void FinishFillAtOnce();
    // The level controller's board model when this tube is one of its tubes.
    const puzzle::Board* BoardModel() const;

    std::vector<ColorChunk*> chunkPool_;  // every segment view made for this tube
    std::vector<ColorChunk*> slots_;      // the shown views of the current level
    std::optional<engine::Color> incomingColor_;
    float zAngle_ = 0;
    bool mirrored_ = false;
    bool pourToRight_ = false;
    bool pourSoundPlaying_ = false;
    int incomingPours_ = 0;        // pours into this tube whose source is still tilting
    int pouredSegments_ = 0;       // segments of the running pour out of this tube so far
    bool lifting_ = false;         // the running move is a lift
    bool lowerAfterLift_ = false;  // lowering was asked for while the lift ran
    Place place_ = Place::Home;
    engine::Vector3 moveStart_;        // start of the running move, design units from pos
    engine::Vector3 containerOffset_;  // liquid container from the tube's node, design units
    engine::TweenPtr moveTween_;
    engine::TweenPtr rotateTween_;
    engine::TweenPtr shakeTween_;
    float shakeX_ = 0;  // sideways offset of the shake, design units
};
