// What a web request trusts of a hostile server, over real HTTP on loopback: redirects stay
// within the first address's origin (at most five), an address outside the address rule is
// never connected to, and an answer over its cap stops while it arrives. The places it must
// never reach are bare listeners (on 127.0.0.2, or another port) that count connections.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "engine/platform/WebRequest.h"
#include "engine/platform/WebRequestManager.h"
#include "tests/support/EngineTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/LoopbackServer.h"

using namespace engine;
using enginetest::EngineTest;
using testsupport::LoopbackServer;
using testsupport::Witness;

namespace {

class WebRequestTrustTest : public EngineTest {
  protected:
    WebRequestTrustTest() {
        httplib::Server& http = server.Http();
        http.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("hello tintora", "text/plain");
        });
        http.Post("/hello", [this](const httplib::Request& req, httplib::Response& res) {
            posted = req.body;
            res.set_content("posted", "text/plain");
        });
        // /to?code=N&target=URL answers N with Location URL.
        auto to = [](const httplib::Request& req, httplib::Response& res) {
            res.status = std::stoi(req.get_param_value("code"));
            res.set_header("Location", req.get_param_value("target"));
        };
        http.Get("/to", to);
        http.Post("/to", to);
        // /chain/N redirects to /chain/N-1, /chain/0 to /hello.
        http.Get(R"(/chain/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            const int n = std::stoi(req.matches[1]);
            res.status = 302;
            res.set_header("Location", n == 0 ? "/hello" : "/chain/" + std::to_string(n - 1));
        });
        // An endless body, counting what it sent.
        http.Get("/endless", [this](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("application/octet-stream",
                                             [this](size_t, httplib::DataSink& sink) {
                                                 static const std::string block(64 * 1024, 'x');
                                                 if (sent.load() > (std::size_t{1} << 30) ||
                                                     !sink.write(block.data(), block.size()))
                                                     return false;
                                                 sent += block.size();
                                                 return true;
                                             });
        });
        // A length announced far over any cap.
        http.Get("/announced", [](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(std::size_t{1} << 30, "application/octet-stream",
                                     [](size_t, size_t, httplib::DataSink& sink) {
                                         static const std::string block(64 * 1024, 'y');
                                         return sink.write(block.data(), block.size());
                                     });
        });
        EXPECT_TRUE(server.Start());
        EXPECT_TRUE(elsewhere.Listening());
        EXPECT_TRUE(otherPort.Listening());
    }
    ~WebRequestTrustTest() override { eng.reset(); }

    std::unique_ptr<WebRequest> Run(std::unique_ptr<WebRequest> r) {
        r->SetTimeout(20);
        r->SendWebRequest();
        for (int i = 0; i < 5000 && !r->isDone(); ++i) {
            eng->Tick();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(r->isDone());
        return r;
    }
    std::string To(int code, const std::string& target) const {
        std::string escaped;
        for (char c : target) {
            if (c == '?' || c == '&' || c == '=' || c == '%' || c == '#')
                escaped += "%" + std::string(1, "0123456789ABCDEF"[(c >> 4) & 15]) +
                           std::string(1, "0123456789ABCDEF"[c & 15]);
            else
                escaped += c;
        }
        return server.Url("/to?code=" + std::to_string(code) + "&target=" + escaped);
    }

    LoopbackServer server;
    Witness elsewhere{"127.0.0.2"};
    Witness otherPort{"127.0.0.1"};
    std::string posted;
    std::atomic<std::size_t> sent{0};
};

