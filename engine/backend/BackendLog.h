#pragma once
// One place through which the backend reports problems (missing fonts, pictures, sounds).
#include <string_view>

namespace engine::backend_log {

void Warning(std::string_view message);
void Error(std::string_view message);

}  // namespace engine::backend_log
