// Deep links from the cloud service to the share service: what waits for the subscription,
// and how a link from outside is written to the log.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sdk/cloud/DynamicLinks.h"
#include "services/share/Share.h"

namespace {

TEST(DeepLinkTest, ALinkIsLoggedAsReceivedSaveControlCharactersAndLength) {
    struct Case {
        std::string url;
        std::string logged;
    };
    const std::string longLink = "https://l.example/?" + std::string(102400 - 19, 'a');
    const Case cases[] = {
        {"https://tintora.page.link/asa?x=1&y=%20", "https://tintora.page.link/asa?x=1&y=%20"},
        {"https://a.example/\r\nFAKE", "https://a.example/\\x0D\\x0AFAKE"},
        {std::string("a\0b\x7F\x1B", 5), "a\\x00b\\x7F\\x1B"},
        {"https://a.example/\xE6\xB0\xB4", "https://a.example/\xE6\xB0\xB4"},  // UTF-8 stays
        {longLink, longLink.substr(0, Share::cfg_MaxLoggedLinkBytes) + "... (102400 bytes)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Share::PrintableLink(c.url), c.logged);
    }
}

TEST(DeepLinkTest, LinksBeforeTheSubscriptionWaitForItAndTheOldestGoFirst) {
    auto& links = cloud::DynamicLinks::Instance();
    links.Reset();
    for (int i = 0; i < static_cast<int>(cloud::DynamicLinks::cfg_MaxPending) + 2; ++i)
        links.Receive("link" + std::to_string(i));
    EXPECT_EQ(links.pending(), cloud::DynamicLinks::cfg_MaxPending);
    std::vector<std::string> got;
    links.Subscribe([&](const std::string& url) { got.push_back(url); });
    ASSERT_EQ(got.size(), cloud::DynamicLinks::cfg_MaxPending);
    EXPECT_EQ(got.front(), "link2");  // the two oldest made room
    links.Receive("later");
    EXPECT_EQ(got.back(), "later");
    links.Reset();
}

}  // namespace
