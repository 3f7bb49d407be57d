// Index: set-up (SetInfo, CreateTubeByConfig, Reset, InitConfig); the pour rule (TopColor,
// IsCanPour, CheckCapacity, PourColor); contents changes (AddColor, RemoveColor, ReAddColor,
// IsFull, CheckTubeState); presentation: layout and places (SetPosition, Relayout, PlacePoint),
// selection and taps (SetSelected, OnPointerClick, OnButtonClick), the pour's tilt and moves
// (RotateTube, MoveTo, Shake, RotateTo, Update), serialised fields (Deserialize).

#include "puzzle/TubeController.h"

#include "engine/resources/FieldReader.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/sound/SoundMgr.h"
#include "diagnostics/Debuger.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "puzzle/ColorChunk.h"
#include "puzzle/EffectManager.h"
#include "puzzle/GameManager.h"
#include "puzzle/PuzzleResources.h"
#include "puzzle/SameColour.h"
#include "puzzle/model/Board.h"
#include "services/analytics/Analytics.h"
#include "services/remoteconfig/ConfigManager.h"
#include "storage/PlayerGlobalData.h"
#include "widgets/VertexImage.h"

using engine::Color;
using engine::Vector2;
using engine::Vector3;

namespace {

// The pour's duration formula measures distances in camera units: the 1920-high design
// canvas spans 10 of them.
constexpr float CameraUnitsPerDesignUnit = 10.0f / 1920.0f;

std::string Text(int v) {
    return std::to_string(v);
}

}  // namespace

bool TubeController::ColorEquals(const Color& a, const Color& b) {
    return puzzle::SameColour(a, b);
}

// ---- set-up ---------------------------------------------------------------------------------

void TubeController::Awake() {}

// The owner is set first because building the contents reads its scale and reports empty and full
// tubes to it. The angles need the ChunkNum found there, and isGaming comes last because it lets
// Update run.
void TubeController::SetInfo(const std::vector<int32_t>& tubeData, GameManager* owner,
                             int32_t tubeIndex) {
    manager = owner;
    index = tubeIndex;
    CreateTubeByConfig(tubeData);
    Angles = AutoComputeStepAngle(ChunkNum);
    isGaming = true;
}

void TubeController::CreateTubeByConfig(const std::vector<int32_t>& data) {
    ChunkNum = static_cast<int32_t>(data.size());
    colors.clear();
    curColors = 0;
    priColors = 0;

    if (ContentRect) {
        rectSizeData = ContentRect->rect().size();
    }
    // The top part of the glass stays free of liquid and the rest is split evenly. With a height
    // of 500, UpHeight 0.1 and four slots, 50 is kept free and each segment is 112.5 high.
    tubeUpHeight = rectSizeData.y * UpHeight;
    tubeContentHeight = rectSizeData.y - tubeUpHeight;
    colorChunkHeight = ChunkNum > 0 ? tubeContentHeight / static_cast<float>(ChunkNum) : 0;
    if (TubeChunkParentTran) {
        tubeHalfHeight = percentHeight *
                         std::fabs(transform()->position().y - TubeChunkParentTran->position().y);
    }

    const float scale = Scale();
    const Vector3 base = TubeChunkParentTran ? TubeChunkParentTran->position() : Vector3{};
    slots_.clear();
    for (int32_t k = 0; k < ChunkNum; ++k) {
        // The level lists a tube from top to bottom while colors runs from bottom to top, so the
        // data is read backwards. For {0, 3, 1, 1} the slots become 1, 1, 3, empty and curColors
        // ends at 3.
        const int32_t id = data[static_cast<size_t>(ChunkNum - 1 - k)];
        const Color color = ConfigManager::GetColor(id);
        colors.push_back(color);
        ColorChunk* chunk = nullptr;
        // Segments made for an earlier level are used again in the same order, and new ones are
        // loaded only when this tube needs more than the pool holds.
        if (static_cast<size_t>(k) < chunkPool_.size()) {
            chunk = chunkPool_[static_cast<size_t>(k)];
        } else {
            chunk = PuzzleResources::LoadColorChunk(TubeChunkParentTran.get());
            if (chunk == nullptr) {
                continue;
            }
            if (chunk->image != nullptr) {
                chunk->image->SetClipArea(ContentRect.get(), LiquidInset, LiquidBottomRadius);
            }
            chunkPool_.push_back(chunk);
        }
        chunk->SetSizeDelta({rectSizeData.x * 2, colorChunkHeight});
        // Segments are stacked in world space from the container's position, so the design height
        // of a segment is multiplied by the scale.
        chunk->SetPosition(base + Vector3{0, k * colorChunkHeight * scale, 0});
        if (ContentRect) {
            // The segment is wider than the glass and cut to it: its shape goes in the middle
            // of the glass.
            const auto corners = ContentRect->GetWorldCorners();
            // Corners 0 and 2 lie diagonally opposite, so their average x is the middle of the
            // glass. The offset is divided by the segment's own scale because SymbolX is kept in
            // its local units.
            const float middle = (corners[0].x + corners[2].x) * 0.5f;
            const float chunkScale = chunk->transform()->lossyScale().x;
            if (chunkScale > 0)
                chunk->SymbolX = (middle - chunk->transform()->position().x) / chunkScale;
        }
        chunk->SetColor(color);
        chunk->SetActive(true);
        slots_.push_back(chunk);
        // Id 0 is an empty slot. The counts are later used as the index of the next free slot,
        // which requires the empty slots of a tube to lie above the filled ones.
        if (id != 0) {
            ++curColors;
            ++priColors;
        }
    }

    if (curColors == 0) {
        isEmpty = true;
        if (manager)
            manager->AddEmptyTubeNum();
    }
    // A tube that starts the level filled with one colour counts as completed right away.
    if (IsFull()) {
        isFull = true;
        if (manager)
            manager->AddFullTubeNum();
    }
}

