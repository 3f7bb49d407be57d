#pragma once
// Fault injection: rules that make the requests below a path prefix fail in a chosen way,
// for the next K of them or until cleared. The admin role edits the table; every other
// request asks it first.

#include <nlohmann/json.hpp>

#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace devserver {

enum class FaultMode {
    Status,    // answer with status `value` and a small error body
    Delay,     // wait `value` milliseconds, then answer normally
    Hang,      // never answer (until the rule is cleared or the server stops), then close
    Drop,      // close the connection without an answer
    Truncate,  // send the real answer's headers and only its first `value` body bytes
    Garbage,   // a 200 whose body is bytes that are no document at all (labelled with the
               // encoding the client accepts, if any: they do not decode either)
    Drip,      // the real answer, its body a few bytes every `value` milliseconds
};

// The longest pause a delay or a drip may make: a minute is longer than any client waits.
inline constexpr long long kMaxFaultDelayMs = 60'000;

struct Fault {
    std::string prefix;  // a request path starting with this matches
    FaultMode mode = FaultMode::Status;
    long long value = 0;  // status, milliseconds or bytes, by mode
    int remaining = -1;   // requests still to hit; -1 until cleared
};

// Reads a rule from its admin form:
//   {"prefix": "/cdn-main/", "mode": "status", "value": 503, "count": 3}
// "mode" may also carry the value ("status 503", "delay 200", "truncate 10"); "count" missing
// or 0 means until cleared; a delay or drip pause above kMaxFaultDelayMs is refused. Returns the
// reason when the rule is not usable.
std::optional<Fault> ParseFault(const nlohmann::json& j, std::string& error);
nlohmann::json ToJson(const Fault& fault);
const char* ModeName(FaultMode mode);

class FaultTable {
  public:
    void Add(Fault fault);
    // Removes the rules of this prefix, or every rule when prefix is empty.
    void Clear(const std::string& prefix = {});
    // The rule that applies to a request for path (the most recently added match), counted.
    std::optional<Fault> Take(const std::string& path);
    std::vector<Fault> List() const;
    // Changes whenever rules are cleared: a hanging request watches it to let go.
    unsigned Generation() const;

  private:
    mutable std::mutex mutex_;
    std::vector<Fault> rules_;
    unsigned generation_ = 0;
};

}  // namespace devserver
