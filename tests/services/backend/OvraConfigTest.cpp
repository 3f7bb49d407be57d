// The backend's base address: only https or a loopback http address is taken.
#include <gtest/gtest.h>

#include "services/backend/OvraConfig.h"

namespace {

using ZorviFramework::Ovra::OvraConfig;

TEST(OvraConfigTest, OnlyHttpsOrLoopbackHttpIsAServiceAddress) {
    const std::pair<const char*, bool> cases[] = {
        {"https://ovra.example/", true},
        {"http://127.0.0.1:8080/ovra/", true},
        {"http://127.255.3.4/", true},
        {"http://localhost:1/", true},
        {"http://[::1]:9/ovra/", true},
        {"http://example.com/", false},
        {"http://10.0.0.1/", false},
        {"http://127.0.0.1.evil.example/", false},
        {"http://127.0.0.1@evil.example/", false},
        {"http://localhost.evil.example/", false},
        {"http://127.0.0.256/", false},
        {"http://127.0.0/", false},
        {"ftp://127.0.0.1/", false},
        {"file:///etc/passwd", false},
        {"https://", false},
        {"", false},
    };
    for (const auto& [url, allowed] : cases)
        EXPECT_EQ(OvraConfig::IsAllowedServiceUrl(url), allowed) << url;
}

TEST(OvraConfigTest, ARefusedAddressKeepsTheOneInUse) {
    OvraConfig::ResetProcessForTests();
    ASSERT_TRUE(OvraConfig::SetOvraUrl("http://127.0.0.1:4000/ovra"));
    // The slash missing after /ovra is added, so the event path below joins as /ovra/push and not
    // as /ovrapush.
    EXPECT_EQ(OvraConfig::OVRA_URL(), "http://127.0.0.1:4000/ovra/");
    EXPECT_EQ(OvraConfig::OVRA_EVENT_URL(),
              "http://127.0.0.1:4000/ovra/push/api/v1/push/app/event");
    EXPECT_FALSE(OvraConfig::SetOvraUrl("http://ovra.example/"));
    EXPECT_EQ(OvraConfig::OVRA_URL(), "http://127.0.0.1:4000/ovra/");
    OvraConfig::ResetProcessForTests();
}

}  // namespace