void TubeController::Reset() {
    isGaming = false;
    targetTube.reset();
    // Running tweens write the position and tilt each frame, so they are stopped before the tube
    // is put back at rest.
    KillTweens();
    zAngle_ = 0;
    mirrored_ = false;
    transform()->SetLocalRotation(engine::Quaternion::identity());
    transform()->SetPosition(pos);
    place_ = Place::Home;
    SetCanClick(true);
    if (TubeChunkParentTran) {
        TubeChunkParentTran->SetLocalRotation(engine::Quaternion::identity());
        TubeChunkParentTran->SetLocalScale(Vector3::one());
    }
    InitConfig();
    manager = nullptr;
    gameObject()->SetActive(false);
}

// Empties the tube but keeps chunkPool_, from which CreateTubeByConfig takes its segments the next
// time.
void TubeController::InitConfig() {
    KillTweens();
    // The flag records that this tube started the sound, so a tube that is not pouring does not
    // cut off the sound of another.
    if (pourSoundPlaying_) {
        SoundMgr::GetInstance().StopSound(PlayerGlobalData::Instance().pourWater);
        pourSoundPlaying_ = false;
    }
    colors.clear();
    for (ColorChunk* chunk : chunkPool_) {
        chunk->Reset();
    }
    slots_.clear();
    if (WaterStreamImg) {
        WaterStreamImg->gameObject()->SetActive(false);
    }
    isMoving = isQuatering = isRotating = isAddColoring = isAddColor = false;
    isFull = isEmpty = isPreAddColor = false;
    incomingColor_.reset();
    incomingPours_ = 0;
    curColors = 0;
    priColors = 0;
    rotateLerp = colorLerp = 0;
}

// ---- the pour rule ---------------------------------------------------------------------------

Color TubeController::TopColor() const {
    // curColors is a count, so the top segment sits at curColors - 1. An empty tube answers with
    // the colour of id 0.
    if (curColors <= 0 || static_cast<size_t>(curColors) > colors.size()) {
        return ConfigManager::GetColor(0);
    }
    return colors[static_cast<size_t>(curColors - 1)];
}

const puzzle::Board* TubeController::BoardModel() const {
    // Null unless this tube's index exists in the manager's board, so callers can use the index on
    // the result without checking it again.
    if (manager == nullptr || index < 0 || index >= manager->BoardModel().tubeCount())
        return nullptr;
    return &manager->BoardModel();
}

// More than a question: on success it stores the target and the amount for PourColor, records the
// move for undo and books the pour on the target. The segments themselves are moved later, one by
// one, in Update.
bool TubeController::IsCanPour(TubeController* tube) {
    if (tube == nullptr)
        return false;
    // The board model answers: it holds what every tube will hold once the pours already on
    // their way have finished.
    const puzzle::Board* board = BoardModel();
    const int fit = board != nullptr && tube->BoardModel() != nullptr
                        ? board->fitAmount(index, tube->index)
                        : 0;
    if (fit <= 0) {
        // Lowering comes before shaking, because SetSelected stops all tweens of the tube and
        // would end a shake already begun.
        SetSelected(false);
        Shake();
        return false;
    }
    targetTube = tube;
    MatchCount = fit;

    ZorviFramework::Analytics::SetCrashlyticsCustomKey("curColors", Text(curColors));
    ZorviFramework::Analytics::SetCrashlyticsCustomKey("colorsNum",
                                                       Text(static_cast<int>(colors.size())));
    ZorviFramework::Analytics::SetCrashlyticsCustomKey("MatchCount", Text(MatchCount));

    const Color top = TopColor();
    if (MatchCount > 0 && curColors > 0 && tube->CheckCapacity(MatchCount, top)) {
        RecordData record;
        record.InitTube = index;
        record.TargetTube = tube->index;
        record.MatchCount = MatchCount;
        record.Color = top;
        if (manager)
            manager->Record(record);
        // The flag keeps the target from being lifted while liquid is on its way to it.
        tube->isPreAddColor = true;
        if (!tube->incomingColor_)
            tube->incomingColor_ = top;
        // Several tubes may pour into the same target at once, so the pours are counted and the
        // booking ends with the last of them.
        ++tube->incomingPours_;
        return true;
    }
    SetSelected(false);
    Shake();
    return false;
}

