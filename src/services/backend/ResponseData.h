/*
 * Unwraps the "data" member of an answer body into a typed value for the request classes. The form
 * is chosen at compile time: a list of texts is read here, while another T must offer a static
 * FromJson. Errors leave as AnswerError.
 */
#pragma once
// The envelope of every backend answer: {"data": T}.

#include <string>
#include <string_view>
#include <vector>

#include "services/backend/BackendJson.h"

namespace ZorviFramework::Ovra {

template <class T>
struct ResponseData {
    T data{};

    // Throws AnswerError when the body is not such an answer.
    static ResponseData Parse(std::string_view body) {
        const nlohmann::json root = backend_json::ParseObject(body);
        ResponseData r;
        if constexpr (std::is_same_v<T, std::vector<std::string>>) {
            const auto it = root.find("data");
            // A missing or null "data" counts as an empty list, but another non-array value is
            // refused.
            if (it != root.end() && !it->is_null()) {
                if (!it->is_array())
                    throw AnswerError("member \"data\" is not an array");
                for (const auto& item : *it) {
                    // One wrong item refuses the whole list: ["a", 3] throws at 3, and the "a"
                    // already added is dropped with `r`.
                    if (!item.is_string())
                        throw AnswerError("member \"data\" holds something other than text");
                    r.data.push_back(item.template get<std::string>());
                }
            }
        } else {
            r.data = T::FromJson(backend_json::Object(root, "data"));
        }
        return r;
    }
};

}  // namespace ZorviFramework::Ovra
