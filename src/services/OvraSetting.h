#pragma once
// The backend's part of the settings asset: the application id sent with every backend
// request and the lifetime of the access token.

#include <cstdint>
#include <string>

#include "engine/resources/FieldReader.h"

namespace ZorviFramework {

class OvraSetting {
  public:
    std::string appID;
    std::int32_t tokenValidTime = 0;  // seconds

    const std::string& AppId() const { return appID; }
    std::int32_t TokenValidTime() const { return tokenValidTime; }

    void Deserialize(engine::FieldReader& reader) {
        reader.Read("appID", appID);
        reader.Read("tokenValidTime", tokenValidTime);
    }
};

}  // namespace ZorviFramework