bool TubeController::CheckCapacity(int32_t colorCount, const Color& color) {
    ZorviFramework::Analytics::SetCrashlyticsCustomKey("targetCurColors", Text(curColors));
    ZorviFramework::Analytics::SetCrashlyticsCustomKey("targetColorsNum",
                                                       Text(static_cast<int>(colors.size())));
    ZorviFramework::Analytics::SetCrashlyticsCustomKey("targetPriColors", Text(priColors));
    // A pour already on its way into this tube is part of the board model, so what comes
    // next must match the colour on its way even before its first segment has arrived.
    const puzzle::Board* board = BoardModel();
    // A board is returned only when the manager is set, which is why manager is used here without
    // a test of its own.
    return board != nullptr && board->accepts(index, manager->ColourClass(color), colorCount);
}

void TubeController::PourColor() {
    TubeController* target = targetTube.get();
    if (target == nullptr)
        return;
    // The tube is about to lose liquid, so it leaves the manager's count of completed tubes before
    // the first segment moves.
    if (IsFull()) {
        isFull = false;
        if (manager)
            manager->ReduceFullTubeNum();
    }
    // priColors is settled for the whole pour at once, while curColors follows segment by segment.
    // Moving 2 from a tube of 3 into a tube of 1 makes priColors 1 and 3 immediately; curColors
    // reaches those values when the animation ends.
    priColors -= MatchCount;
    target->priColors += MatchCount;

    const float targetX = target->pos.x;
    const float mouthX = target->topPos.x;
    bool toRight;
    // The tube tilts towards its target unless the target's mouth is too close to the manager's
    // marker on that side. With tubeHalfHeight 200, a Right marker at x 540 and a mouth at x 400,
    // the distance is 140, so a tube pouring leftwards is turned over to pour from the other side.
    if (targetX >= pos.x) {
        toRight = true;
        if (manager && manager->Left &&
            std::fabs(mouthX - manager->Left->position().x) < tubeHalfHeight) {
            toRight = false;
        }
    } else {
        toRight = false;
        if (manager && manager->Right &&
            !(std::fabs(mouthX - manager->Right->position().x) > tubeHalfHeight)) {
            toRight = true;
        }
    }
    pourToRight_ = toRight;
    CurRotate = toRight ? ToRight : ToLeft;
    pouredSegments_ = 0;
    RotateTube();
}

// ---- contents changes ------------------------------------------------------------------------

void TubeController::AddColor(const Color& color) {
    // Update grows only the top segment. A fill still running has to be completed before another
    // segment goes on top, or the lower one would stay at part height.
    if (isAddColoring) {
        FinishFillAtOnce();
    }
    if (curColors < 0 || curColors >= ChunkNum)
        return;
    const auto slot = static_cast<size_t>(curColors);
    colors[slot] = color;
    if (slot < slots_.size()) {
        slots_[slot]->SetColor(color);
        // The new segment starts flat and Update raises it to colorChunkHeight as colorLerp runs
        // from 0 to 1.
        slots_[slot]->UpdateHeight(0);
        slots_[slot]->SetWaterAnimation(true, ConfigManager::GetWaveSetting(false));
    }
    ++curColors;
    // The tube stops counting as empty with its first segment, not when the whole pour has
    // arrived.
    if (isEmpty) {
        isEmpty = false;
        if (manager)
            manager->ReduceEmptyTubeNum();
    }
    colorLerp = 0;
    isAddColoring = true;
    isPreAddColor = true;
}

void TubeController::FinishFillAtOnce() {
    // This must run before curColors is raised, because TopChunk finds the segment through that
    // count.
    if (ColorChunk* top = TopChunk()) {
        top->UpdateHeight(colorChunkHeight);
        top->SetWaterAnimation(false);
    }
}

// The slot is painted in the colour of id 0 and not erased, so colors keeps one entry per slot.
// Its height is restored so that the next use starts from a whole segment.
void TubeController::RemoveColor() {
    if (curColors <= 0)
        return;
    --curColors;
    const auto slot = static_cast<size_t>(curColors);
    colors[slot] = ConfigManager::GetColor(0);
    if (slot < slots_.size()) {
        slots_[slot]->SetWaterAnimation(false);
        slots_[slot]->UpdateHeight(colorChunkHeight);
        slots_[slot]->SetColor(colors[slot]);
    }
}