TEST_F(WebRequestTrustTest, ARedirectToAnotherOriginFailsWithOneLineAndReachesNothing) {
    const struct {
        const char* name;
        int code;
        std::string target;
    } cases[] = {
        {"another loopback host", 307, elsewhere.Url("/stolen?token=SECRET-Q")},
        {"another port", 302, otherPort.Url("/stolen?token=SECRET-Q")},
        {"another host name", 301, "http://localhost:" + std::to_string(otherPort.Port()) + "/x"},
        {"another scheme", 308, "https://127.0.0.1:" + std::to_string(server.Port()) + "/hello"},
        {"a user part", 303, "http://u:SECRET-Q@127.0.0.1:" + std::to_string(server.Port()) + "/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        enginetest::LogCapture log;
        auto r = Run(WebRequest::Get(To(c.code, c.target)));
        EXPECT_EQ(r->result(), WebRequest::Result::ConnectionError);
        EXPECT_NE(r->error().find("to another origin"), std::string::npos) << r->error();
        EXPECT_EQ(log.Count(LogType::Warning), 1u);
        EXPECT_EQ(log.Warnings("Web request refused: a redirect from http://127.0.0.1:" +
                               std::to_string(server.Port()) + "/to to another origin"),
                  1u);
        EXPECT_EQ(log.Count("SECRET-Q"), 0u) << "the address is logged without its query";
        EXPECT_EQ(log.Count("target="), 0u);
    }
    EXPECT_EQ(elsewhere.Connections(), 0);
    EXPECT_EQ(otherPort.Connections(), 0);
}

TEST_F(WebRequestTrustTest, APostWithTokensIsNeverRedirectedElsewhere) {
    enginetest::LogCapture log;
    auto post = WebRequest::Post(To(307, elsewhere.Url("/ovra/secret")), R"({"secret":"S-1"})",
                                 "application/json");
    post->SetRequestHeader("X-ACCESS-TOKEN", "T-1");
    auto r = Run(std::move(post));
    EXPECT_EQ(r->result(), WebRequest::Result::ConnectionError);
    EXPECT_EQ(elsewhere.Connections(), 0);
    EXPECT_EQ(log.Warnings("to another origin: " + elsewhere.Url("/ovra/secret")), 1u);
}

TEST_F(WebRequestTrustTest, WithinTheOriginFiveRedirectsAreFollowedAndASixthFails) {
    auto five = Run(WebRequest::Get(server.Url("/chain/4")));
    EXPECT_EQ(five->result(), WebRequest::Result::Success) << five->error();
    EXPECT_EQ(five->text(), "hello tintora");

    enginetest::LogCapture log;
    auto six = Run(WebRequest::Get(server.Url("/chain/5")));
    EXPECT_EQ(six->result(), WebRequest::Result::ConnectionError);
    EXPECT_NE(six->error().find("more than 5 redirects"), std::string::npos) << six->error();
    EXPECT_EQ(log.Warnings("more than 5 redirects"), 1u);

    // 307 keeps the method and the body within the origin; 303 makes a GET of it.
    auto kept = Run(WebRequest::Post(To(307, server.Url("/hello")), "body-1", "text/plain"));
    EXPECT_EQ(kept->text(), "posted");
    EXPECT_EQ(posted, "body-1");
    auto got = Run(WebRequest::Post(To(303, "/hello"), "body-2", "text/plain"));
    EXPECT_EQ(got->text(), "hello tintora");
}

TEST_F(WebRequestTrustTest, AnAddressOutsideTheRuleIsNeverConnectedTo) {
    const std::string port = std::to_string(elsewhere.Port());
    // Each of these reaches 127.0.0.2 as libcurl reads it.
    const std::string refused[] = {
        "http://2130706434:" + port + "/",             // 127.0.0.2 as one number
        "http://0x7f000002:" + port + "/",             // ... in hexadecimal
        "http://127.0.0.1:1@127.0.0.2:" + port + "/",  // a user part
        "http://user@127.0.0.2:" + port + "/?token=SECRET-Q",
    };
    for (const std::string& url : refused) {
        SCOPED_TRACE(url);
        enginetest::LogCapture log;
        auto r = Run(WebRequest::Get(url));
        EXPECT_EQ(r->result(), WebRequest::Result::ConnectionError);
        EXPECT_NE(r->error().find("is not https, nor http on a loopback host"), std::string::npos)
            << r->error();
        EXPECT_EQ(log.Warnings("Web request refused: the address"), 1u);
        EXPECT_EQ(log.Count("SECRET-Q"), 0u);
    }
    EXPECT_EQ(elsewhere.Connections(), 0);
}

TEST_F(WebRequestTrustTest, AnAnswerOverItsCapStopsWhileItArrives) {
    auto endless = WebRequest::Get(server.Url("/endless"));
    endless->SetMaxBodyBytes(1 << 20);
    auto r = Run(std::move(endless));
    EXPECT_EQ(r->result(), WebRequest::Result::DataProcessingError);
    EXPECT_NE(r->error().find("larger than 1048576 bytes"), std::string::npos) << r->error();
    EXPECT_LE(r->text().size(), std::size_t{1} << 20);
    // The server stops soon after: what it sent is the cap and its socket buffers, far from
    // the gigabyte it would send.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_LT(sent.load(), std::size_t{64} << 20);

    auto announced = WebRequest::Get(server.Url("/announced"));
    announced->SetMaxBodyBytes(1 << 20);
    auto a = Run(std::move(announced));
    EXPECT_EQ(a->result(), WebRequest::Result::DataProcessingError);
    EXPECT_TRUE(a->text().empty()) << "a length announced over the cap is refused before the body";

    // No cap set: the default one still holds.
    auto uncapped = Run(WebRequest::Get(server.Url("/endless")));
    EXPECT_EQ(uncapped->result(), WebRequest::Result::DataProcessingError);
    EXPECT_LE(uncapped->text().size(), WebRequest::cfg_DefaultMaxBodyBytes);
}

}  // namespace
