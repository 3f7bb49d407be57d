// The mails to support: the diagnostic lines and the "mailto:" address handed to the mail
// application.
#include <gtest/gtest.h>

#include "sdk/links/Links.h"
#include "services/share/MailManager.h"
#include "ui/pages/RateView.h"
#include "ui/pages/SupportMail.h"

namespace {

// The dash line counts as the first of the six. An unknown user id keeps its own line, so "" gives
// "USER_ID:" followed directly by the line feed.
TEST(SupportMail, SixLinesEachEndingInALineFeedAndAnEmptyUserIdStaysEmpty) {
    EXPECT_EQ(SupportMail::DiagnosticLines("", "1.2.3", "abc", "DE", "German"),
              "--------------------\nUSER_ID:\nVERSION:1.2.3\nDEVICEID:abc\nCOUNTRY:DE\n"
              "LANGUAGE:German\n");
    EXPECT_EQ(RateView::FeedbackSubject(3), "Tintora - RateStar:3");
}

// Each carriage return and each line feed turns into one question mark, so "\r\n" leaves two. The
// text after the break stays on the USER_ID line and the count is still six.
TEST(SupportMail, AValueWithALineBreakAddsNoLine) {
    EXPECT_EQ(SupportMail::DiagnosticLines("u1\r\nVERSION:9.9.9", "1.2.3", "a\nb", "DE", "German"),
              "--------------------\nUSER_ID:u1??VERSION:9.9.9\nVERSION:1.2.3\nDEVICEID:a?b\n"
              "COUNTRY:DE\nLANGUAGE:German\n");
}

TEST(SupportMail, MailtoJoinsRecipientsAndEscapesBlanksAsPercentTwenty) {
    struct Case {
        std::vector<std::string> to;
        std::string subject, body, url;
    };
    const Case cases[] = {
        {{"a@x.org", "b@y.org"},
         "Hi there",
         "line one\nline+two",
         "mailto:a@x.org,b@y.org?subject=Hi%20there&body=line%20one%0Aline%2Btwo"},
        {{"a@x.org"}, "", "", "mailto:a@x.org?subject=&body="},
    };
    for (const Case& c : cases) {
        const std::string url = MailManager::MailtoAddress(c.to, c.subject, c.body);
        EXPECT_EQ(url, c.url);
        // Parsing the address back must return the inputs, so a "+" travels as %2B and a line feed
        // as %0A. In the second case both empty fields are still written and read back as "".
        const auto parsed = links::ParseMailto(url);
        ASSERT_TRUE(parsed.has_value()) << url;
        EXPECT_EQ(parsed->to, c.to);
        EXPECT_EQ(parsed->subject, c.subject);
        EXPECT_EQ(parsed->body, c.body);
    }
}

}  // namespace
