// What the engine needs from the machine it runs on: events, a clock and the screen size.
// Implemented by the SDL and headless backends; NullPlatform serves tests.
#pragma once

#include <string>
#include <vector>

namespace engine {

struct PlatformEvent {
    enum class Type { PointerDown, PointerUp, PointerMove, Text, Key, Quit };
    Type type = Type::PointerMove;
    int pointerId = 0;
    float x = 0, y = 0;  // screen pixels, origin top-left
    std::string text;
    int key = 0;
    bool alt = false;  // Key: an Alt key was held
};

class Platform {
  public:
    virtual ~Platform() = default;
    virtual void PumpEvents(std::vector<PlatformEvent>& out) = 0;  // appends this frame's events
    virtual double RealTimeSeconds() const = 0;                    // monotonic clock
    virtual int ScreenWidth() const = 0;
    virtual int ScreenHeight() const = 0;
    virtual bool Headless() const = 0;

    // The system clipboard. Without a window system the platform keeps the text itself, so
    // a copy can still be read back (headless runs, tests).
    virtual void SetClipboardText(const std::string& text) { clipboard_ = text; }
    virtual std::string ClipboardText() const { return clipboard_; }

  private:
    std::string clipboard_;
};

}  // namespace engine