void TubeController::RemoveColor(int32_t count, const Color& color) {
    (void)color;  // what is removed is not compared
    for (int32_t i = 0; i < count && curColors > 0; ++i) {
        RemoveColor();
    }
    // With the segments gone at once and no pour under way, the booked amount equals the visible
    // one again. The empty and full flags are left to CheckTubeState.
    priColors = curColors;
    incomingColor_.reset();
    incomingPours_ = 0;
    Debuger::LogWarningFormat("{0} => {1}", index, curColors);
}

// Puts segments back at full height without a fill animation and stops at the tube's capacity,
// even if count asks for more.
void TubeController::ReAddColor(int32_t count, const Color& color) {
    for (int32_t i = 0; i < count && curColors < ChunkNum; ++i) {
        const auto slot = static_cast<size_t>(curColors);
        colors[slot] = color;
        if (slot < slots_.size()) {
            slots_[slot]->SetColor(color);
            slots_[slot]->UpdateHeight(colorChunkHeight);
        }
        ++curColors;
    }
    priColors = curColors;
    Debuger::LogWarningFormat("{0} => {1}", index, curColors);
}

bool TubeController::IsFull() const {
    // Full means completed, not merely filled to the top: a tube of four holding 1, 1, 2, 2 fails
    // at the pair 1, 2. Comparing neighbours is enough to find a second colour.
    if (curColors < ChunkNum)
        return false;
    for (size_t i = 1; i < colors.size(); ++i) {
        if (!ColorEquals(colors[i - 1], colors[i]))
            return false;
    }
    return true;
}

// Works out both flags anew from the contents and reports an empty or full tube to the manager
// without looking at the previous flags. The manager's counts must therefore not already include
// this tube when it is called.
void TubeController::CheckTubeState() {
    if (curColors == 0) {
        isEmpty = true;
        if (manager)
            manager->AddEmptyTubeNum();
    } else {
        isEmpty = false;
    }
    if (IsFull()) {
        isFull = true;
        if (manager)
            manager->AddFullTubeNum();
    } else {
        isFull = false;
    }
}

// ---- presentation --------------------------------------------------------------------------

std::vector<float> TubeController::AutoComputeStepAngle(int32_t capacity) {
    // The result has capacity + 1 entries, indexed by the number of segments held: entry n is the
    // tilt at which a tube with n segments starts to pour, and entry n - 1 the tilt at which that
    // segment has run out. A full tube of four goes from 55 to 65 degrees for its first segment.
    if (capacity == 5)
        return {90, 85.2f, 78.2f, 71, 63, 55};
    if (capacity == 4)
        return {90, 84, 75, 65, 55};
    std::vector<float> angles;
    if (capacity <= 0)
        return {90};
    angles.push_back(90);
    // Other capacities spread the 35 degrees between 90 and 55 evenly. For a capacity of 3 the
    // entries are 90, 78.33, 66.67 and 55.
    for (int32_t i = 1; i < capacity; ++i) {
        angles.push_back(90 - (35.0f / static_cast<float>(capacity)) * static_cast<float>(i));
    }
    angles.push_back(55);
    return angles;
}

float TubeController::Scale() const {
    return manager ? manager->Scale() : 1.0f;
}

void TubeController::SetPosition(const Vector3& position) {
    const float scale = std::max(Scale(), 1e-6f);
    transform()->SetPosition(position);
    place_ = Place::Home;
    // The container is read after the tube has been moved, since it moves along. Its offset is
    // kept without the scale so that UpdatePositions can apply whatever scale holds later.
    const Vector3 container = TubeChunkParentTran ? TubeChunkParentTran->position() : position;
    containerOffset_ = (container - position) * (1 / scale);
    UpdatePositions(position);
}

void TubeController::UpdatePositions(const Vector3& position) {
    pos = position;
    const float scale = Scale();
    selectPos = pos + Vector3{0, SelectTubeOffset * scale, 0};
    // The pouring point lies half a glass width to the right of the container and above the glass.
    // With a glass of 200 by 500, TopTubeOffset 40, scale 1 and no container offset, it is 100 to
    // the right of pos and 540 above it.
    topPos = pos + containerOffset_ * scale +
             Vector3{rectSizeData.x * 0.5f * scale, (rectSizeData.y + TopTubeOffset) * scale, 0};
}

// Only the reference points change here; FollowLayout then puts a tube that isn't moving in its
// new place.
void TubeController::Relayout(const Vector3& position) {
    UpdatePositions(position);
}

void TubeController::FollowLayout() {
    // A running move reads its end points every frame; a tube at rest (or tilting over its
    // target) is put where its place now is.
    if (!isMoving) {
        transform()->SetPosition(PlacePoint(place_));
    }
}

