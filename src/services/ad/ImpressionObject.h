#pragma once
// One ad impression as a mediation network describes it. Nothing in the game fills it; the
// attribution service can report one.

#include <cstdint>
#include <string>

namespace ZorviFramework::AD {

class ImpressionObject {
  public:
    std::string id;
    std::string adunit_id;
    std::string adunit_name;
    std::string adunit_format;
    std::string adgroup_id;
    std::string adgroup_name;
    std::string adgroup_type;
    std::string currency;
    std::string country;
    std::string app_version;
    int32_t adgroup_priority = 0;
    double publisher_revenue = 0;
    std::string network_name;
    std::string network_placement_id;
    std::string precision;

    // "id: …, adunit_id: …, …" — the fifteen members in order.
    std::string ToString() const;
    // The fifteen members by name.
    std::string ToJson() const;
};

}  // namespace ZorviFramework::AD
