/*
 * Hands clipboard text to the current engine's platform; without an engine, reads give an empty
 * string.
 */
#include "engine/platform/Clipboard.h"

#include "engine/core/Engine.h"

namespace engine {

void Clipboard::SetText(const std::string& text) {
    if (Engine* e = Engine::Current()) {
        e->platform().SetClipboardText(text);
    }
}

std::string Clipboard::GetText() {
    Engine* e = Engine::Current();
    return e != nullptr ? e->platform().ClipboardText() : std::string();
}

}  // namespace engine
