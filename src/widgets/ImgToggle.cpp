/*
 * Forwards a click to the listeners, shows the picture that matches the last answer, and reads the
 * image and sprites from template fields.
 */
#include "widgets/ImgToggle.h"

#include "engine/resources/FieldReader.h"
#include "engine/ui/Image.h"

void ImgToggle::ChangeState(bool value) {
    if (image)
        image->SetOverrideSprite(value ? YesImg : NoImg);
}

void ImgToggle::OnPointerClick(engine::PointerEventData&) {
    // Going on without listeners would leave state false and switch the picture to NoImg.
    if (listeners_.empty())
        return;
    bool state = false;
    // Copied: a listener may add or remove listeners.
    const std::vector<Listener> listeners = listeners_;
    for (const Listener& l : listeners)
        state = l.call();
    ChangeState(state);
}

void ImgToggle::Deserialize(engine::FieldReader& reader) {
    reader.ReadRef("image", image);
    reader.ReadSprite("YesImg", YesImg);
    reader.ReadSprite("NoImg", NoImg);
}
