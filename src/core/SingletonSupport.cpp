/*
 * Shortens a readable type name to the class name without namespaces, and hands error text on to
 * the engine's debug output.
 */
#include "core/SingletonSupport.h"

#include "core/StringFormat.h"
#include "engine/platform/Debug.h"

namespace ZorviFramework::singleton_detail {

std::string ClassName(const std::type_info& type) {
    const std::string full = format_detail::TypeName(type);
    // Drop the namespaces, but not inside template arguments.
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < full.size(); ++i) {
        const char c = full[i];
        if (c == '<') {
            ++depth;
        } else if (c == '>') {
            --depth;
        } else if (depth == 0 && c == ':' && i + 1 < full.size() && full[i + 1] == ':') {
            // The last separator outside angle brackets wins, so "A::B<C::D>" is cut at index 3
            // and gives "B<C::D>".
            start = i + 2;
            ++i;
        }
    }
    return full.substr(start);
}

void LogError(std::string_view text) {
    engine::Debug::LogError(text);
}

}  // namespace ZorviFramework::singleton_detail
