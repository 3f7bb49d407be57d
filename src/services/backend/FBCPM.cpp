/*
 * Reads the CPM answer from the outside in: the body, its list, then each entry. An AnswerError
 * from a deeper level passes up unchanged, so the caller gets the whole answer or none.
 */
#include "services/backend/FBCPM.h"

#include "services/backend/BackendJson.h"
#include "services/backend/FBCPMData.h"
#include "services/backend/FBCPMInfo.h"

namespace ZorviFramework::Ovra {

FBCPM FBCPM::FromJson(const nlohmann::json& obj) {
    using namespace backend_json;
    FBCPM r;
    r.format = Text(obj, "format");
    r.cpm = Double(obj, "cpm");
    r.country = Text(obj, "country");
    return r;
}

FBCPMData FBCPMData::FromJson(const nlohmann::json& obj) {
    FBCPMData r;
    const auto it = obj.find("list");
    if (it == obj.end() || it->is_null())
        return r;
    if (!it->is_array())
        throw AnswerError("member \"list\" is not an array");
    for (const auto& item : *it) {
        // One bad item refuses the whole list, including entries already read.
        if (!item.is_object())
            throw AnswerError("member \"list\" holds something other than objects");
        r.list.push_back(FBCPM::FromJson(item));
    }
    return r;
}

FBCPMInfo FBCPMInfo::Parse(std::string_view body) {
    const nlohmann::json root = backend_json::ParseObject(body);
    FBCPMInfo r;
    // A missing data member reads as an empty object, which gives an empty list and no error.
    r.data = FBCPMData::FromJson(backend_json::Object(root, "data"));
    return r;
}

}  // namespace ZorviFramework::Ovra
