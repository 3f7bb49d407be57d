// Windowed play's input: what SDL reports (mouse, touch, typed text, keys, closing the window)
// becomes the engine's pointer and key events. Runs on SDL's "dummy" video driver with its
// software renderer, so neither a display nor a graphics driver is needed; the SDL events are
// pushed into SDL's own queue.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/sdl/SdlPlatform.h"

namespace {

using engine::PlatformEvent;
using Type = PlatformEvent::Type;

// The default `which` of 0 stands for an ordinary mouse, as opposed to SDL_TOUCH_MOUSEID. Fields
// not set here stay zero.
SDL_Event MouseButton(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.which = which;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event MouseMotion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// SDL gives finger positions as fractions of the window, 0 to 1, unlike the pixel positions of the
// mouse.
SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event Typed(const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // Copying at most one byte less than the buffer leaves its last zero in place, so the text
    // stays terminated even when it is cut short.
    std::strncpy(e.text.text, text, sizeof e.text.text - 1);
    return e;
}

SDL_Event Key(SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    return e;
}

SDL_Event Quit() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    return e;
}

// Each test gets a new platform on the dummy driver. Events go through SDL's real queue by way of
// Pump, and the tests check the PlatformEvents that come out, so SDL's queue and the platform's
// translation are exercised together.
class SdlInput : public ::testing::Test {
  protected:
    void SetUp() override {
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        // Input needs no graphics driver (and the system's would leave allocations behind that
        // the leak checker of the sanitizer build reports).
        ::setenv("SDL_RENDER_DRIVER", "software", 1);
        // SDL reads the driver variables when it starts up, so they have to be set before this
        // call.
        platform = engine::SdlPlatform::Create(540, 960, "input test");
        ASSERT_NE(platform, nullptr) << SDL_GetError();
        // The queue is drained here so that window events from start-up do not appear in the first
        // Pump and upset the exact event counts.
        std::vector<PlatformEvent> startup;
        platform->PumpEvents(startup);  // whatever the new window reported of itself
    }
    void TearDown() override {
        // The platform goes first, while its driver settings still stand; the variables are then
        // removed so later tests in the process do not inherit them.
        platform.reset();
        ::unsetenv("SDL_VIDEODRIVER");
        ::unsetenv("SDL_RENDER_DRIVER");
    }

    // Queues all the events in order and then pumps once, so the result holds what the whole
    // sequence produced. The vector is taken by value because SDL_PushEvent wants a non-const
    // pointer.
    std::vector<PlatformEvent> Pump(std::vector<SDL_Event> events) {
        for (SDL_Event& e : events) {
            // SDL_PushEvent returns 1 when queued, 0 when filtered out and a negative number on
            // error, so only 1 will do.
            EXPECT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        }
        std::vector<PlatformEvent> out;
        platform->PumpEvents(out);
        return out;
    }

    std::unique_ptr<engine::SdlPlatform> platform;
};

struct Expected {
    Type type;
    int pointerId;
    float x, y;
};

// Compares type, pointer and position, not text or key. The size is asserted first so that
// indexing stays in range; that failure leaves only this helper, not the calling test.
void ExpectPointers(const std::vector<PlatformEvent>& got, const std::vector<Expected>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE("event " + std::to_string(i));
        EXPECT_EQ(got[i].type, want[i].type);
        EXPECT_EQ(got[i].pointerId, want[i].pointerId);
        EXPECT_FLOAT_EQ(got[i].x, want[i].x);
        EXPECT_FLOAT_EQ(got[i].y, want[i].y);
    }
}

