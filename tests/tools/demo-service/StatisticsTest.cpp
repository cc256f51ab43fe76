// The statistics receivers record what the client's transfers post: form
// events as they come, analytics events with their signature checked against
// the demo key and secret.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "DemoTestService.h"
#include "Digest.h"
#include "Http.h"
#include "ScratchFolder.h"

namespace zavo::demo::test {
namespace {

// The request signature computed with the client's own digest helpers.
std::string Signature(const std::string& key, const std::string& secret, const std::string& text) {
    return zavo::Sha1Hex(secret + zavo::Md5Hex(key + "Raw" + zavo::Md5Hex(text)) + secret, true);
}

std::string Multipart(const std::string& boundary, const std::string& text) {
    return "--" + boundary + "\r\nContent-Disposition: form-data; name=\"Raw\"\r\n"
           "Content-Type: text/plain; charset=UTF-8\r\n\r\n" + text + "\r\n--" + boundary + "--\r\n\r\n";
}

std::string Log() { return zavo::test::ReadFile(Service().EventLogPath()); }

bool Post(const std::string& host, const std::string& path, const std::string& headers, const std::string& body) {
    zavo::test::ScratchFolder dir;
    return TransferToFile(body.c_str(), "POST", nullptr, host.c_str(), path.c_str(), dir.File("answer").c_str(),
                          headers.c_str()) == 1;
}

TEST(Statistics, EventsCollectorLogsTheFormBody) {
    const std::string text = "name=vistor_track,tags=\"sessionId=S-1,IP=127.0.0.1,accessType=open\"";
    ASSERT_TRUE(Post(Keys().eventsHost, "/events",
                     "Content-Type:application/x-www-form-urlencoded;charset=utf-8\r\n", text));
    EXPECT_NE(Log().find("events\tok\t" + text + "\n"), std::string::npos);
}

struct AnalyticsCase {
    const char* name;
    bool rightKey;
    bool rightSignature;
    bool wellFormed;
    const char* verdict;
};

class Analytics : public ::testing::TestWithParam<AnalyticsCase> {};

TEST_P(Analytics, SignatureIsCheckedAndTheVerdictLogged) {
    const AnalyticsCase& c = GetParam();
    const ServiceSettings& k = Keys();
    std::string text = std::string("userId=00-11-22-33-44-55&event_name=home_click&enter=推荐_1_1&case=") + c.name;
    std::string key = c.rightKey ? k.analyticsAppKey : "abc_00000000";
    std::string sig = Signature(key, k.analyticsSecret, text);
    if (!c.rightSignature) sig[0] = sig[0] == 'A' ? 'B' : 'A';
    std::string body = c.wellFormed ? Multipart(key, text) : text;
    ASSERT_TRUE(Post(k.analyticsHost, "/man/api?ak=" + key + "&s=" + sig,
                     "Content-Type: multipart/form-data; boundary=" + key + "\r\n", body));
    // A body that is no multipart body has no text to log.
    std::string line = std::string("analytics\t") + c.verdict + "\t" + (c.wellFormed ? text + "\n" : "");
    EXPECT_NE(Log().find(line), std::string::npos) << Log();
}

INSTANTIATE_TEST_SUITE_P(Cases, Analytics,
                         ::testing::Values(AnalyticsCase{"valid", true, true, true, "ok"},
                                           AnalyticsCase{"badsig", true, false, true, "bad-signature"},
                                           AnalyticsCase{"otherkey", false, true, true, "bad-key"},
                                           AnalyticsCase{"notmultipart", true, true, false, "bad-body"}),
                         [](const auto& info) { return std::string(info.param.name); });

const char kFormHeader[] = "Content-Type:application/x-www-form-urlencoded;charset=utf-8\r\n";

// The collector takes form posts only: any other Content-Type, or none, or an empty body is
// logged as bad-body.
TEST(Statistics, EventsWithoutTheFormTypeOrWithoutABodyAreBadBodies) {
    struct Case {
        const char* headers;
        const char* body;
        const char* verdict;
    };
    const Case cases[] = {
        {kFormHeader, "case=form", "ok"},
        {"", "case=noheader", "bad-body"},
        {"Content-Type: text/plain\r\n", "case=plain", "bad-body"},
        {"Content-Type:application/x-www-form-urlencoded\r\n", "case=nocharset", "bad-body"},
        {"Content-Type:application/x-www-form-urlencoded;charset=gbk\r\n", "case=gbk", "bad-body"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Post(Keys().eventsHost, "/events", c.headers, c.body)) << c.body;
        EXPECT_NE(Log().find(std::string("events\t") + c.verdict + "\t" + c.body + "\n"), std::string::npos)
            << c.body << "\n" << Log();
    }
    const std::size_t before = Log().size();
    ASSERT_TRUE(Post(Keys().eventsHost, "/events", kFormHeader, ""));
    EXPECT_EQ(Log().substr(before), "events\tbad-body\t\n");
}

TEST(Statistics, LogEscapesLineBreaksSoEachEventIsOneLine) {
    ASSERT_TRUE(Post(Keys().eventsHost, "/events", kFormHeader, "a\tb\nc\\d"));
    EXPECT_NE(Log().find("events\tok\ta\\tb\\nc\\\\d\n"), std::string::npos);
}

}  // namespace
}  // namespace zavo::demo::test
