#include "engine/platform/CurlTransfer.h"

#include <optional>

#include "engine/platform/Debug.h"

namespace engine::curl_transfer {
namespace {

std::string Refusal(std::string text) {
    Debug::LogWarning("Web request refused: " + text);
    return text;
}

bool IsRedirectStatus(long status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

}  // namespace

void ApplyCommonOptions(CURL* c, std::size_t maxBody) {
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 0L);
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    // An announced length far over the cap is refused before any body arrives. The length is
    // that of the bytes on the wire, which compression may make a little longer than the
    // body (gzip's header on a tiny one): the write callback holds the exact cap.
    if (maxBody > 0) {
        const std::size_t wire = maxBody + maxBody / 8 + 1024;
        curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(wire));
    }
}

std::string RefuseAddress(const std::string& url) {
    if (IsAllowedWebAddress(url))
        return {};
    return Refusal("the address " + WebAddressForLog(url) +
                   " is not https, nor http on a loopback host, or has a user part");
}

Hop NextHop(CURL* c, const std::string& first, const std::string& current, bool isPost, int& hops) {
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    char* location = nullptr;
    curl_easy_getinfo(c, CURLINFO_REDIRECT_URL, &location);
    Hop hop;
    if (!IsRedirectStatus(status) || location == nullptr || *location == '\0')
        return hop;  // the answer itself (a 3xx without a usable Location included)
    const std::string next = location;
    const std::optional<WebOrigin> from = ParseWebOrigin(first);
    const std::optional<WebOrigin> to = ParseWebOrigin(next);
    hop.kind = Hop::Kind::Refused;
    if (!from || !to || !(*from == *to)) {
        hop.error = Refusal("a redirect from " + WebAddressForLog(current) +
                            " to another origin: " + WebAddressForLog(next));
        return hop;
    }
    if (hops >= cfg_MaxRedirects) {
        hop.error =
            Refusal("more than " + std::to_string(cfg_MaxRedirects) + " redirects, the last from " +
                    WebAddressForLog(current) + " to " + WebAddressForLog(next));
        return hop;
    }
    ++hops;
    hop.kind = Hop::Kind::Follow;
    hop.url = next;
    hop.toGet = status == 303 || (isPost && (status == 301 || status == 302));
    return hop;
}

}  // namespace engine::curl_transfer
