/*
 * Links one star's button to the rating owner: a tap only reports the index, and the picture
 * changes when UpdateState is called with the new count.
 */
#include "ui/pages/StarItem.h"

#include "engine/core/GameObject.h"
#include "engine/resources/FieldReader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "ui/pages/IStar.h"

void StarItem::Deserialize(engine::FieldReader& reader) {
    reader.ReadRef("_selfBtn", _selfBtn);
    reader.ReadRef("_starImg", _starImg);
}

void StarItem::Awake() {
    // References read by Deserialize take precedence; the lookups only fill gaps.
    if (!_selfBtn)
        _selfBtn = gameObject()->GetComponent<engine::Button>();
    if (!_starImg) {
        if (engine::Transform* child = transform()->Find("Image")) {
            _starImg = child->gameObject()->GetComponent<engine::Image>();
        }
    }
    if (_selfBtn && !listening_) {
        listening_ = true;
        _selfBtn->onClick().AddListener([this] { OnClick(); });
    }
}

void StarItem::SetInfo(IStar* star, int starIndex) {
    // The pointer is not owned, so the owner must outlive this item's clicks or be replaced first.
    _star = star;
    index = starIndex;
    UpdateState(0);
}

void StarItem::UpdateState(int count) {
    if (_starImg)
        _starImg->gameObject()->SetActive(count >= index);
}

void StarItem::OnClick() {
    if (_star != nullptr)
        _star->SetStar(index);
}
