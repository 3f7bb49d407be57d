#pragma once
// What a CDN download fetches, and so which of its callbacks gets the result.

#include <string>

enum class LoadType { Text = 0, Bytes = 1, Texture2D = 2 };

// The member's name ("Text", "Bytes", "Texture2D"), as the loader's log lines show it.
inline std::string LoadTypeName(LoadType type) {
    switch (type) {
        case LoadType::Text:
            return "Text";
        case LoadType::Bytes:
            return "Bytes";
        case LoadType::Texture2D:
            return "Texture2D";
    }
    return std::to_string(static_cast<int>(type));
}
