/*
 * Turns one ad impression into text in two ways: a flat line of labelled values and a JSON object.
 * Both only read the members, and an unset one still appears with its empty or zero value.
 */
#include "services/ad/ImpressionObject.h"

#include <nlohmann/json.hpp>
#include <sstream>

namespace ZorviFramework::AD {

std::string ImpressionObject::ToString() const {
    // The stream keeps its default format, so publisher_revenue has six significant digits:
    // 0.0012345678 prints as 0.00123457.
    std::ostringstream out;
    out << "id: " << id << ", adunit_id: " << adunit_id << ", adunit_name: " << adunit_name
        << ", adunit_format: " << adunit_format << ", adgroup_id: " << adgroup_id
        << ", adgroup_name: " << adgroup_name << ", adgroup_type: " << adgroup_type
        << ", currency: " << currency << ", country: " << country
        << ", app_version: " << app_version << ", adgroup_priority: " << adgroup_priority
        << ", publisher_revenue: " << publisher_revenue << ", network_name: " << network_name
        << ", network_placement_id: " << network_placement_id << ", precision: " << precision;
    return out.str();
}

std::string ImpressionObject::ToJson() const {
    // A list made up only of string-keyed pairs becomes a JSON object. nlohmann::json sorts its
    // keys, so the text starts with adgroup_id, not id. dump() throws when a string is not valid
    // UTF-8.
    return nlohmann::json{{"id", id},
                          {"adunit_id", adunit_id},
                          {"adunit_name", adunit_name},
                          {"adunit_format", adunit_format},
                          {"adgroup_id", adgroup_id},
                          {"adgroup_name", adgroup_name},
                          {"adgroup_type", adgroup_type},
                          {"currency", currency},
                          {"country", country},
                          {"app_version", app_version},
                          {"adgroup_priority", adgroup_priority},
                          {"publisher_revenue", publisher_revenue},
                          {"network_name", network_name},
                          {"network_placement_id", network_placement_id},
                          {"precision", precision}}
        .dump();
}

}  // namespace ZorviFramework::AD