// A place is turned into coordinates at the moment of asking, so a tube on its way follows its
// target and the layout when either changes.
Vector3 TubeController::PlacePoint(Place place) const {
    switch (place) {
        case Place::Home:
            return pos;
        case Place::Lifted:
            return selectPos;
        case Place::OverTarget:
            if (const TubeController* target = targetTube.get())
                return target->topPos;
            // If the target no longer exists the tube stays where it is.
            return transform()->position();
        case Place::Back:
            // After pouring to the right the tube stands one width beside its rest position, which
            // makes up for its turned rotation. OnReturnRotated removes that width together with
            // the turn.
            return pourToRight_ ? pos + Vector3{rectSizeData.x * Scale(), 0, 0} : pos;
    }
    return pos;
}

Vector3 TubeController::GuidePoint() const {
    const float y = TubeChunkParentTran ? TubeChunkParentTran->position().y : pos.y;
    return {topPos.x, y - 0.6f * tubeHalfHeight, 0};
}

void TubeController::SetCanClick(bool canClick) {
    if (_image)
        _image->raycastTarget = canClick;
}

bool TubeController::CanClick() const {
    return _image && _image->raycastTarget;
}

// Returns true when a move was started. A tube that is moving, tilting or receiving liquid
// refuses.
bool TubeController::SetSelected(bool isSelected) {
    if (isAddColoring || isPreAddColor || isMoving || isQuatering) {
        // A tube told to go down while its lift still runs goes down once the lift ends, so
        // a quick second tap never leaves two tubes up.
        if (!isSelected && lifting_) {
            lowerAfterLift_ = true;
        }
        return false;
    }
    KillTweens();
    MoveTo(isSelected ? Place::Lifted : Place::Home, selectSpeed, true);
    // Set after KillTweens, which clears it. It marks that the running move is a lift, which is
    // what allows a later request to go down to be remembered.
    lifting_ = isSelected;
    return true;
}

void TubeController::SetSelectedAtOnce(bool isSelected) {
    KillTweens();
    place_ = isSelected ? Place::Lifted : Place::Home;
    transform()->SetPosition(PlacePoint(place_));
}

void TubeController::OnPointerClick(engine::PointerEventData& eventData) {
    (void)eventData;
    OnButtonClick();
}

void TubeController::OnButtonClick() {
    // With more than one finger down the tap is ignored, so that two tubes can't be chosen at the
    // same moment.
    if (engine::EventSystem* events = engine::EventSystem::current();
        events != nullptr && events->pressedPointerCount() > 1) {
        return;
    }
    // A tube that is being filled is not excluded here, so it can still be tapped as the target of
    // a further pour.
    if (isRotating || isQuatering || isMoving)
        return;
    if (manager)
        manager->TubeClicked(this);
}

ColorChunk* TubeController::TopChunk() const {
    if (curColors <= 0 || static_cast<size_t>(curColors) > slots_.size())
        return nullptr;
    return slots_[static_cast<size_t>(curColors - 1)];
}

void TubeController::SetContainerLevel(float z) {
    if (!TubeChunkParentTran)
        return;
    // The container is turned back to level in the world so that the liquid's surface stays
    // horizontal in the tilted glass. It is widened to reach across the slant and lowered with the
    // angle: with MaxAngle 110, a tilt of 55 halves its height.
    TubeChunkParentTran->SetRotation(engine::Quaternion::identity());
    TubeChunkParentTran->SetLocalScale({5, 1 - z / MaxAngle, 1});
}

void TubeController::ApplyTilt(float z) {
    zAngle_ = z;
    // The tube turns first. The container and the stream are then set to a level world rotation,
    // which turning their parent afterwards would spoil.
    transform()->SetLocalEulerAngles({CurRotate.x, CurRotate.y, z});
    SetContainerLevel(z);
    if (WaterStreamRectTran)
        WaterStreamRectTran->SetRotation(engine::Quaternion::identity());
    // The liquid of a tilted tube is cut to the slanted glass; its colour symbols rest until
    // the tube stands upright again.
    for (ColorChunk* chunk : slots_)
        chunk->SetSymbolResting(std::fabs(z) > 0.5f);
}

