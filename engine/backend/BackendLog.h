#pragma once
// One place through which the backend reports problems (missing fonts, pictures, sounds) and
// the choices it made (the window's renderer).
#include <string_view>

namespace engine::backend_log {

void Info(std::string_view message);
void Warning(std::string_view message);
void Error(std::string_view message);

}  // namespace engine::backend_log
