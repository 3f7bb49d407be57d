/*
 * Lets templates create the interface components by name and fill in their fields.
 * RegisterUIComponents gives ComponentRegistry a factory for each name, which adds the component
 * to a GameObject, and a reader where there are fields to read. A reader casts the component to
 * its class and asks a FieldReader for one field after another. Plain members are read in place,
 * while values behind a setter go through a local first, so that the setter runs only for a field
 * that was read. What the template leaves out keeps the value the component already had.
 */
#include "engine/ui/UIComponents.h"

#include <initializer_list>
#include <string>
#include <utility>

#include "engine/backend/AudioSource.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/FieldReader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/PictureGroup.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

// An enumeration field by name (in the order of its values) or by number.
template <class E>
bool ReadEnum(FieldReader& r, std::string_view field, E& out,
              std::initializer_list<std::pair<const char*, E>> names) {
    // The raw JSON value is fetched first because its type decides the path: a string is looked up
    // in names, anything else is left to ReadOptional. An absent field returns false with out
    // untouched.
    const nlohmann::json* j = r.Get(field);
    if (j == nullptr) {
        return false;
    }
    if (j->is_string()) {
        // The match is exact, including case: "MiddleCenter" is found, "middleCenter" is not.
        for (const auto& [name, value] : names) {
            if (j->get<std::string>() == name) {
                out = value;
                return true;
            }
        }
        // An unknown name is reported together with the field, and out keeps its old value, so
        // callers that ignore the result still hold a valid enumerator.
        r.WrongType(field, "one of the names of its enumeration");
        return false;
    }
    // For example, alignment 4 means MiddleCenter, as TextAnchor counts from UpperLeft = 0.
    // Renumbering an enumeration therefore changes what numeric templates mean.
    return r.ReadOptional(field, out);
}

// Reads a field into a local and passes it to set only if it was read. Without that check an
// absent "fontSize" would end in SetFontSize(0). T has to be written out at each call, since it
// can't be deduced from the lambda.
template <class T, class Set>
void Optional(FieldReader& r, std::string_view field, Set&& set) {
    T value{};
    if (r.ReadOptional(field, value)) {
        set(value);
    }
}

// The part shared by ReadImage and ReadText, which both call it before reading their own fields.
void ReadGraphic(Graphic& g, FieldReader& r) {
    Optional<Color>(r, "color", [&](const Color& c) { g.SetColor(c); });
    r.ReadOptional("raycastTarget", g.raycastTarget);
}

void ReadCanvas(Component& c, FieldReader& r) {
    // The cast is unchecked. It holds because RegisterUIComponents pairs this reader with the
    // factory of the same class; the other readers rely on the same pairing.
    auto& canvas = static_cast<Canvas&>(c);
    // The member itself is passed as the output, so the result can be ignored: it changes only
    // when a name or number was read.
    ReadEnum(r, "renderMode", canvas.renderMode,
             {{"ScreenSpaceOverlay", RenderMode::ScreenSpaceOverlay},
              {"ScreenSpaceCamera", RenderMode::ScreenSpaceCamera},
              {"WorldSpace", RenderMode::WorldSpace}});
    Optional<int>(r, "sortingOrder", [&](int v) { canvas.SetSortingOrder(v); });
    Optional<bool>(r, "overrideSorting", [&](bool v) { canvas.SetOverrideSorting(v); });
    r.ReadOptional("pixelPerfect", canvas.pixelPerfect);
    r.ReadOptional("planeDistance", canvas.planeDistance);
    r.ReadOptional("referencePixelsPerUnit", canvas.referencePixelsPerUnit);
    // The camera is another object, named by a path in the template, so ReadRef gets the canvas's
    // handle instead of a value.
    r.ReadRef("worldCamera", canvas.worldCameraHandle(), true);
}

