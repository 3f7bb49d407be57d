/*
 * Keeps a background search in step with the tubes and turns its result into marks, a tip and a
 * button icon. Update compares a byte key of the board with the last one; a difference raises the
 * generation number, drops the old result and posts a copy of the board to the worker. The result
 * returns as one line of text and is taken only if its generation is still the current one.
 * Whether marks then appear depends on the request flag, which may be set before or after the
 * answer arrives. The generation, the key and the flags belong to the main thread; the worker
 * shares just the atomic copy of the newest generation.
 */
#include "puzzle/HintHelper.h"

#include <algorithm>
#include <sstream>

#include "core/EventEnum.h"
#include "core/EventManager.h"
#include "core/text/Util.h"
#include "diagnostics/Debuger.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/platform/MessageBridge.h"
#include "engine/platform/SerialWorker.h"
#include "engine/resources/Resources.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "puzzle/GameManager.h"
#include "puzzle/TubeController.h"
#include "puzzle/model/HintSearch.h"
#include "services/remoteconfig/ConfigManager.h"

namespace {

constexpr const char* kGlowSprite = "Sprites/Puzzle/hint_glow";
constexpr const char* kArrowSprite = "Sprites/Puzzle/hint_arrow";
constexpr const char* kBusySprite = "Sprites/UI/loading_ring";
constexpr const char* kIconSprite = "Sprites/UI/icon_hint";

// A cheap picture of the board that changes whenever the tubes hold something else.
std::vector<uint8_t> KeyOf(const puzzle::Board& board) {
    // Capacities go in ahead of the cells, so two boards whose cells read the same but are divided
    // into tubes differently still get different keys. Each capacity is stored in one byte and has
    // to stay below 256.
    std::vector<uint8_t> key;
    key.reserve(board.cells().size() + board.tubeCount());
    for (int t = 0; t < board.tubeCount(); ++t) {
        key.push_back(static_cast<uint8_t>(board.capacity(t)));
    }
    key.insert(key.end(), board.cells().begin(), board.cells().end());
    return key;
}

// The same board with one more empty tube of `capacity` slots.
puzzle::Board WithExtraTube(const puzzle::Board& board, int capacity) {
    std::vector<int> capacities;
    for (int t = 0; t < board.tubeCount(); ++t) {
        capacities.push_back(board.capacity(t));
    }
    // The new tube is appended last in both lists, so the lists stay equally long and the existing
    // tubes keep their indices.
    capacities.push_back(capacity);
    std::vector<std::vector<uint8_t>> tubes = board.tubes();
    tubes.emplace_back();
    return puzzle::Board(capacities, tubes);
}

}  // namespace

// The counter is held by shared_ptr because queued jobs keep their own reference to it and may
// still read it after this component is gone.
HintHelper::HintHelper() : latest_(std::make_shared<std::atomic<uint64_t>>(0)) {}

HintHelper::~HintHelper() = default;

GameManager* HintHelper::Manager() const {
    // The manager is looked up through the parent on each call and not cached. Callers must handle
    // null, which comes back when there is no parent or the parent carries no GameManager.
    engine::Transform* parent = transform()->parent();
    return parent != nullptr ? parent->gameObject()->GetComponent<GameManager>() : nullptr;
}

void HintHelper::Awake() {
    // Post does nothing while there is no worker, so no search can start before this point or
    // after OnDestroy.
    worker_ = std::make_unique<engine::SerialWorker>();
}

void HintHelper::OnDestroy() {
    HideMarks();
    // Generations count up from 0, so this value matches none of them and a queued job returns at
    // its first check. It is stored before the worker is released so that jobs still waiting at
    // that moment already see it.
    latest_->store(UINT64_MAX);  // what is still queued is superseded
    worker_.reset();
}

void HintHelper::OnEnable() {
    // An answer that came while this object was hidden found nobody: ask again.
    if (searching_)
        Post();
}

void HintHelper::OnDisable() {
    // This drops the marks and the request but leaves searching_ and answer_ alone, which is what
    // lets OnEnable know that a search was outstanding.
    ClearHint();
}

