// libFuzzer target for the backend-answer reader: any body either reads as an account answer
// (or a list answer) or is refused with an AnswerError; no other exception escapes. A uid or
// token taken holds only token characters and is no longer than a token; a refusal's reason is
// short (it never quotes the body). Anything else is a finding.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "services/backend/BackendJson.h"
#include "services/backend/ResponseData.h"
#include "services/backend/TokenResponse.h"

namespace {

using namespace ZorviFramework::Ovra;

void CheckToken(const std::string& token) {
    if (token.size() > cfg_MaxTokenBytes || !backend_json::IsTokenText(token)) {
        __builtin_trap();
    }
}

void CheckReason(const AnswerError& e) {
    if (std::string_view(e.what()).size() > 200) {
        __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    try {
        const TokenResponse r = ResponseData<TokenResponse>::Parse(body).data;
        CheckToken(r.uid);
        CheckToken(r.token);
        CheckToken(r.firebaseToken);
    } catch (const AnswerError& e) {
        CheckReason(e);
    }
    try {
        (void)ResponseData<std::vector<std::string>>::Parse(body);
    } catch (const AnswerError& e) {
        CheckReason(e);
    }
    return 0;
}
