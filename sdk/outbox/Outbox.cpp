/*
 * Turns a JSON object into one stamped, redacted line and appends it to a file. Append and
 * AppendLater share Stamped and WriteLine and differ in when the file is touched: Append writes
 * before it returns and reports the result, while AppendLater stamps in the caller and queues just
 * the writing.
 */
#include "sdk/outbox/Outbox.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>

#include "engine/core/Engine.h"
#include "engine/platform/Application.h"
#include "engine/platform/Debug.h"
#include "engine/platform/Redact.h"
#include "engine/platform/WriteQueue.h"

namespace outbox {

namespace {

std::string UtcTimestamp() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm tm{};
    gmtime_r(&t, &tm);
    // std::tm stops at whole seconds, so the milliseconds come from the epoch count: 1700000000042
    // % 1000 gives 42, printed as "042".
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
        1000;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900,
                  tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
                  static_cast<int>(ms));
    return buf;
}

}  // namespace

std::filesystem::path DefaultPath(std::string_view service) {
    return std::filesystem::path(engine::Application::persistentDataPath()) / "outbox" /
           (std::string(service) + ".jsonl");
}

namespace {

// The line as it is written: stamped now, secrets redacted.
std::string Stamped(nlohmann::json line) {
    line["timestamp"] = UtcTimestamp();
    if (const engine::Engine* engine = engine::Engine::Current()) {
        line["frame"] = engine->clock().frameCount;
    }
    // Indent -1 keeps the object on one line, as the file format needs. Redaction works on the
    // finished text, so nested values are covered too.
    return engine::RedactTokens(
        line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

bool WriteLine(const std::filesystem::path& file, const std::string& text) {
    std::error_code error;
    // The error is not checked here: without the folder the open below fails and is reported
    // there.
    std::filesystem::create_directories(file.parent_path(), error);
    std::ofstream out(file, std::ios::app | std::ios::binary);
    if (out)
        out << text << '\n';
    if (!out) {
        engine::Debug::LogWarning("[Outbox] cannot write " + file.string());
        return false;
    }
    return true;
}

}  // namespace

bool Append(const std::filesystem::path& file, nlohmann::json line) {
    return WriteLine(file, Stamped(std::move(line)));
}

void AppendLater(const std::filesystem::path& file, nlohmann::json line) {
    // The lambda owns copies of the path and the text, since it may run after the caller's
    // arguments are gone.
    engine::WriteQueue::Post([file, text = Stamped(std::move(line))] { WriteLine(file, text); });
}

}  // namespace outbox