void ReadScaler(Component& c, FieldReader& r) {
    auto& s = static_cast<CanvasScaler&>(c);
    ReadEnum(r, "uiScaleMode", s.uiScaleMode,
             {{"ConstantPixelSize", CanvasScaler::ScaleMode::ConstantPixelSize},
              {"ScaleWithScreenSize", CanvasScaler::ScaleMode::ScaleWithScreenSize},
              {"ConstantPhysicalSize", CanvasScaler::ScaleMode::ConstantPhysicalSize}});
    r.ReadOptional("referenceResolution", s.referenceResolution);
    ReadEnum(r, "screenMatchMode", s.screenMatchMode,
             {{"MatchWidthOrHeight", CanvasScaler::ScreenMatchMode::MatchWidthOrHeight},
              {"Expand", CanvasScaler::ScreenMatchMode::Expand},
              {"Shrink", CanvasScaler::ScreenMatchMode::Shrink}});
    r.ReadOptional("matchWidthOrHeight", s.matchWidthOrHeight);
    r.ReadOptional("scaleFactor", s.scaleFactor);
    r.ReadOptional("referencePixelsPerUnit", s.referencePixelsPerUnit);
}

void ReadGroup(Component& c, FieldReader& r) {
    auto& g = static_cast<CanvasGroup&>(c);
    r.ReadOptional("alpha", g.alpha);
    r.ReadOptional("interactable", g.interactable);
    r.ReadOptional("blocksRaycasts", g.blocksRaycasts);
    r.ReadOptional("ignoreParentGroups", g.ignoreParentGroups);
}

void ReadRaycaster(Component& c, FieldReader& r) {
    auto& g = static_cast<GraphicRaycaster&>(c);
    r.ReadOptional("ignoreReversedGraphics", g.ignoreReversedGraphics);
    ReadEnum(r, "blockingObjects", g.blockingObjects,
             {{"None", GraphicRaycaster::BlockingObjects::None},
              {"TwoD", GraphicRaycaster::BlockingObjects::TwoD},
              {"ThreeD", GraphicRaycaster::BlockingObjects::ThreeD},
              {"All", GraphicRaycaster::BlockingObjects::All}});
}

void ReadImage(Component& c, FieldReader& r) {
    auto& image = static_cast<Image&>(c);
    ReadGraphic(image, r);
    // Starts out null and reaches the image only when ReadSprite returns true, so a template
    // without "sprite" doesn't clear one already set.
    SpritePtr sprite;
    if (r.ReadSprite("sprite", sprite, true)) {
        image.SetSprite(sprite);
    }
    SpritePtr overrideSprite;
    if (r.ReadSprite("overrideSprite", overrideSprite, true)) {
        image.SetOverrideSprite(overrideSprite);
    }
    // The type sits behind a setter, so ReadEnum writes to a local copy. With "Sliced" the local
    // becomes Type::Sliced and SetType is called; with no field SetType isn't called at all. The
    // other enumerations with setters below follow the same pattern.
    Image::Type type = image.type();
    if (ReadEnum(r, "type", type,
                 {{"Simple", Image::Type::Simple},
                  {"Sliced", Image::Type::Sliced},
                  {"Tiled", Image::Type::Tiled},
                  {"Filled", Image::Type::Filled}})) {
        image.SetType(type);
    }
    Optional<bool>(r, "preserveAspect", [&](bool v) { image.SetPreserveAspect(v); });
    Optional<bool>(r, "fillCenter", [&](bool v) { image.SetFillCenter(v); });
    Image::FillMethod method = image.fillMethod();
    if (ReadEnum(r, "fillMethod", method,
                 {{"Horizontal", Image::FillMethod::Horizontal},
                  {"Vertical", Image::FillMethod::Vertical}})) {
        image.SetFillMethod(method);
    }
    // Set after the fill method, so the origin is applied to an image that already has the method
    // the template chose.
    Optional<int>(r, "fillOrigin", [&](int v) { image.SetFillOrigin(v); });
    Optional<float>(r, "fillAmount", [&](float v) { image.SetFillAmount(v); });
    Optional<float>(r, "pixelsPerUnitMultiplier",
                    [&](float v) { image.SetPixelsPerUnitMultiplier(v); });
    // This field is an action, not a stored value: true calls SetNativeSize once, and false does
    // the same as leaving it out. It must stay last, so that the size is taken from an image that
    // already has its sprites, type and multiplier.
    bool nativeSize = false;
    if (r.ReadOptional("setNativeSize", nativeSize) && nativeSize) {
        image.SetNativeSize();
    }
}