// Phase 1: move over the target while tilting to the first step's start angle.
void TubeController::RotateTube() {
    TubeController* target = targetTube.get();
    if (target == nullptr || curColors <= 0)
        return;
    // The last sibling is drawn on top, so the pouring tube passes in front of the others.
    transform()->SetAsLastSibling();
    rotateLerp = 0;
    // A tube of four holding three segments tilts from Angles[3], 65, to Angles[2], 75, while the
    // top one runs out. The check above for an empty tube keeps curColors - 1 from becoming
    // negative.
    rotateStart = Angles[static_cast<size_t>(curColors)];
    rotateEnd = Angles[static_cast<size_t>(curColors - 1)];
    const float scale = Scale();
    // The turned rotation for pouring right would displace the glass, so the tube moves over by
    // one width. This is done before the distance is measured, and mirrored_ reminds
    // OnReturnRotated to take it back.
    if (pourToRight_) {
        transform()->SetPosition(transform()->position() + Vector3{rectSizeData.x * scale, 0, 0});
        mirrored_ = true;
        transform()->SetLocalEulerAngles({CurRotate.x, CurRotate.y, zAngle_});
    }
    const float distance = Vector3::Distance(transform()->position(), target->topPos) /
                           std::max(scale, 1e-6f) * CameraUnitsPerDesignUnit;
    // The duration is the average of the time for the way and the time for the tilt. For 960
    // design units, which are 5 camera units, at MoveSpeed 10 and 55 degrees at PourSpeed 110,
    // that is (0.5 + 0.5) / 2 = 0.5 seconds. Move and tilt share it and so end together.
    const float d = (distance / MoveSpeed + std::fabs(zAngle_ - rotateStart) / PourSpeed) * 0.5f;
    KillTweens();
    MoveTo(Place::OverTarget, d, false);
    RotateTo(rotateStart, d, true);
}

void TubeController::OnApproachRotated() {
    TubeController* target = targetTube.get();
    ApplyTilt(rotateStart);
    if (WaterStreamImg && target != nullptr) {
        WaterStreamImg->SetColor(TopColor());
        if (WaterStreamRectTran) {
            // The stream reaches from the mouth down to the liquid, or to the bottom border in an
            // empty tube. With a glass of 500, TopTubeOffset 40 and two segments of 100, it is 340
            // long.
            const float below = target->curColors == 0 ? target->BottomBorderHeight
                                                       : target->colorChunkHeight *
                                                             static_cast<float>(target->curColors);
            const float height = target->rectSizeData.y + TopTubeOffset - below;
            WaterStreamRectTran->SetSizeDelta({WaterStreamRectTran->sizeDelta().x, height});
        }
        WaterStreamImg->gameObject()->SetActive(true);
    }
    // From here Update carries the pour: isAddColor asks it to hand the first segment to the
    // target, and isRotating lets the tilt advance.
    isAddColor = true;
    isRotating = true;
    if (ColorChunk* top = TopChunk()) {
        top->SetWaterAnimation(true, ConfigManager::GetWaveSetting(true));
    }
    isQuatering = false;
    SoundMgr::GetInstance().Play2DSound(PlayerGlobalData::Instance().pourWater, false, 1);
    pourSoundPlaying_ = true;
}

void TubeController::OnReturnRotated() {
    // The move lasts as long as the tilt but may not have taken its last step yet. It is stopped
    // and the tube is put exactly at its end point, so the correction below starts from a known
    // position.
    if (moveTween_)
        moveTween_->Kill();
    isMoving = false;
    transform()->SetPosition(PlacePoint(Place::Back));
    place_ = Place::Home;
    zAngle_ = 0;
    // Undoing the turn and the shift together leaves the tube at rest. With pos.x 300 and a width
    // of 120 at scale 1, Back is 420 and the subtraction gives 300 again.
    if (mirrored_) {
        mirrored_ = false;
        CurRotate.y = 0;
        transform()->SetPosition(transform()->position() - Vector3{rectSizeData.x * Scale(), 0, 0});
    }
    transform()->SetLocalEulerAngles({CurRotate.x, CurRotate.y, 0});
    if (TubeChunkParentTran) {
        TubeChunkParentTran->SetRotation(engine::Quaternion::identity());
        TubeChunkParentTran->SetLocalScale(Vector3::one());
    }
    isQuatering = false;
}

void TubeController::OnIncomingPourEnded() {
    if (incomingPours_ > 0)
        --incomingPours_;
    if (incomingPours_ == 0) {
        incomingColor_.reset();
        // If the last segment is still rising the flag stays set, and Update clears it when the
        // fill is done.
        if (!isAddColoring)
            isPreAddColor = false;
    }
}

void TubeController::KillTweens() {
    // Flags that the tweens' completion callbacks would reset are cleared here as well, so a tube
    // stopped halfway does not go on refusing taps. The position stays where the tweens left it;
    // callers set it or start a new move.
    lifting_ = false;
    lowerAfterLift_ = false;
    shakeX_ = 0;
    if (shakeTween_)
        shakeTween_->Kill();
    shakeTween_.reset();
    engine::Tweens::Kill(transform());
    if (moveTween_)
        moveTween_->Kill();
    if (rotateTween_)
        rotateTween_->Kill();
    moveTween_.reset();
    rotateTween_.reset();
    isMoving = false;
    isQuatering = false;
}

