/*
 * Tests an id against one rule after another and returns the message of the first rule it breaks.
 */
#include "levels/StageId.h"

std::optional<std::string> StageId::Problem(std::string_view id) {
    if (id.empty()) {
        return "the stage id is empty";
    }
    if (id.size() > MaxLength) {
        return "the stage id has " + std::to_string(id.size()) + " characters, at most " +
               std::to_string(MaxLength) + " are allowed";
    }
    // Both would pass the character loop below, because "." is an allowed character, so they have
    // to be refused by name.
    if (id == "." || id == "..") {
        return "the stage id \"" + std::string(id) + "\" names a directory";
    }
    for (char c : id) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
        if (!ok) {
            return "the stage id contains a character other than letters, digits, \"_\", \"-\" "
                   "and \".\"";
        }
    }
    return std::nullopt;
}
