#pragma once
// What the deep links add to the headless runner (GameHooks.cpp registers it):
//   command "deep_link [--bytes=N] URL": a deep link arrives from the cloud service. URL is the
//     rest of the line and may spell bytes as \n, \r, \t, \\ and \xNN; --bytes=N pads it
//     with "a" up to N bytes (a long link).

#include <string>
#include <vector>

namespace hooks {

bool DeepLink(const std::vector<std::string>& args, std::string& error);

}  // namespace hooks
