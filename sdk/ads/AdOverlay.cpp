/*
 * Builds the ad interface once and then mirrors the SDK's state into it. Ensure creates the root
 * canvas object, hands it the SDK and runs Build, which makes the banner strip, the test ad and
 * the debugger panel and keeps handles to the parts that change. Update ticks the SDK first and
 * then calls Sync, so the picture shows the state after that tick. The buttons only call into the
 * SDK; their effect becomes visible at the next Sync.
 */
#include "sdk/ads/AdOverlay.h"

#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "sdk/ads/MediationSdk.h"

namespace ads {

namespace {

const engine::Color kIndigo = engine::Color::FromBytes(0x2A, 0x2F, 0x6B);
const engine::Color kTitle = engine::Color::FromBytes(0x1B, 0x1F, 0x4B);
const engine::Color kWarm = engine::Color::FromBytes(0xFF, 0x8A, 0x3D);
const engine::Color kPink = engine::Color::FromBytes(0xFF, 0x4F, 0x7B);

AdOverlay::Style& CurrentStyle() {
    static AdOverlay::Style style;
    return style;
}

// Ensure sets this handle and OnDestroy empties it; Ensure also reads it to tell whether an
// overlay exists.
engine::Handle<AdOverlay>& CurrentOverlay() {
    static engine::Handle<AdOverlay> overlay;
    return overlay;
}

// The position places the node's centre relative to its anchors. With equal anchors, size is the
// node's own size; with stretched anchors it is added to the anchored span, so {0, 0} from {0, 0}
// to {1, 1} fills the parent.
engine::GameObject* Node(const char* name, engine::GameObject* parent, engine::Vector2 anchorMin,
                         engine::Vector2 anchorMax, engine::Vector2 position,
                         engine::Vector2 size) {
    engine::GameObject* go = engine::GameObject::CreateUI(name, parent);
    engine::RectTransform* rt = go->rectTransform();
    rt->SetAnchors(anchorMin, anchorMax);
    rt->SetPivot({0.5f, 0.5f});
    rt->SetAnchoredPosition(position);
    rt->SetSizeDelta(size);
    return go;
}

engine::Image* Fill(engine::GameObject* go, const engine::Color& color,
                    const engine::SpritePtr& sprite = nullptr) {
    auto* image = go->AddComponent<engine::Image>();
    // Sliced drawing keeps the corners of the picture in shape when the same sprite fills nodes of
    // different sizes. Without a sprite the image is a plain coloured rectangle.
    if (sprite) {
        image->SetSprite(sprite);
        image->SetType(engine::Image::Type::Sliced);
    }
    image->SetColor(color);
    return image;
}

engine::Text* Label(engine::GameObject* parent, const char* name, const std::string& text, int size,
                    bool bold, const engine::Color& color, engine::Vector2 position,
                    engine::Vector2 box) {
    engine::GameObject* go = Node(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, position, box);
    auto* label = go->AddComponent<engine::Text>();
    label->SetFont(bold ? "DejaVu Sans Bold" : "DejaVu Sans");
    label->SetFontSize(size);
    label->SetAlignment(engine::TextAnchor::MiddleCenter);
    label->SetColor(color);
    // Captions take no taps, which leaves them to the image behind, such as the button's.
    label->raycastTarget = false;
    label->SetText(text);
    return label;
}

// Rounded up, so 4.2 seconds left read as "5 s" and "0 s" appears only when nothing is left.
std::string Seconds(double seconds) {
    return std::to_string(static_cast<int>(std::ceil(seconds))) + " s";
}

}  // namespace

// Build reads the style once, so a style set later shows only on an overlay built after it.
void AdOverlay::SetStyle(Style style) {
    CurrentStyle() = std::move(style);
}

AdOverlay* AdOverlay::Current() {
    return CurrentOverlay().get();
}

void AdOverlay::Ensure(MediationSdk& sdk) {
    // A repeated call leaves the existing overlay alone, so the SDK can call this before each
    // thing it wants shown.
    if (engine::Engine::Current() == nullptr || CurrentOverlay())
        return;
    engine::GameObject* root = engine::GameObject::CreateUI("AdMediationOverlay");
    if (root == nullptr)
        return;
    engine::RectTransform* rt = root->rectTransform();
    rt->SetAnchors({0, 0}, {1, 1});
    auto* canvas = root->AddComponent<engine::Canvas>();
    canvas->SetSortingOrder(cfg_SortingOrder);
    auto* scaler = root->AddComponent<engine::CanvasScaler>();
    scaler->uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1080, 1920};
    scaler->screenMatchMode = engine::CanvasScaler::ScreenMatchMode::Expand;
    root->AddComponent<engine::GraphicRaycaster>();
    engine::Object::DontDestroyOnLoad(root);
    auto* overlay = root->AddComponent<AdOverlay>();
    // The component is created without its SDK, so the pointer is set before Build and Sync;
    // Update and Sync return early while it is null.
    overlay->sdk_ = &sdk;
    overlay->Build();
    CurrentOverlay() = overlay;
    overlay->Sync();
}

void AdOverlay::OnDestroy() {
    // Clears the handle only if it still points here, so an older overlay's end cannot drop a
    // newer one.
    if (CurrentOverlay().get() == this)
        CurrentOverlay() = nullptr;
}