void TubeController::MoveTo(Place place, float duration, bool liftEase) {
    isMoving = true;
    place_ = place;
    // The start is kept in design units from the rest position and the end is looked up every
    // frame, so a move that runs while the screen changes size follows the new layout.
    const float scale = std::max(Scale(), 1e-6f);
    moveStart_ = (transform()->position() - pos) * (1 / scale);
    moveTween_ = engine::Tweens::Float(0, 1, duration, [this](float t) {
        const Vector3 from = pos + moveStart_ * Scale();
        // The shake is added here because the move sets the position anew each frame and would
        // otherwise wipe it out.
        transform()->SetPosition(Vector3::LerpUnclamped(from, PlacePoint(place_), t) +
                                 Vector3{shakeX_ * Scale(), 0, 0});
    });
    moveTween_->SetTarget(transform());
    if (liftEase && manager != nullptr)
        moveTween_->SetEase(manager->EaseTween);
    moveTween_->OnComplete([this] {
        isMoving = false;
        // The wish to go down is read before the flags are cleared, and the new move starts only
        // after that, so the flags already describe the descent.
        const bool lower = lowerAfterLift_;
        lifting_ = false;
        lowerAfterLift_ = false;
        if (lower) {
            MoveTo(Place::Home, selectSpeed, true);
        }
    });
}

void TubeController::Shake() {
    if (shakeTween_)
        shakeTween_->Kill();
    // Three swings that die away, on top of wherever the tube stands or moves to.
    shakeTween_ = engine::Tweens::Float(0, 1, ShakeSeconds, [this](float t) {
        // The sine runs through three full periods while t goes from 0 to 1, and the factor 1 - t
        // lets them fade. The first peak, at t = 1/12, reaches 11/12 of ShakeAmplitude.
        shakeX_ = ShakeAmplitude * std::sin(t * 6 * engine::Mathf::PI) * (1 - t);
        // During a move only shakeX_ is updated and MoveTo adds it, so the two tweens don't fight
        // over the position.
        if (!isMoving)
            transform()->SetPosition(PlacePoint(place_) + Vector3{shakeX_ * Scale(), 0, 0});
    });
    shakeTween_->SetTarget(transform());
    shakeTween_->OnComplete([this] {
        shakeX_ = 0;
        if (!isMoving)
            transform()->SetPosition(PlacePoint(place_));
    });
}

void TubeController::RotateTo(float z, float duration, bool approach) {
    isQuatering = true;
    rotateTween_ = engine::Tweens::To([this] { return zAngle_; }, [this](float a) { ApplyTilt(a); },
                                      z, duration);
    rotateTween_->SetTarget(transform());
    // The same tilt serves both ways; the flag decides whether its end starts the pour or puts the
    // tube back at rest.
    if (approach) {
        rotateTween_->OnComplete([this] { OnApproachRotated(); });
    } else {
        rotateTween_->OnComplete([this] { OnReturnRotated(); });
    }
}

void TubeController::OnRotateEnd() {
    if (pourSoundPlaying_) {
        SoundMgr::GetInstance().StopSound(PlayerGlobalData::Instance().pourWater);
        pourSoundPlaying_ = false;
    }
    isRotating = false;
    // This takes away the last segment poured. The ones before it were removed in Update between
    // the steps.
    RemoveColor();
    if (WaterStreamImg)
        WaterStreamImg->gameObject()->SetActive(false);
    // The target is told as soon as the liquid stops, before this tube travels back, so it need
    // not wait for the return.
    if (TubeController* target = targetTube.get()) {
        target->OnIncomingPourEnded();
    }

    const float scale = Scale();
    const Vector3 destination = PlacePoint(Place::Back);
    const float distance = Vector3::Distance(transform()->position(), destination) /
                           std::max(scale, 1e-6f) * CameraUnitsPerDesignUnit;
    const float d = (distance / MoveSpeed + std::fabs(zAngle_) / PourSpeed) * 0.5f;
    KillTweens();
    MoveTo(Place::Back, d, false);
    RotateTo(0, d, false);
}

