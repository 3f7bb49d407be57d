// The shared JSON reading: documents nesting deeper than the limit are refused before a tree is
// built, whatever their size; brackets inside strings and wide documents are not nesting.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/JsonText.h"

using engine::kJsonMaxDepth;
using engine::ParseJson;

namespace {

// `depth` arrays or objects, one inside the other, around a 1.
std::string Nested(std::size_t depth, bool objects) {
    std::string text;
    for (std::size_t i = 0; i < depth; ++i) {
        text += objects ? R"({"a":)" : "[";
    }
    text += "1";
    text.append(depth, objects ? '}' : ']');
    return text;
}

TEST(JsonText, NestingBeyondTheLimitIsNotValid) {
    struct Case {
        std::string what;
        std::string text;
        bool valid;
    };
    std::string wide = "[";
    for (int i = 0; i < 100000; ++i) {
        wide += i == 0 ? "[1]" : ",[1]";
    }
    wide += "]";
    std::string bracketsInText = R"({"a": ")" + std::string(5000, '[') + R"(\"{{{{"})";
    const Case cases[] = {
        {"arrays at the limit", Nested(kJsonMaxDepth, false), true},
        {"objects at the limit", Nested(kJsonMaxDepth, true), true},
        {"arrays one past the limit", Nested(kJsonMaxDepth + 1, false), false},
        {"objects one past the limit", Nested(kJsonMaxDepth + 1, true), false},
        {"objects 100,000 deep", Nested(100000, true), false},
        {"arrays 100,000 deep, never closed", std::string(100000, '['), false},
        {"brackets inside a string, after an escaped quote", bracketsInText, true},
        {"100,000 arrays side by side", wide, true},
        {"deep after a wide part", "[" + wide + "," + Nested(kJsonMaxDepth, false) + "]", false},
        {"not JSON at all", "{oops", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(!ParseJson(c.text).is_discarded(), c.valid);
        EXPECT_EQ(!ParseJson<nlohmann::ordered_json>(c.text).is_discarded(), c.valid);
    }
}

TEST(JsonText, AValidDocumentReadsInFull) {
    const nlohmann::json doc = ParseJson(R"({"tubes": [[1, 2], []], "name": "[{"})");
    ASSERT_TRUE(doc.is_object());
    EXPECT_EQ(doc["tubes"][0][1], 2);
    EXPECT_EQ(doc["name"], "[{");
}

}  // namespace