void AdOverlay::Build() {
    const Style& style = CurrentStyle();
    engine::GameObject* root = gameObject();

    // The banner strip, in the banner space at the bottom.
    engine::GameObject* banner =
        Node("Banner", root, {0, 0}, {1, 0}, {0, cfg_BannerHeight / 2}, {0, cfg_BannerHeight});
    // The strip spans the full width. Its centre sits 75 units up, half of its height of 150, so
    // its lower edge meets the bottom of the screen.
    bannerImage_ = Fill(banner, engine::Color(1, 1, 1, 0.92f));
    auto* bannerButton = banner->AddComponent<engine::Button>();
    bannerButton->onClick().AddListener([this] { sdk_->ClickBanner(); });
    bannerText_ = Label(banner, "Text", "Test banner", 34, false, kIndigo, {0, 0}, {1000, 120});
    banner_ = banner;

    // The full-screen test ad: a dim backdrop that takes every tap, and a panel.
    engine::GameObject* ad = Node("TestAd", root, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    Fill(ad, engine::Color(0.03f, 0.04f, 0.12f, 0.88f));
    engine::GameObject* panel = Node("Panel", ad, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {900, 1240});
    Fill(panel, engine::Color::white(), style.panel);
    adTitle_ = Label(panel, "Title", "Test ad", 72, true, kTitle, {0, 520}, {800, 110});
    engine::GameObject* body =
        Node("AdBody", panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 60}, {760, 660});
    Fill(body, kWarm, style.panel);
    auto* bodyButton = body->AddComponent<engine::Button>();
    bodyButton->onClick().AddListener([this] { sdk_->ClickShownAd(); });
    Label(body, "Text", "Tintora test network\n\nThis is a test ad.\nNothing is sold here.", 44,
          false, engine::Color::white(), {0, 0}, {700, 560});
    adCountdown_ = Label(panel, "Countdown", "", 44, false, kIndigo, {0, -370}, {800, 80});
    engine::GameObject* close =
        Node("CloseBtn", panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -500}, {520, 96});
    Fill(close, kPink, style.pill);
    adClose_ = close->AddComponent<engine::Button>();
    adClose_->onClick().AddListener([this] { sdk_->CloseShownAd(); });
    adCloseCaption_ =
        Label(close, "Text", "Close", 56, true, engine::Color::white(), {0, 0}, {500, 90});
    // The ad and the debugger start hidden; the banner's visibility is settled by the Sync that
    // Ensure runs after Build.
    ad->SetActive(false);
    ad_ = ad;

    // The mediation debugger.
    engine::GameObject* dbg = Node("Debugger", root, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    Fill(dbg, engine::Color(0.03f, 0.04f, 0.12f, 0.88f));
    engine::GameObject* dbgPanel =
        Node("Panel", dbg, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {960, 1200});
    Fill(dbgPanel, engine::Color::white(), style.panel);
    debuggerText_ = Label(dbgPanel, "Text", "", 34, false, kTitle, {0, 80}, {860, 900});
    engine::GameObject* dbgClose =
        Node("CloseBtn", dbgPanel, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -480}, {520, 96});
    Fill(dbgClose, kPink, style.pill);
    auto* dbgButton = dbgClose->AddComponent<engine::Button>();
    dbgButton->onClick().AddListener([this] { sdk_->HideMediationDebugger(); });
    Label(dbgClose, "Text", "Close", 56, true, engine::Color::white(), {0, 0}, {500, 90});
    dbg->SetActive(false);
    debugger_ = dbg;
}

void AdOverlay::Update() {
    if (sdk_ == nullptr)
        return;
    // Unscaled time keeps loads and countdowns going while the game's time scale is zero.
    sdk_->Tick(engine::Time::unscaledDeltaTime());
    Sync();
}

void AdOverlay::Sync() {
    if (sdk_ == nullptr || !ad_)
        return;
    const auto& shown = sdk_->shownAd();
    const bool showAd = shown.has_value();
    if (ad_->activeSelf() != showAd)
        ad_->SetActive(showAd);
    if (showAd) {
        const bool rewarded = shown->format == AdFormat::Rewarded;
        adTitle_->SetText(rewarded ? "Test ad · rewarded" : "Test ad");
        std::string countdown;
        if (rewarded) {
            countdown =
                shown->rewarded ? "Reward earned" : "Reward in " + Seconds(shown->SecondsLeft());
        } else {
            countdown = shown->MayClose() ? "You may close the ad"
                                          : "Close in " + Seconds(shown->SecondsLeft());
        }
        adCountdown_->SetText(countdown);
        // A rewarded ad may be left early without its reward, which the caption tells the player
        // until the reward is earned.
        adCloseCaption_->SetText(rewarded && !shown->rewarded ? "Skip" : "Close");
        // The same two conditions as in CloseShownAd, so the button is enabled just when a tap
        // would close the ad. Until the SDK has reported the display, even a rewarded ad cannot be
        // closed.
        const bool mayClose = shown->displayed && shown->MayClose();
        if (adClose_->IsInteractable() != mayClose)
            adClose_->SetInteractable(mayClose);
    }

    const auto& banner = sdk_->banner();
    // A banner made visible while it still loads, or after its load failed, stays hidden.
    const bool showBanner = banner && banner->visible && banner->loaded;
    if (banner_->activeSelf() != showBanner)
        banner_->SetActive(showBanner);
    if (showBanner) {
        // A transparent background colour leaves the strip's own light colour.
        const engine::Color bg =
            banner->background.a > 0 ? banner->background : engine::Color(1, 1, 1, 0.92f);
        bannerImage_->SetColor(bg);
        bannerText_->SetText("Test banner · " + banner->unit);
    }

    const bool showDebugger = sdk_->IsMediationDebuggerOpen();
    if (debugger_->activeSelf() != showDebugger)
        debugger_->SetActive(showDebugger);
    // Written again on each Sync while the panel is open, so it follows the state of the units as
    // they load.
    if (showDebugger)
        debuggerText_->SetText(sdk_->DebuggerText());
}

}  // namespace ads
