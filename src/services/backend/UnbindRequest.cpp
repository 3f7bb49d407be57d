/*
 * Builds the request that removes one provider's binding from the signed-in account.
 */
#include "services/backend/UnbindRequest.h"

#include "services/backend/OvraConfig.h"

namespace ZorviFramework::Ovra {

UnbindRequest::UnbindRequest(ProviderType providerType) : providerType_(providerType) {}

std::string UnbindRequest::RequestURL() const {
    return OvraConfig::OVRA_URL() + cfg_Path;
}

std::unique_ptr<engine::WebRequest> UnbindRequest::CreateRequest() {
    nlohmann::ordered_json j;
    // Sent as the name, not the number: ProviderType::apple gives "apple", not 3.
    j[OvraConfig::POST_Param_Provider] = ProviderTypeName(providerType_);
    return PostJson(&j, Headers::Account);
}

}  // namespace ZorviFramework::Ovra