void ReadText(Component& c, FieldReader& r) {
    auto& t = static_cast<Text&>(c);
    ReadGraphic(t, r);
    Optional<std::string>(r, "text", [&](const std::string& v) { t.SetText(v); });
    // The font is given by name. The view points into the string local to Optional, so it is valid
    // only during this call.
    Optional<std::string>(r, "font", [&](const std::string& v) { t.SetFont(std::string_view(v)); });
    Optional<int>(r, "fontSize", [&](int v) { t.SetFontSize(v); });
    FontStyle style = t.fontStyle();
    if (ReadEnum(r, "fontStyle", style,
                 {{"Normal", FontStyle::Normal}, {"Bold", FontStyle::Bold}})) {
        t.SetFontStyle(style);
    }
    TextAnchor align = t.alignment();
    if (ReadEnum(r, "alignment", align,
                 {{"UpperLeft", TextAnchor::UpperLeft},
                  {"UpperCenter", TextAnchor::UpperCenter},
                  {"UpperRight", TextAnchor::UpperRight},
                  {"MiddleLeft", TextAnchor::MiddleLeft},
                  {"MiddleCenter", TextAnchor::MiddleCenter},
                  {"MiddleRight", TextAnchor::MiddleRight},
                  {"LowerLeft", TextAnchor::LowerLeft},
                  {"LowerCenter", TextAnchor::LowerCenter},
                  {"LowerRight", TextAnchor::LowerRight}})) {
        t.SetAlignment(align);
    }
    Optional<float>(r, "lineSpacing", [&](float v) { t.SetLineSpacing(v); });
    // Both overflow modes are independent fields: a template may give one and leave the other as
    // it is.
    HorizontalWrapMode h = t.horizontalOverflow();
    if (ReadEnum(
            r, "horizontalOverflow", h,
            {{"Wrap", HorizontalWrapMode::Wrap}, {"Overflow", HorizontalWrapMode::Overflow}})) {
        t.SetHorizontalOverflow(h);
    }
    VerticalWrapMode v = t.verticalOverflow();
    if (ReadEnum(
            r, "verticalOverflow", v,
            {{"Truncate", VerticalWrapMode::Truncate}, {"Overflow", VerticalWrapMode::Overflow}})) {
        t.SetVerticalOverflow(v);
    }
    Optional<bool>(r, "resizeTextForBestFit", [&](bool b) { t.SetResizeTextForBestFit(b); });
    Optional<int>(r, "resizeTextMinSize", [&](int s) { t.SetResizeTextMinSize(s); });
    Optional<int>(r, "resizeTextMaxSize", [&](int s) { t.SetResizeTextMaxSize(s); });
}

