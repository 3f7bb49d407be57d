/*
 * Turns JSON into fault rules, and keeps the table that decides which rule strikes a request.
 * ParseFault checks its input field by field and stops at the first problem, so a Fault it returns
 * has a known mode and a value in range for it. FaultTable holds the rules in the order they were
 * added, under one mutex, and hands out copies, so callers work on a rule without the lock.
 */
#include "devserver/Faults.h"

#include <array>
#include <charconv>
#include <string>
#include <utility>

namespace devserver {

namespace {

// The one mapping between mode names and modes: ParseFault reads it forwards, ModeName backwards.
// The array size and the list in ParseFault's error text have to follow a new entry.
constexpr std::array<std::pair<const char*, FaultMode>, 7> kModes{{
    {"status", FaultMode::Status},
    {"delay", FaultMode::Delay},
    {"hang", FaultMode::Hang},
    {"drop", FaultMode::Drop},
    {"truncate", FaultMode::Truncate},
    {"garbage", FaultMode::Garbage},
    {"drip", FaultMode::Drip},
}};

// ParseFault demands a value for these modes and ToJson prints it; for the others a given value is
// dropped and stays 0.
bool NeedsValue(FaultMode mode) {
    return mode == FaultMode::Status || mode == FaultMode::Delay || mode == FaultMode::Truncate ||
           mode == FaultMode::Drip;
}

}  // namespace

const char* ModeName(FaultMode mode) {
    for (const auto& [name, m] : kModes) {
        if (m == mode) {
            return name;
        }
    }
    return "?";
}

std::optional<Fault> ParseFault(const nlohmann::json& j, std::string& error) {
    if (!j.is_object()) {
        error = "a fault is a JSON object";
        return std::nullopt;
    }
    Fault fault;
    const auto prefix = j.find("prefix");
    if (prefix == j.end() || !prefix->is_string() || !prefix->get<std::string>().starts_with("/")) {
        error = "\"prefix\" must be a path starting with /";
        return std::nullopt;
    }
    fault.prefix = prefix->get<std::string>();
    if (fault.prefix.starts_with("/admin")) {
        error = "the admin API cannot be faulted";
        return std::nullopt;
    }
    const auto mode = j.find("mode");
    if (mode == j.end() || !mode->is_string()) {
        error = "\"mode\" must be one of status, delay, hang, drop, truncate, garbage, drip";
        return std::nullopt;
    }
    // With "status 503" the space is at index 6, so the number is read from "503" and text shrinks
    // to "status" for the name lookup. The number must reach the end of the text: "delay 20ms" is
    // refused.
    std::string text = mode->get<std::string>();
    std::optional<long long> value;
    if (const auto space = text.find(' '); space != std::string::npos) {
        long long v = 0;
        const char* first = text.data() + space + 1;
        const char* last = text.data() + text.size();
        const auto [end, ec] = std::from_chars(first, last, v);
        if (ec != std::errc() || end != last) {
            error = "bad number in \"mode\": " + text;
            return std::nullopt;
        }
        value = v;
        text.resize(space);
    }
    bool known = false;
    for (const auto& [name, m] : kModes) {
        if (text == name) {
            fault.mode = m;
            known = true;
        }
    }
    if (!known) {
        error = "unknown mode \"" + text + "\"";
        return std::nullopt;
    }
    // Read after the mode text, so a separate "value" wins over a number written inside "mode".
    if (const auto v = j.find("value"); v != j.end()) {
        if (!v->is_number_integer()) {
            error = "\"value\" must be an integer";
            return std::nullopt;
        }
        value = v->get<long long>();
    }
    if (NeedsValue(fault.mode)) {
        if (!value || *value < 0 ||
            (fault.mode == FaultMode::Status && (*value < 100 || *value > 599))) {
            error = std::string("mode ") + ModeName(fault.mode) + " needs a valid value";
            return std::nullopt;
        }
        if ((fault.mode == FaultMode::Delay || fault.mode == FaultMode::Drip) &&
            *value > kMaxFaultDelayMs) {
            error = std::string("mode ") + ModeName(fault.mode) + " waits at most " +
                    std::to_string(kMaxFaultDelayMs) + " ms";
            return std::nullopt;
        }
        fault.value = *value;
    }
    if (const auto count = j.find("count"); count != j.end()) {
        if (!count->is_number_integer() || count->get<long long>() < 0 ||
            count->get<long long>() > 1'000'000) {
            error = "\"count\" must be an integer from 0";
            return std::nullopt;
        }
        const int k = count->get<int>();
        // Take counts down positive numbers only, so a count of 0 is stored as -1, the endless
        // form.
        fault.remaining = k == 0 ? -1 : k;
    }
    return fault;
}

nlohmann::json ToJson(const Fault& fault) {
    nlohmann::json j{{"prefix", fault.prefix}, {"mode", ModeName(fault.mode)}};
    if (NeedsValue(fault.mode)) {
        j["value"] = fault.value;
    }
    j["remaining"] = fault.remaining;
    return j;
}

void FaultTable::Add(Fault fault) {
    std::lock_guard lock(mutex_);
    rules_.push_back(std::move(fault));
}

void FaultTable::Clear(const std::string& prefix) {
    std::lock_guard lock(mutex_);
    std::erase_if(rules_, [&](const Fault& f) { return prefix.empty() || f.prefix == prefix; });
    // Goes up even if no rule matched. A rule that Take uses up leaves it alone, so running out of
    // hits does not signal a change to whoever watches Generation().
    ++generation_;
}

std::optional<Fault> FaultTable::Take(const std::string& path) {
    std::lock_guard lock(mutex_);
    // Walks from the newest rule back, so a later rule overrides an older one whose prefix also
    // matches.
    for (auto it = rules_.rbegin(); it != rules_.rend(); ++it) {
        if (!path.starts_with(it->prefix)) {
            continue;
        }
        // Copied before the countdown, as the rule may be erased next; the copy's remaining
        // therefore still includes this request.
        Fault hit = *it;
        if (it->remaining > 0 && --it->remaining == 0) {
            // A reverse iterator's base() points one element past the one it refers to, hence the
            // step by next() to erase this very rule. The erase invalidates the iterator, which is
            // why the loop must not go on.
            rules_.erase(std::next(it).base());
        }
        return hit;
    }
    return std::nullopt;
}

std::vector<Fault> FaultTable::List() const {
    std::lock_guard lock(mutex_);
    return rules_;
}

unsigned FaultTable::Generation() const {
    std::lock_guard lock(mutex_);
    return generation_;
}

}  // namespace devserver
