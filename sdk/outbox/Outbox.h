#pragma once
// What the stand-ins for outside services would have sent, one JSON object per line in
// <data>/outbox/<service>.jsonl, so that a tester and the tests can see it.

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string_view>

namespace outbox {

// <persistent data>/outbox/<service>.jsonl
std::filesystem::path DefaultPath(std::string_view service);

// Appends `line` to `file` (folders made as needed) with "timestamp" (UTC, milliseconds) and,
// while an engine runs, its "frame". Invalid UTF-8 is written replaced. False, with a log line,
// when the file cannot be written.
bool Append(const std::filesystem::path& file, nlohmann::json line);
// The same line, stamped now and written on the write queue (engine::WriteQueue) in order with
// the other queued writes; a failure is logged there. For lines sent while a frame runs.
void AppendLater(const std::filesystem::path& file, nlohmann::json line);

}  // namespace outbox
