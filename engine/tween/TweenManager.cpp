/*
 * Holds the shared list of tweens, advances them once per Update and kills them by target, by id
 * or all together. A killed tween stays in the list, inactive, until Compact removes it. Compact
 * does nothing while depth_ is above zero, so a Kill made by a callback during Update does not
 * shift the entries under the loop.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>

namespace engine {

TweenPtr TweenManager::Add(TweenPtr tween) {
    if (!tween)
        return tween;
    // Advance ignores a tween up to and including this frame, so its first step comes in the next
    // one.
    tween->createdFrame = clock_.frameCount;
    tweens_.push_back(tween);
    return tween;
}

void TweenManager::Update(double deltaTime, double unscaledDeltaTime) {
    ++depth_;
    // Tweens made by callbacks during the pass wait for the next frame anyway.
    std::size_t n = tweens_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Tween* t = tweens_[i].get();
        if (t->IsActive())
            t->Advance(deltaTime, unscaledDeltaTime, clock_.frameCount);
    }
    --depth_;
    Compact();
}

int TweenManager::Kill(const Object* target, bool complete) {
    if (!target)
        return 0;
    int n = 0;
    for (std::size_t i = 0; i < tweens_.size(); ++i) {
        // A copy, not a reference: a callback may add a tween and so move the vector's storage.
        TweenPtr t = tweens_[i];
        if (t->IsActive() && t->targetKey() == target) {
            t->Kill(complete);
            ++n;
        }
    }
    Compact();
    return n;
}

int TweenManager::Kill(std::string_view id, bool complete) {
    // Tweens have an empty id by default, so an empty argument would otherwise kill all that were
    // never named.
    if (id.empty())
        return 0;
    int n = 0;
    for (std::size_t i = 0; i < tweens_.size(); ++i) {
        TweenPtr t = tweens_[i];
        if (t->IsActive() && t->id() == id) {
            t->Kill(complete);
            ++n;
        }
    }
    Compact();
    return n;
}

int TweenManager::KillAll(bool complete) {
    int n = 0;
    for (std::size_t i = 0; i < tweens_.size(); ++i) {
        TweenPtr t = tweens_[i];
        if (t->IsActive()) {
            t->Kill(complete);
            ++n;
        }
    }
    Compact();
    return n;
}

bool TweenManager::IsTweening(const Object* target) const {
    return target && std::any_of(tweens_.begin(), tweens_.end(), [target](const TweenPtr& t) {
               return t->IsActive() && t->targetKey() == target;
           });
}

std::size_t TweenManager::activeCount() const {
    return static_cast<std::size_t>(std::count_if(tweens_.begin(), tweens_.end(),
                                                  [](const TweenPtr& t) { return t->IsActive(); }));
}

void TweenManager::Clear() {
    ++depth_;
    // size() is read again each time, so tweens added by an OnKill callback are killed too before
    // the list is emptied.
    for (std::size_t i = 0; i < tweens_.size(); ++i)
        tweens_[i]->Kill(false);
    --depth_;
    tweens_.clear();
}

void TweenManager::Compact() {
    if (depth_ > 0)
        return;
    // Closes the gaps while keeping the order: from [A, dead, B], A stays at 0, B moves to 1, the
    // dead one goes to killBatch_ and the list shrinks to 2.
    std::size_t keep = 0;
    for (std::size_t i = 0; i < tweens_.size(); ++i) {
        if (tweens_[i]->IsActive()) {
            if (keep != i)
                tweens_[keep] = std::move(tweens_[i]);
            ++keep;
        } else {
            killBatch_.push_back(std::move(tweens_[i]));
        }
    }
    if (keep == tweens_.size())
        return;
    tweens_.resize(keep);
    // Released last, once the list is consistent (a tween's captures may be the last owners
    // of other things).
    killBatch_.clear();
}

}  // namespace engine
