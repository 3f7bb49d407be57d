/*
 * Lets the Esc key act on one open page. Update looks for the key among the event system's pressed
 * keys, leaves it alone while an input field is selected, and otherwise calls Press. Press tries
 * the page classes in a fixed order, acts on the first open one and returns its name, or an empty
 * string when nothing was done.
 */
#include "ui/pages/EscapeKey.h"

#include <algorithm>

#include "diagnostics/Debuger.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "ui/framework/PageMgr.h"
#include "ui/pages/AttView.h"
#include "ui/pages/GameView.h"
#include "ui/pages/MainView.h"
#include "ui/pages/RateView.h"
#include "ui/pages/ResultView.h"
#include "ui/pages/TipView.h"

namespace {

// The open page of this class, whatever key it was shown under.
template <class Page>
Page* Open() {
    // The cast gives null both for a missing page and for another class, so one test skips either.
    // If several pages of the class are active, the first in key order is returned.
    for (const std::string& key : PageMgr::Keys()) {
        if (auto* page = dynamic_cast<Page*>(PageMgr::Find(key).get());
            page != nullptr && page->isActive()) {
            return page;
        }
    }
    return nullptr;
}

// Presses a button as a click would; false when it is hidden or cannot be pressed.
bool PressButton(engine::Button* button) {
    // The hierarchy check also rejects a button that is hidden through one of its parents.
    if (button == nullptr || !button->gameObject()->activeInHierarchy() ||
        !button->IsInteractable()) {
        return false;
    }
    button->Press();
    return true;
}

}  // namespace

std::string EscapeKey::Press() {
    std::string done;
    // The order of these tests is the priority. The first open page takes the key even if its
    // button cannot be pressed: with ResultView open and its button hidden, the result is empty
    // and GameView is not paused. RateView and TipView are closed by a direct call, so they need
    // no usable button.
    if (RateView* rate = Open<RateView>()) {
        rate->OnCloseBtnClick();
        done = "RateView";
    } else if (TipView* tip = Open<TipView>()) {
        tip->HideTips();
        done = "TipView";
    } else if (AttView* att = Open<AttView>()) {
        done = PressButton(att->NextBtn.get()) ? "AttView" : "";
    } else if (ResultView* result = Open<ResultView>()) {
        done = PressButton(result->NextBtn.get()) ? "ResultView" : "";
    } else if (MainView* pause = Open<MainView>()) {
        done = PressButton(pause->PlayBtn.get()) ? "MainView" : "";
    } else if (GameView* game = Open<GameView>()) {
        done = PressButton(game->PauseBtn.get()) ? "GameView" : "";
    }
    Debuger::Log("EscapeKey", done.empty() ? std::string("Esc: nothing to close") : "Esc: " + done);
    return done;
}

void EscapeKey::Update() {
    const engine::EventSystem* events = engine::EventSystem::current();
    if (events == nullptr)
        return;
    const auto& keys = events->pressedKeys();
    // No match means Esc is not among the pressed keys, so this update does nothing.
    if (std::find(keys.begin(), keys.end(), Key) == keys.end())
        return;
    // Esc in a text box ends the typing there and closes nothing.
    if (const engine::GameObject* selected = events->currentSelectedGameObject();
        selected != nullptr && selected->GetComponent<engine::InputField>() != nullptr)
        return;
    Press();
}