// One tube can be on either side of a pour: the first half tips out its own top segment, the
// second half raises a segment it is receiving. The two halves run on separate tubes during a pour
// and are linked only by AddColor.
void TubeController::Update() {
    if (!isGaming)
        return;
    const float dt = engine::Time::deltaTime();

    if (isRotating) {
        TubeController* target = targetTube.get();
        // The target gets its segment at the start of a step, while the top of this tube still has
        // the colour being poured.
        if (isAddColor) {
            isAddColor = false;
            if (target)
                target->AddColor(TopColor());
        }
        // A segment takes 1 / Speed seconds, for example half a second at Speed 2. The fill below
        // advances by the same rule, so the one tube sinks as the other rises.
        rotateLerp += dt * Speed;
        if (rotateLerp < 1) {
            const float a = rotateStart + (rotateEnd - rotateStart) * rotateLerp;
            ApplyTilt(a);
            if (a > rotateStart) {
                if (ColorChunk* top = TopChunk()) {
                    // The share still to run out. Going from 65 to 75 degrees, a tilt of 70 gives
                    // 0.5 and the segment stands at half height. Since a already exceeds
                    // rotateStart, the divisor is not zero.
                    const float t = (rotateEnd - a) / (rotateEnd - rotateStart);
                    top->UpdateHeight(engine::Mathf::Lerp(0, colorChunkHeight, t));
                }
            }
        } else {
            rotateLerp = 1;
            ApplyTilt(rotateEnd);
            if (ColorChunk* top = TopChunk()) {
                top->UpdateHeight(colorChunkHeight);
                top->SetWaterAnimation(false);
            }
            // The pour moves the segments the board model counted when it was accepted.
            if (++pouredSegments_ < MatchCount && curColors >= 2 && target &&
                target->RealRemainedChunkNum() > 0) {
                // For a MatchCount of 2 the counter is 1 after the first step, which leads here,
                // and 2 after the second, which ends the pour. At least two segments must be
                // present because one is removed now and another has to follow.
                isAddColor = true;
                rotateLerp = 0;
                // The removal comes first, as the next pair of angles is chosen by the lowered
                // curColors.
                RemoveColor();
                rotateStart = Angles[static_cast<size_t>(curColors)];
                rotateEnd = Angles[static_cast<size_t>(curColors - 1)];
                if (ColorChunk* top = TopChunk()) {
                    top->SetWaterAnimation(true, WaveSetting::Default());
                }
            } else {
                OnRotateEnd();
            }
            // RemoveColor does not touch the flag, so emptiness is noticed here; testing isEmpty
            // reports it to the manager once.
            if (curColors == 0 && !isEmpty) {
                isEmpty = true;
                if (manager)
                    manager->AddEmptyTubeNum();
            }
        }
    }

    if (isAddColoring) {
        colorLerp += dt * Speed;
        ColorChunk* top = TopChunk();
        if (colorLerp > 1) {
            isAddColoring = false;
            // While another pour is on its way the tube stays reserved, and OnIncomingPourEnded
            // releases it later.
            if (!HasIncomingPour())
                isPreAddColor = false;
            colorLerp = 1;
            if (top) {
                top->UpdateHeight(colorChunkHeight);
                top->SetWaterAnimation(false);
            }
            OnAddColorEnd();
        } else if (top) {
            top->UpdateHeight(colorLerp * colorChunkHeight);
        }
    }
}

void TubeController::LateUpdate() {}

void TubeController::OnAddColorEnd() {
    // Completion is checked after the segment has risen fully, so the effect and the count wait
    // for the liquid to be seen at the top.
    if (!IsFull())
        return;
    isFull = true;
    if (manager)
        manager->AddFullTubeNum();
    Debuger::LogFormat("{0} => 水倒满了", index);
    const float y = TubeChunkParentTran ? TubeChunkParentTran->position().y : pos.y;
    if (EffectManager* effects = EffectManager::Instance()) {
        engine::GameObject* effect = effects->PlayEffect(EffectType::WaterFull, AudioType::None,
                                                         {topPos.x, y, 0}, TopColor());
        // As large as the tube: its glow along the tube, its sparkles at the mouth.
        const float grown = manager ? manager->BoardScale() : 1.0f;
        if (effect != nullptr)
            effect->transform()->SetLocalScale({grown, grown, 1});
    }
    PlayerGlobalData::Instance().OpenVirbation();
}

void TubeController::OnDestroy() {
    // The tween callbacks hold a plain pointer to this tube, so they have to be stopped before it
    // goes away.
    KillTweens();
}

void TubeController::Deserialize(engine::FieldReader& r) {
    r.ReadRef("ContentRect", ContentRect);
    r.ReadRef("TubeChunkParentTran", TubeChunkParentTran);
    r.ReadRef("WaterStreamImg", WaterStreamImg);
    r.ReadRef("WaterStreamRectTran", WaterStreamRectTran);
    r.ReadRef("_image", _image);
    r.ReadOptional("UpHeight", UpHeight);
    r.ReadOptional("TopTubeOffset", TopTubeOffset);
    r.ReadOptional("SelectTubeOffset", SelectTubeOffset);
    r.ReadOptional("BottomBorderHeight", BottomBorderHeight);
    r.ReadOptional("percentHeight", percentHeight);
    r.ReadOptional("Speed", Speed);
    r.ReadOptional("MaxAngle", MaxAngle);
    r.ReadOptional("PourSpeed", PourSpeed);
    r.ReadOptional("MoveSpeed", MoveSpeed);
    r.ReadOptional("selectSpeed", selectSpeed);
    r.ReadOptional("ToLeft", ToLeft);
    r.ReadOptional("ToRight", ToRight);
    r.ReadOptional("LiquidInset", LiquidInset);
    r.ReadOptional("LiquidBottomRadius", LiquidBottomRadius);
}
