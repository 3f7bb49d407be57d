// The cloud stand-in's remote-configuration documents: a flat object of texts, anything else
// refused with a reason.
#include <gtest/gtest.h>

#include <string>

#include "sdk/cloud/RemoteConfig.h"

namespace {

TEST(RemoteDocument, OnlyAFlatObjectOfValuesIsTaken) {
    struct Case {
        const char* what;
        std::string text;
        const char* error;  // nullptr: taken
    };
    // Values become texts: 5 is taken as "5" and the nested object as compact JSON without spaces.
    // The deep case must come back as an ordinary refusal; a parser that recursed once per bracket
    // could exhaust the stack first.
    const Case cases[] = {
        {"texts and other values", R"({"a": "x", "n": 5, "o": {"k": [1]}})", nullptr},
        {"not JSON", "<html>", "not a JSON object"},
        {"an array", "[1]", "not a JSON object"},
        {"a value nested 100,000 deep", R"({"a": )" + std::string(100000, '[') + "]}",
         "not a JSON object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        const auto values = cloud::ParseRemoteDocument(c.text, error);
        // A null error marks the document that must be accepted; the other rows give a part of the
        // expected reason.
        if (c.error == nullptr) {
            ASSERT_TRUE(values) << error;
            EXPECT_EQ(values->at("a"), "x");
            EXPECT_EQ(values->at("n"), "5");
            EXPECT_EQ(values->at("o"), R"({"k":[1]})");
        } else {
            EXPECT_FALSE(values);
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
    }
}

}  // namespace
