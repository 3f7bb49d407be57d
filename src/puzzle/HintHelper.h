#pragma once
// The hint and the dead-end notice of the game screen. Whenever the level's tubes come to rest
// in a new arrangement, the board (the tubes as they are, the extra tube once it has been
// added, colour ids sharing a colour value as one colour) goes to one worker thread, which
// searches it for a shortest solution (puzzle::FindHint); a newer board supersedes a search not
// yet started. The answer comes back to the main thread through the message bridge, addressed
// to this component's object "HintSearch".
//
// A hint asked for (the top bar's hint button, the H key, the runner's `hint`) is shown once
// the answer for the board on screen is in: the source tube glows and a small arrow points at
// the target, until the player pours, undoes, restarts or taps another tube. While the answer
// is awaited the button shows a busy ring. When the search proves that no sequence of pours
// wins, a calm tip says so, naming the extra tube when adding it would make the level winnable.

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "puzzle/model/Board.h"

namespace engine {
class GameObject;
class Image;
class SerialWorker;
}  // namespace engine

class GameManager;
class TubeController;

class HintHelper : public engine::Behaviour {
  public:
    static constexpr const char* ObjectName = "HintSearch";
    static constexpr const char* DoneMessage = "HintSearchDone";
    static constexpr int HKey = 104;  // SDLK_h
    // Text ids: the button's caption, the dead-end tips without and with the extra tube.
    static constexpr const char* CaptionId = "70024";
    static constexpr const char* DeadEndId = "70025";
    static constexpr const char* DeadEndExtraTubeId = "70026";

    struct Shown {
        int from = -1;
        int to = -1;
        int movesLeft = 0;
        bool shortest = false;
    };

    // The hint button's icon, swapped for a busy ring while a hint is awaited.
    engine::Handle<engine::Image> ButtonIcon;

    // Asks for a hint on the board on screen (shown at once when its answer is in).
    void RequestHint();
    // Takes the hint off the screen.
    void ClearHint();

    const std::optional<Shown>& hint() const { return shown_; }
    bool busy() const { return requested_ && !shown_; }
    // A search for the board on screen is queued or running, or the tubes have come to rest
    // in a new arrangement that has not been sent to the worker yet.
    bool pending() const;
    bool deadEnd() const { return deadEnd_; }
    // On a dead end: adding the extra tube would make the level winnable again.
    bool extraTubeHelps() const { return extraTubeHelps_; }

    HintHelper();
    ~HintHelper() override;

  protected:
    void Awake() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    bool OnMessage(std::string_view method, const std::string& argument) override;

  private:
    struct Answer {
        uint64_t generation = 0;
        int verdict = 0;  // puzzle::Hint::Verdict
        int from = -1, to = -1, movesLeft = 0;
        bool extraTubeHelps = false;
    };
    static std::string Encode(const Answer& a);
    static std::optional<Answer> Decode(const std::string& text);

    GameManager* Manager() const;
    // Starts a search when the tubes rest in a new arrangement; true then.
    bool FollowBoard();
    void Post();
    void Take(const Answer& answer);
    void ShowMarks();
    void HideMarks();
    void UpdateButton();
    void OnTubeTapped();

    std::unique_ptr<engine::SerialWorker> worker_;
    std::shared_ptr<std::atomic<uint64_t>> latest_;  // the newest board's generation
    uint64_t generation_ = 0;
    std::vector<uint8_t> boardKey_;  // the board the generation stands for
    bool searching_ = false;
    bool requested_ = false;
    bool deadEnd_ = false;
    bool extraTubeHelps_ = false;
    bool tipShown_ = false;
    std::optional<Answer> answer_;
    std::optional<Shown> shown_;
    bool busyIcon_ = false;
    bool hooked_ = false;
    engine::Handle<engine::GameObject> glow_;
    engine::Handle<engine::GameObject> arrow_;
};