void HintHelper::Update() {
    GameManager* m = Manager();
    if (m == nullptr || !m->hasLevel || m->Tubes.empty())
        return;
    if (const engine::EventSystem* events = engine::EventSystem::current()) {
        const auto& keys = events->pressedKeys();
        const engine::GameObject* selected = events->currentSelectedGameObject();
        const bool typing =
            selected != nullptr && selected->GetComponent<engine::InputField>() != nullptr;
        // The key is ignored while an input field is selected, since there it is a typed letter
        // and not a request.
        if (!typing && std::find(keys.begin(), keys.end(), HKey) != keys.end())
            RequestHint();
    }
    // Selecting the hinted source tube leaves the marks up, because that is the first half of
    // following the hint; the arrow is still needed for the second tap.
    if (shown_ && m->selectedTube != nullptr && m->selectedTube->index != shown_->from)
        ClearHint();  // another tube was tapped
    // The board is not followed while tubes move or after a win, so no search starts for a state
    // between two arrangements. The button is still refreshed before leaving.
    if (m->IsAnimationing() || m->IsWon()) {
        if (m->IsAnimationing() && shown_ && m->selectedTube == nullptr)
            ClearHint();  // a pour is under way
        UpdateButton();
        return;
    }
    FollowBoard();
    UpdateButton();
}

bool HintHelper::FollowBoard() {
    GameManager* m = Manager();
    if (m == nullptr || !m->hasLevel || m->IsAnimationing())
        return false;
    // Comparing keys catches changes of every origin, such as a pour, an undo or an added tube,
    // without the code that caused them having to call this class.
    std::vector<uint8_t> key = KeyOf(m->BoardModel());
    if (key == boardKey_)
        return false;
    boardKey_ = std::move(key);
    // From here on an answer to an earlier search no longer matches and OnMessage drops it.
    ++generation_;
    // A hint asked for while the tubes moved is for the board they came to rest in.
    const bool keep = requested_ && !shown_;
    ClearHint();
    // ClearHint has just reset the request, so it is put back afterwards. A request still waiting
    // for its answer carries over to the new board; one whose hint was already on screen does not,
    // so marks don't reappear by themselves after the player's pour.
    requested_ = keep;
    answer_.reset();
    deadEnd_ = false;
    extraTubeHelps_ = false;
    // The dead-end tip may appear once for each arrangement, so a new board allows it again.
    tipShown_ = false;
    Post();
    return true;
}

bool HintHelper::pending() const {
    if (searching_)
        return true;
    // The key comparison covers the gap between the tubes coming to rest and the next Update, when
    // searching_ is still false although a search is due.
    const GameManager* m = Manager();
    return m != nullptr && m->hasLevel && !m->IsAnimationing() && !m->IsWon() &&
           KeyOf(m->BoardModel()) != boardKey_;
}

void HintHelper::Post() {
    GameManager* m = Manager();
    if (m == nullptr || !worker_)
        return;
    // The flag stays set until Take accepts an answer of the current generation, and OnEnable uses
    // it to repeat a search whose answer was lost.
    searching_ = true;
    const uint64_t generation = generation_;
    latest_->store(generation);
    // The board is copied on the main thread, so the worker never reads the game's live objects.
    puzzle::Board board = m->BoardModel();
    // The extra tube, while it may still be added, is as big as the level's first tube.
    const int extra =
        m->addEmptyTubeNum < ConfigManager::MaxAddTubeCount && !m->CurLevelData.tubes.empty()
            ? static_cast<int>(m->CurLevelData.tubes.front().size())
            : 0;
    // The job captures values and the shared counter but not this component, so it can outlive it.
    // The answer is addressed by object name for the same reason.
    worker_->Post([board = std::move(board), generation, extra, latest = latest_] {
        if (latest->load() != generation)
            return;  // a newer board came first
        Answer answer;
        answer.generation = generation;
        const puzzle::Hint hint = puzzle::FindHint(board);
        answer.verdict = static_cast<int>(hint.verdict);
        if (hint.found()) {
            answer.from = hint.move().from;
            answer.to = hint.move().to;
            answer.movesLeft = hint.movesLeft();
        }
        // The second search runs only for a lost board that can still get a tube. The generation
        // is checked again because the first search may have taken long enough for a newer board
        // to arrive; the answer sent in that case is stale and OnMessage ignores it.
        if (hint.verdict == puzzle::Hint::Verdict::Lost && extra > 0 &&
            latest->load() == generation) {
            answer.extraTubeHelps = puzzle::FindHint(WithExtraTube(board, extra)).found();
        }
        engine::MessageBridge::Send(ObjectName, DoneMessage, Encode(answer));
    });
}

