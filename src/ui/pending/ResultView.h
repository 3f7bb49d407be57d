#pragma once
// Stand-in for the win screen until the result page is built: a dimmed full-screen layer
// (which also keeps taps off the tubes) with a title and a Next button. While it is open it
// plays a celebration effect at a random spot every 2 s, the first one 1 s after it opened;
// Next publishes "enter_next_level" and closes it.
//
// Scene path of the button: "ResultRoot/ResultView/NextBtn".

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine {
class Transform;
}

namespace pending {

class ResultView : public engine::Behaviour {
public:
    static constexpr const char* RootName = "ResultRoot";
    static constexpr int SortingOrder = 30;

    // Opens the page, building it on first use.
    static ResultView* Show();
    // The page when it has been built (open or not).
    static ResultView* Current();

    void OnNextBtnClick();
    void Hide();
    bool IsOpen() const;

    bool isOpenEffect = false;
    float repeatingTime = 2;
    float curTime = 0;
    engine::Handle<engine::Transform> Left;
    engine::Handle<engine::Transform> Right;
    int effectsPlayed = 0;

protected:
    void Update() override;

private:
    void PlayEffect();
    unsigned int rng_ = 0x9E3779B9u;
};

}  // namespace pending
