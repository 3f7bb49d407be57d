// Reading the backend's answers: whole or not at all, missing members empty, wrong kinds,
// oversized bodies and tokens refused without quoting them; the body records' member order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/backend/DeviceReceiveOpenPushData.h"
#include "services/backend/FBCPMInfo.h"
#include "services/backend/ResponseData.h"
#include "services/backend/TokenResponse.h"

namespace {

using namespace ZorviFramework::Ovra;

TEST(AnswerRecords, TokenAnswerMembersAndMissingOnes) {
    const auto full = ResponseData<TokenResponse>::Parse(
        R"({"data":{"uid":"u1","token":"t","newUser":true,"uidInt":9007199254740993,)"
        R"("firebaseToken":"f","createdAtTimestamp":1700000000000,"extra":[1]}})");
    EXPECT_EQ(full.data.uid, "u1");
    EXPECT_EQ(full.data.token, "t");
    EXPECT_TRUE(full.data.newUser);
    // The value is 2^53 + 1. Read through a double it would become 9007199254740992, so this fails
    // if the parser ever goes by way of floating point.
    EXPECT_EQ(full.data.uidInt, 9007199254740993LL);  // beyond a double's exact range
    EXPECT_EQ(full.data.firebaseToken, "f");
    EXPECT_EQ(full.data.createdAtTimestamp, 1700000000000LL);

    // A null member counts as a missing one and leaves the empty value, here an empty token; it is
    // not treated as a wrong kind.
    const auto sparse = ResponseData<TokenResponse>::Parse(R"({"data":{"uid":"u2","token":null}})");
    EXPECT_EQ(sparse.data.uid, "u2");
    EXPECT_EQ(sparse.data.token, "");
    EXPECT_FALSE(sparse.data.newUser);
    EXPECT_EQ(sparse.data.uidInt, 0);
    // Even the data member itself may be missing, which gives a default record and no error.
    EXPECT_EQ(ResponseData<TokenResponse>::Parse("{}").data.uid, "");
}

TEST(AnswerRecords, BadAnswersAreRefusedWithoutQuotingThem) {
    // Planted in many of the bodies below, so that an error message quoting its input is noticed.
    const std::string secret = "SECRET-TOKEN-VALUE";
    struct Case {
        const char* name;
        std::string body;
        const char* reason;
    };
    const Case cases[] = {
        {"html", "<html><body>" + secret + "</body></html>", "not JSON"},
        {"array", "[\"" + secret + "\"]", "not a JSON object"},
        {"uid a number", R"({"data":{"uid":7,"token":")" + secret + "\"}}", "\"uid\""},
        {"newUser a text", R"({"data":{"newUser":"yes","token":")" + secret + "\"}}",
         "\"newUser\""},
        {"uidInt a fraction", R"({"data":{"uidInt":1.5}})", "\"uidInt\""},
        {"data a text", R"({"data":")" + secret + "\"}", "\"data\""},
        {"token of 5000 bytes", R"({"data":{"token":")" + std::string(5000, 'x') + "\"}}",
         "longer than a token"},
        {"uid with CR LF", R"({"data":{"uid":"u1\r\nBcc: x","token":")" + secret + "\"}}",
         "\"uid\" holds a character no uid or token holds"},
        {"token with a NUL", R"({"data":{"uid":"u1","token":"a\u0000)" + secret + "\"}}",
         "\"token\" holds a character"},
        {"firebase token with a tab", R"({"data":{"firebaseToken":"a\t)" + secret + "\"}}",
         "\"firebaseToken\" holds a character"},
        {"uid outside ASCII", R"({"data":{"uid":"\u00fc)" + secret + "\"}}",
         "\"uid\" holds a character"},
        {"one megabyte", R"({"data":{"token":")" + std::string(1 << 20, 'x') + "\"}}", "too large"},
        {"nested 20,000 deep",
         R"({"data":)" + std::string(20000, '[') + std::string(20000, ']') + "}", "not JSON"},
    };
    for (const Case& c : cases) {
        try {
            (void)ResponseData<TokenResponse>::Parse(c.body);
            // Reached only when Parse returned normally. The failure is not fatal, so the
            // remaining cases still run.
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const AnswerError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find(c.reason), std::string::npos) << c.name << ": " << what;
            EXPECT_EQ(what.find(secret), std::string::npos) << c.name;
            // Bounds the message as well, since the long runs of x and brackets would not be
            // caught by the search for the secret.
            EXPECT_LT(what.size(), 200u) << c.name;
        }
    }
}

TEST(AnswerRecords, BindingsAndCpmLists) {
    EXPECT_EQ(ResponseData<std::vector<std::string>>::Parse(R"({"data":["google","apple"]})").data,
              (std::vector<std::string>{"google", "apple"}));
    // One element of the wrong kind refuses the whole list; the valid "a" is not kept.
    EXPECT_THROW((void)ResponseData<std::vector<std::string>>::Parse(R"({"data":["a",1]})"),
                 AnswerError);
    const FBCPMInfo info = FBCPMInfo::Parse(
        R"({"data":{"list":[{"format":"inter","cpm":4,"country":"DE"},{"format":"reward"}]}})");
    ASSERT_EQ(info.data.list.size(), 2u);
    // The JSON integer 4 is accepted for a double member, whereas a text such as "high" is
    // refused.
    EXPECT_DOUBLE_EQ(info.data.list[0].cpm, 4.0);
    EXPECT_EQ(info.data.list[1].country, "");
    EXPECT_THROW((void)FBCPMInfo::Parse(R"({"data":{"list":[{"cpm":"high"}]}})"), AnswerError);
}

TEST(BodyRecords, PushEventCarriesEveryMemberInOrder) {
    DeviceReceiveOpenPushData data;
    data.eventType = "DeviceOpen";
    data.appEventTime = "2026-12-25T03:00:00Z";
    data.deviceData.deviceId = "d";
    data.serverParams = R"({"taskName":"Daily-Job"})";
    // Comparing the dumped text fixes the member order and shows that unset members are written as
    // empty strings, not left out. serverParams is a string that itself holds JSON, hence its
    // escaped quotes.
    EXPECT_EQ(data.ToJson().dump(),
              R"({"eventType":"DeviceOpen","appEventTime":"2026-12-25T03:00:00Z",)"
              R"("deviceData":{"deviceId":"d","uid":"","androidId":"","appCountry":"",)"
              R"("deviceCountry":"","language":"","locale":"","deviceToken":"","deviceType":"",)"
              R"("pushType":"","appIdentifier":"","appVersion":"","brand":"","model":"",)"
              R"("timezone":"","pushNotificationEnable":true},)"
              R"("serverParams":"{\"taskName\":\"Daily-Job\"}"})");
}

}  // namespace