// Writes six numbers separated by spaces, in the order Decode reads them. Generation 7, verdict 1,
// tube 2 into tube 5, 12 moves left and no help from an extra tube become "7 1 2 5 12 0". A new
// field has to be added at the same place in both methods.
std::string HintHelper::Encode(const Answer& a) {
    std::ostringstream out;
    out << a.generation << ' ' << a.verdict << ' ' << a.from << ' ' << a.to << ' ' << a.movesLeft
        << ' ' << (a.extraTubeHelps ? 1 : 0);
    return out.str();
}

std::optional<HintHelper::Answer> HintHelper::Decode(const std::string& text) {
    std::istringstream in(text);
    Answer a;
    int extra = 0;
    // One missing or malformed number makes the whole answer unreadable, so a half-filled Answer
    // never gets out.
    if (!(in >> a.generation >> a.verdict >> a.from >> a.to >> a.movesLeft >> extra))
        return std::nullopt;
    a.extraTubeHelps = extra != 0;
    return a;
}

bool HintHelper::OnMessage(std::string_view method, const std::string& argument) {
    // False means the message belongs to someone else. Once the name matches the result is true,
    // even for an answer that is unreadable or out of date.
    if (method != DoneMessage)
        return false;
    const std::optional<Answer> answer = Decode(argument);
    if (!answer) {
        Debuger::LogWarning("HintSearch", "unreadable answer \"" + argument + "\"");
        return true;
    }
    // A stale answer leaves searching_ set, because the search for the current board is still to
    // report.
    if (answer->generation == generation_)
        Take(*answer);
    return true;
}

void HintHelper::Take(const Answer& answer) {
    searching_ = false;
    answer_ = answer;
    const auto verdict = static_cast<puzzle::Hint::Verdict>(answer.verdict);
    deadEnd_ = verdict == puzzle::Hint::Verdict::Lost;
    extraTubeHelps_ = deadEnd_ && answer.extraTubeHelps;
    // After OnEnable has repeated a search, two answers of the same generation can arrive; the
    // flag keeps the second from showing the tip again.
    if (deadEnd_ && !tipShown_) {
        tipShown_ = true;
        Debuger::Log("HintSearch", extraTubeHelps_
                                       ? "dead end: the extra tube would make it winnable again"
                                       : "dead end: no way to win from here");
        EventManager::Trigger(
            EventEnum::ShowTips,
            Util::GetTransLationText(extraTubeHelps_ ? DeadEndExtraTubeId : DeadEndId));
    }
    // The request came before the answer here. In the opposite order RequestHint shows the marks
    // itself.
    if (requested_)
        ShowMarks();
    UpdateButton();
}

void HintHelper::RequestHint() {
    GameManager* m = Manager();
    if (m == nullptr || !m->hasLevel || m->IsWon())
        return;
    // The request is set before FollowBoard runs, because that call carries it over to a new board
    // when the tubes have changed.
    requested_ = true;
    // Checking the board now, and not at the next Update, discards an answer for an earlier
    // arrangement before the test below could show it.
    FollowBoard();
    if (answer_ && !searching_)
        ShowMarks();
    UpdateButton();
}

void HintHelper::ClearHint() {
    // The answer itself is kept, so asking again on an unchanged board shows the marks at once
    // without a new search.
    shown_.reset();
    requested_ = false;
    HideMarks();
    UpdateButton();
}

