#include "services/backend/FBCPMRequest.h"

#include <algorithm>

#include "diagnostics/GameLogExtension.h"
#include "engine/core/CaseInsensitive.h"
#include "services/backend/BackendJson.h"
#include "services/backend/FBCPMInfo.h"
#include "services/backend/OvraConfig.h"
#include "services/native/PlatformUtil.h"

namespace ZorviFramework::Ovra {

namespace {

using engine::Lower;

// Query values are the country code and platform name: letters only reach the address.
std::string QueryValue(const std::string& text) {
    // Digits pass too; other characters are dropped, not escaped, so "zh-CN" becomes "zhCN".
    std::string out;
    for (char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            out.push_back(c);
    }
    return out;
}

}  // namespace

std::string FBCPMRequest::RequestURL() const {
    return OvraConfig::OVRA_URL() + cfg_Path +
           "?country=" + QueryValue(OvraConfig::GetCountryCode()) +
           "&platform=" + QueryValue(Lower(PlatformUtil::GetPlatformName())) +
           "&format=inter,reward";
}

std::unique_ptr<engine::WebRequest> FBCPMRequest::CreateRequest() {
    if (OvraConfig::GetCountryCode().empty()) {
        GameLogExtension::LogError(*this, "平台国家码获取异常，无法请求FB CPM值");
        return nullptr;
    }
    if (FBInterCPM && FBRewardCPM) {
        return nullptr;
    }
    return GetJson(RequestURL(), Headers::Basic);
}

bool FBCPMRequest::RequestSuccessCallBack(const std::string& response) {
    try {
        const FBCPMInfo info = FBCPMInfo::Parse(response);
        const auto& list = info.data.list;
        if (list.size() != 2) {
            // Accepted but not kept: the cache stays as it was, so the next CreateRequest can ask
            // again.
            return true;
        }
        // Returns the first entry with exactly this name; two "inter" entries would leave the
        // reward figure empty, and CreateRequest would keep asking.
        const auto first = [&](const char* format) -> std::optional<FBCPM> {
            for (const FBCPM& entry : list) {
                if (entry.format == format)
                    return entry;
            }
            return std::nullopt;
        };
        FBInterCPM = first("inter");
        FBRewardCPM = first("reward");
    } catch (const AnswerError& e) {
        LogBadAnswer(e.what());
        return false;
    }
    return true;
}

}  // namespace ZorviFramework::Ovra
