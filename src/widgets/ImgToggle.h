#pragma once
// A two-picture switch (the main screen's sound and vibration buttons). A click calls the
// listener, and the picture shown becomes the one for the state the listener returns (with
// several listeners, the last one added decides; with none, a click changes nothing). The
// toggle itself plays no sound and publishes no event. Template type "ImgToggle": fields
// "image" (reference), "YesImg", "NoImg" (sprites).

#include <array>
#include <cstring>
#include <functional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/resources/Assets.h"
#include "engine/ui/EventInterfaces.h"

namespace engine {
class FieldReader;
class Image;
}  // namespace engine

class ImgToggle : public engine::Behaviour, public engine::IPointerClickHandler {
  public:
    // A listener: an object's method that returns the state to show.
    template <class T>
    void AddListener(T* target, bool (T::*method)()) {
        listeners_.push_back(
            {target, KeyOf(method), [target, method] { return (target->*method)(); }});
    }
    // Removes every copy of the listener.
    template <class T>
    void RemoveListener(T* target, bool (T::*method)()) {
        const auto key = KeyOf(method);
        std::erase_if(listeners_,
                      [&](const Listener& l) { return l.target == target && l.key == key; });
    }
    int listenerCount() const { return static_cast<int>(listeners_.size()); }

    // Shows YesImg for true and NoImg for false (as the image's override picture).
    void ChangeState(bool value);
    void OnPointerClick(engine::PointerEventData& eventData) override;

    void Deserialize(engine::FieldReader& reader);

    engine::Handle<engine::Image> image;
    engine::SpritePtr YesImg;
    engine::SpritePtr NoImg;

  private:
    using Key = std::array<unsigned char, 2 * sizeof(void*)>;
    struct Listener {
        const void* target;
        Key key;
        std::function<bool()> call;
    };
    template <class M>
    static Key KeyOf(M method) {
        static_assert(sizeof(M) <= sizeof(Key));
        Key key{};
        std::memcpy(key.data(), &method, sizeof(M));
        return key;
    }

    std::vector<Listener> listeners_;
};
