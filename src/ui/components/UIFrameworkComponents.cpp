/*
 * Ties the component names used in templates to a factory, which adds the component to an object,
 * and mostly to a reader, which copies template fields into it. The readers of the two image
 * classes first run the reader registered for "Image" and then read their own fields. Each reader
 * casts its component without a check, so it must be registered together with the factory of the
 * same class.
 */
#include "ui/components/UIFrameworkComponents.h"

#include <string>

#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/FieldReader.h"
#include "engine/ui/InputField.h"
#include "engine/ui/UIComponents.h"
#include "ui/components/CheckSafeArea.h"
#include "ui/components/DragObject.h"
#include "ui/components/ExImage.h"
#include "ui/components/UIDepth.h"
#include "ui/components/UIScrollRect.h"
#include "ui/components/UISkewImage.h"
#include "ui/components/UnderLineText.h"

namespace {

using engine::Component;
using engine::ComponentRegistry;
using engine::FieldReader;
using engine::GameObject;

// Makes one capture-free function per component class. The explicit Component* result gives them
// the same signature, whatever T is.
template <class T>
ComponentRegistry::Factory FactoryOf() {
    return [](GameObject& go) -> Component* { return go.AddComponent<T>(); };
}

// The engine's own fields of an image (colour, sprite, type ...).
void ReadImageFields(Component& c, FieldReader& r) {
    // The entry is looked up at each read and not at registration. If "Image" has no entry or no
    // reader, the engine's fields are skipped silently and the derived class still reads its own.
    if (const ComponentRegistry::Entry* image = ComponentRegistry::Find("Image");
        image != nullptr && image->reader) {
        image->reader(c, r);
    }
}

void ReadExImage(Component& c, FieldReader& r) {
    ReadImageFields(c, r);
    auto& image = static_cast<ExImage&>(c);
    r.ReadOptional("Radius", image.Radius);
    // The value is already stored when the range is checked, and it is not corrected here: 50 is
    // passed to WrongType, stays in the field and is drawn as 20 because the mesh code clamps it.
    // The limits are also spelled out in the message, so a change to the constants must be made
    // there too.
    if (r.ReadOptional("TriangleNum", image.TriangleNum) &&
        (image.TriangleNum < ExImage::MinTriangleNum ||
         image.TriangleNum > ExImage::MaxTriangleNum)) {
        r.WrongType("TriangleNum", "a whole number from 1 to 20");
    }
}

void ReadSkewImage(Component& c, FieldReader& r) {
    ReadImageFields(c, r);
    auto& image = static_cast<UISkewImage&>(c);
    // One variable serves the four reads. Each setter runs only when its own read succeeded, so a
    // corner missing from the template does not inherit the value of the one before it.
    engine::Vector3 v;
    if (r.ReadOptional("offsetLeftButtom", v)) {
        image.SetOffsetLeftButtom(v);
    }
    if (r.ReadOptional("offsetRightButtom", v)) {
        image.SetOffsetRightButtom(v);
    }
    if (r.ReadOptional("offsetLeftTop", v)) {
        image.SetOffsetLeftTop(v);
    }
    if (r.ReadOptional("offsetRightTop", v)) {
        image.SetOffsetRightTop(v);
    }
}

void ReadScrollRect(Component& c, FieldReader& r) {
    auto& scroll = static_cast<UIScrollRect&>(c);
    r.ReadRef("content", scroll.content, true);
    r.ReadRef("viewport", scroll.viewport, true);
    r.ReadOptional("horizontal", scroll.horizontal);
    r.ReadOptional("vertical", scroll.vertical);
    // A string is matched by name, with case mattering. An unknown name leaves movementType as it
    // was, which is Clamped on a new component. A number or a missing field goes to the plain read
    // below.
    if (const nlohmann::json* j = r.Get("movementType"); j != nullptr && j->is_string()) {
        const std::string name = j->get<std::string>();
        if (name == "Unrestricted") {
            scroll.movementType = UIScrollRect::MovementType::Unrestricted;
        } else if (name == "Elastic") {
            scroll.movementType = UIScrollRect::MovementType::Elastic;
        } else if (name == "Clamped") {
            scroll.movementType = UIScrollRect::MovementType::Clamped;
        } else {
            r.WrongType("movementType", "\"Unrestricted\", \"Elastic\" or \"Clamped\"");
        }
    } else {
        r.ReadOptional("movementType", scroll.movementType);
    }
}

}  // namespace

void RegisterUIFrameworkComponents() {
    // The engine's components come first, which also puts "Image" in place for the image readers.
    engine::RegisterUIComponents();
    engine::RegisterInputField();
    // The empty reader means that no template field is read for this component.
    ComponentRegistry::Register("UnderLineText", FactoryOf<UnderLineText>(), {});
    ComponentRegistry::Register("ExImage", FactoryOf<ExImage>(), ReadExImage);
    ComponentRegistry::Register("UISkewImage", FactoryOf<UISkewImage>(), ReadSkewImage);
    ComponentRegistry::Register("CheckSafeArea", FactoryOf<CheckSafeArea>(),
                                [](Component& c, FieldReader& r) {
                                    r.ReadRef("Panel", static_cast<CheckSafeArea&>(c).Panel, true);
                                });
    ComponentRegistry::Register(
        "DragObject", FactoryOf<ZorviFramework::DragObject>(), [](Component& c, FieldReader& r) {
            r.ReadRef("DragTarget", static_cast<ZorviFramework::DragObject&>(c).DragTarget, true);
        });
    ComponentRegistry::Register("UIDepth", FactoryOf<UIDepth>(), [](Component& c, FieldReader& r) {
        auto& depth = static_cast<UIDepth&>(c);
        r.ReadOptional("order", depth.order);
        r.ReadOptional("isUI", depth.isUI);
    });
    ComponentRegistry::Register("UIScrollRect", FactoryOf<UIScrollRect>(), ReadScrollRect);
}
