// What every libcurl transfer of the game shares, whether it runs on the engine's multi handle
// (WebRequest) or blocking on a worker thread (the game's HTTP tool):
//
// - the address rule (engine/platform/WebAddress.h) is checked before a transfer starts;
// - libcurl follows no redirect itself: after each answer NextHop decides. A redirect stays
//   within the origin of the first address (scheme, host and port), at most cfg_MaxRedirects
//   of them; one to another origin is never connected to, so the request's headers and body
//   (tokens, secrets) cannot reach another party;
// - a body cap is enforced while receiving: libcurl refuses an announced length well over it,
//   and the write callback ends the transfer as soon as the bytes received pass it.
//
// Each refusal writes one warning line (addresses without their query) and gives the text the
// request fails with.
#pragma once

#include <curl/curl.h>

#include <cstddef>
#include <string>

#include "engine/platform/WebAddress.h"

namespace engine::curl_transfer {

inline constexpr int cfg_MaxRedirects = 5;
// Response header bytes taken for one answer; more ends the transfer.
inline constexpr std::size_t cfg_MaxHeaderBytes = 64 * 1024;

// The options every transfer shares: http and https only, no redirect followed by libcurl,
// certificates and host names verified, and an announced length well over `maxBody` (> 0)
// refused.
void ApplyCommonOptions(CURL* c, std::size_t maxBody);

// Empty when `url` passes the address rule; else the refusal's text (and its log line).
std::string RefuseAddress(const std::string& url);

struct Hop {
    enum class Kind { Final, Follow, Refused };
    Kind kind = Kind::Final;
    std::string url;     // Follow: the next address
    bool toGet = false;  // Follow: the method becomes GET (303; 301 and 302 after a POST)
    std::string error;   // Refused: the failure's text
};

// After a transfer of `current` ended without a libcurl error: the answer is the final one, a
// redirect to follow (counted in `hops`), or a refused redirect (another origin, one too many,
// or an address libcurl gave that the rule refuses). `first` is the request's first address,
// whose origin every hop must keep.
Hop NextHop(CURL* c, const std::string& first, const std::string& current, bool isPost, int& hops);

}  // namespace engine::curl_transfer