void HintHelper::ShowMarks() {
    GameManager* m = Manager();
    if (!answer_ || m == nullptr)
        return;
    const auto verdict = static_cast<puzzle::Hint::Verdict>(answer_->verdict);
    // The indices arrived as text and are checked against the present tubes. The test for negative
    // values comes first, because -1 cast to size_t would become a huge number.
    const bool valid = answer_->from >= 0 && answer_->to >= 0 &&
                       static_cast<size_t>(answer_->from) < m->Tubes.size() &&
                       static_cast<size_t>(answer_->to) < m->Tubes.size();
    // Without a usable move the request is dropped, which makes busy() false and ends the ring on
    // the button. Otherwise it would turn until the board changed.
    if (!valid || (verdict != puzzle::Hint::Verdict::Shortest &&
                   verdict != puzzle::Hint::Verdict::Winnable)) {
        // Nothing to point at: a dead end (its tip says so) or a board the search gave up on.
        requested_ = false;
        if (!deadEnd_)
            Debuger::Log("HintSearch", "no hint for this board");
        return;
    }
    shown_ = Shown{answer_->from, answer_->to, answer_->movesLeft,
                   verdict == puzzle::Hint::Verdict::Shortest};
    // Earlier marks go first, since the handles below are overwritten and would lose track of
    // objects still on screen.
    HideMarks();
    TubeController* source = m->Tubes[static_cast<size_t>(shown_->from)];
    TubeController* target = m->Tubes[static_cast<size_t>(shown_->to)];
    // The glow sits behind the source tube's glass and moves with it.
    if (engine::GameObject* go = engine::GameObject::CreateUI("HintGlow")) {
        go->transform()->SetParent(source->transform(), false);
        go->transform()->SetAsFirstSibling();
        go->SetLayer(source->gameObject()->layer());
        auto* image = go->AddComponent<engine::Image>();
        // The mark must not take taps, as it lies within the tube the player is meant to touch.
        image->raycastTarget = false;
        image->SetSprite(engine::Resources::LoadSprite(kGlowSprite));
        auto* rect = go->rectTransform();
        rect->SetSizeDelta({196, 556});
        rect->SetAnchoredPosition({0, 0});
        glow_ = engine::Handle<engine::GameObject>(go);
    }
    // The arrow stands over the target's mouth, pointing down into it.
    if (engine::GameObject* go = engine::GameObject::CreateUI("HintArrow")) {
        go->transform()->SetParent(target->transform(), false);
        go->SetLayer(target->gameObject()->layer());
        auto* image = go->AddComponent<engine::Image>();
        image->raycastTarget = false;
        image->SetSprite(engine::Resources::LoadSprite(kArrowSprite));
        auto* rect = go->rectTransform();
        rect->SetSizeDelta({84, 84});
        rect->SetAnchoredPosition({0, 490.0f / 2 + 64});
        arrow_ = engine::Handle<engine::GameObject>(go);
    }
    Debuger::Log("HintSearch", "hint: tube " + std::to_string(shown_->from) + " into tube " +
                                   std::to_string(shown_->to) + ", " +
                                   std::to_string(shown_->movesLeft) + " pours left" +
                                   (shown_->shortest ? " (shortest)" : ""));
}

// Both handles are reset after the objects are destroyed, so calling this again, or with only one
// mark present, does no harm.
void HintHelper::HideMarks() {
    if (glow_) {
        engine::Object::Destroy(glow_.get());
        glow_.reset();
    }
    if (arrow_) {
        engine::Object::Destroy(arrow_.get());
        arrow_.reset();
    }
}

void HintHelper::UpdateButton() {
    engine::Image* icon = ButtonIcon.get();
    // The sprite is loaded only when the busy state differs from the one on the icon. With no icon
    // assigned busyIcon_ stays unchanged, so an icon that arrives later is still brought up to
    // date.
    if (icon == nullptr || busy() == busyIcon_)
        return;
    busyIcon_ = busy();
    icon->SetSprite(engine::Resources::LoadSprite(busyIcon_ ? kBusySprite : kIconSprite));
}