void ReadButton(Component& c, FieldReader& r) {
    auto& b = static_cast<Button&>(c);
    Optional<bool>(r, "interactable", [&](bool v) { b.SetInteractable(v); });
    r.ReadRef("targetGraphic", b.targetGraphicHandle(), true);
    ReadEnum(
        r, "transition", b.transition,
        {{"None", Selectable::Transition::None}, {"ColorTint", Selectable::Transition::ColorTint}});
    if (const nlohmann::json* colors = r.Get("colors")) {
        // The nested object gets its own reader. Its location text is the outer one plus the field
        // name, so that a message about a bad colour can point to the button and to "colors".
        FieldReader cr(*colors, r.source(), r.where() + " field \"colors\"");
        // Starts from the button's present colours, so a partial object is enough:
        // {"pressedColor": ...} replaces that one and keeps the other four colours, the multiplier
        // and the fade duration.
        ColorBlock block = b.colors();
        cr.ReadOptional("normalColor", block.normalColor);
        cr.ReadOptional("highlightedColor", block.highlightedColor);
        cr.ReadOptional("pressedColor", block.pressedColor);
        cr.ReadOptional("selectedColor", block.selectedColor);
        cr.ReadOptional("disabledColor", block.disabledColor);
        cr.ReadOptional("colorMultiplier", block.colorMultiplier);
        cr.ReadOptional("fadeDuration", block.fadeDuration);
        // The block is handed back whole, after all its fields are read, so SetColors runs once
        // and not once per colour.
        b.SetColors(block);
    }
}

void ReadEventSystem(Component& c, FieldReader& r) {
    r.ReadOptional("pixelDragThreshold", static_cast<EventSystem&>(c).pixelDragThreshold);
}

void ReadCamera(Component& c, FieldReader& r) {
    auto& cam = static_cast<Camera&>(c);
    r.ReadOptional("orthographic", cam.orthographic);
    r.ReadOptional("orthographicSize", cam.orthographicSize);
    r.ReadOptional("depth", cam.depth);
    r.ReadOptional("nearClipPlane", cam.nearClipPlane);
    r.ReadOptional("farClipPlane", cam.farClipPlane);
    r.ReadOptional("cullingMask", cam.cullingMask);
    r.ReadOptional("backgroundColor", cam.backgroundColor);
}

void ReadAudioSource(Component& c, FieldReader& r) {
    auto& a = static_cast<AudioSource&>(c);
    // The clip is an asset path in the template, so it needs its own read call, while the fields
    // after it are plain values.
    r.ReadAudioClip("clip", a.clip, true);
    r.ReadOptional("volume", a.volume);
    r.ReadOptional("loop", a.loop);
    r.ReadOptional("mute", a.mute);
    r.ReadOptional("playOnAwake", a.playOnAwake);
}

template <class T>
ComponentRegistry::Factory FactoryOf() {
    // The lambda captures nothing, so the factory holds no state and can be used for any number of
    // objects. The T* it gets is returned as a Component*, which the matching reader casts back.
    return [](GameObject& go) -> Component* { return go.AddComponent<T>(); };
}

}  // namespace

// The strings are the names templates use, so changing one breaks templates that contain it. A new
// component needs a line here whose factory and reader are for the same class.
void RegisterUIComponents() {
    ComponentRegistry::Register("Canvas", FactoryOf<Canvas>(), ReadCanvas);
    ComponentRegistry::Register("CanvasScaler", FactoryOf<CanvasScaler>(), ReadScaler);
    ComponentRegistry::Register("CanvasGroup", FactoryOf<CanvasGroup>(), ReadGroup);
    ComponentRegistry::Register("GraphicRaycaster", FactoryOf<GraphicRaycaster>(), ReadRaycaster);
    ComponentRegistry::Register("Image", FactoryOf<Image>(), ReadImage);
    // An empty reader: this component has no fields to read. StandaloneInputModule is registered
    // the same way.
    ComponentRegistry::Register("PictureGroup", FactoryOf<PictureGroup>(), {});
    ComponentRegistry::Register("Text", FactoryOf<Text>(), ReadText);
    ComponentRegistry::Register("Button", FactoryOf<Button>(), ReadButton);
    ComponentRegistry::Register("EventSystem", FactoryOf<EventSystem>(), ReadEventSystem);
    ComponentRegistry::Register("StandaloneInputModule", FactoryOf<StandaloneInputModule>(), {});
    ComponentRegistry::Register("Camera", FactoryOf<Camera>(), ReadCamera);
    ComponentRegistry::Register("AudioSource", FactoryOf<AudioSource>(), ReadAudioSource);
}

}  // namespace engine