TEST_F(SdlInput, TheLeftMouseButtonIsPointerMinusOneAndOtherButtonsAreIgnored) {
    // The size is checked first because the positions expected below equal the mouse positions
    // pushed, with no scaling.
    ASSERT_EQ(platform->ScreenWidth(), 540);
    ASSERT_EQ(platform->ScreenHeight(), 960);
    const auto got = Pump({
        MouseMotion(10, 20),
        MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 200),
        MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 101, 201),
        MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 101, 201),
        MouseMotion(120, 210),
        MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 130, 220),
    });
    ExpectPointers(got, {{Type::PointerMove, -1, 10, 20},
                         {Type::PointerDown, -1, 100, 200},
                         {Type::PointerMove, -1, 120, 210},
                         {Type::PointerUp, -1, 130, 220}});
}

// SDL can synthesise mouse events from a touch, marked with SDL_TOUCH_MOUSEID. The finger events
// already report that touch, so passing both on would turn one tap into two.
TEST_F(SdlInput, MouseEventsThatSdlMadeFromTouchesAreNotCountedTwice) {
    const auto got = Pump({
        MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 50, 60, SDL_TOUCH_MOUSEID),
        MouseMotion(55, 65, SDL_TOUCH_MOUSEID),
        MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 55, 65, SDL_TOUCH_MOUSEID),
    });
    EXPECT_TRUE(got.empty());
}

TEST_F(SdlInput, FingersTakeTheLowestFreePointerNumberAndScaleToTheScreen) {
    const auto got = Pump({
        Finger(SDL_FINGERDOWN, 77, 0.5f, 0.25f),  // first finger: 0
        Finger(SDL_FINGERDOWN, 12, 0.1f, 0.9f),   // second finger: 1
        Finger(SDL_FINGERMOTION, 77, 0.6f, 0.25f),
        Finger(SDL_FINGERUP, 77, 0.6f, 0.3f),   // 0 is free again
        Finger(SDL_FINGERDOWN, 5, 1.0f, 1.0f),  // takes 0, not 2
        Finger(SDL_FINGERUP, 12, 0.1f, 0.9f),
        Finger(SDL_FINGERUP, 5, 0.0f, 0.0f),
    });
    // Fractions are multiplied by 540 x 960: (0.5, 0.25) becomes (270, 240) and (0.6, 0.3) becomes
    // (324, 288). Finger 12 keeps number 1 while finger 5 reuses 0, and a finger's up event
    // carries its own position rather than the last one seen.
    ExpectPointers(got, {{Type::PointerDown, 0, 270, 240},
                         {Type::PointerDown, 1, 54, 864},
                         {Type::PointerMove, 0, 324, 240},
                         {Type::PointerUp, 0, 324, 288},
                         {Type::PointerDown, 0, 540, 960},
                         {Type::PointerUp, 1, 54, 864},
                         {Type::PointerUp, 0, 0, 0}});
}

TEST_F(SdlInput, TextKeysAndClosingTheWindowArePassedOn) {
    // Each event must yield exactly one output in the same order. The text holds two-byte UTF-8
    // letters, and F1 shows that a key unrelated to text editing also comes through, with its SDL
    // keycode unchanged.
    const auto got = Pump({Typed("Grüße"), Key(SDLK_BACKSPACE), Key(SDLK_F1), Quit()});
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0].type, Type::Text);
    EXPECT_EQ(got[0].text, "Grüße");
    EXPECT_EQ(got[1].type, Type::Key);
    EXPECT_EQ(got[1].key, SDLK_BACKSPACE);
    EXPECT_EQ(got[2].key, SDLK_F1);
    EXPECT_EQ(got[3].type, Type::Quit);
}

TEST_F(SdlInput, AnObserverMayKeepEventsFromTheGameButNeverTheQuit) {
    // Returning true claims the event. The button press is therefore withheld and the release,
    // which is not claimed, still arrives. The quit is claimed too but must come through, so an
    // observer cannot stop the window from closing.
    platform->SetEventObserver(
        [](const SDL_Event& e) { return e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_QUIT; });
    const auto got = Pump({MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 2),
                           MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 1, 2), Quit()});
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].type, Type::PointerUp);
    EXPECT_EQ(got[1].type, Type::Quit);
}

}  // namespace
