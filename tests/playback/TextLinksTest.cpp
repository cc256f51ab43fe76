// The control bar's text links: the document read from the cache, fetched
// from the advertising host when missing, on a worker that tells the bar.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "RawHttpServer.h"
#include "ScratchFolder.h"
#include "TextLinks.h"

namespace zavo {
namespace {

using test::RawHttpServer;
using test::RawReply;
using test::RawRequest;

std::vector<std::u16string> W(std::initializer_list<const char16_t*> texts) {
    std::vector<std::u16string> out;
    for (const char16_t* t : texts) out.emplace_back(t);
    return out;
}

TEST(ParseTextLinks, DocumentTable) {
    struct {
        const char* what;
        const char* document;
        bool loads;
        std::vector<std::u16string> texts, urls;
    } const cases[] = {
        {"empty", "", false, {}, {}},
        {"error page", "<html><body>404 Not Found</body></html>", false, {}, {}},
        {"root named Root", "<Root><g><i><txt>a</txt></i></g></Root>", false, {}, {}},
        {"root without children", "<root/>", false, {}, {}},
        {"first child without children",
         "<root><g/><h><i><txt>a</txt></i></h></root>",
         false,
         {},
         {}},
        {"truncated", "<root><g><i><txt>a</txt><url>http://x/</url></i><i><txt>b", false, {}, {}},
        {"two in order",
         "<root><g><i><txt>看电影</txt><url>http://a/1</url></i>"
         "<i><txt>B</txt><url>http://a/2</url></i></g></root>",
         true, W({u"看电影", u"B"}), W({u"http://a/1", u"http://a/2"})},
        {"empty txt skipped, missing url empty",
         "<root><g><i><txt></txt><url>http://skip/</url></i><i><txt>x</txt></i></g></root>", true,
         W({u"x"}), W({u""})},
        {"only the first group",
         "<root><g><i><txt>1</txt></i></g><g><i><txt>2</txt></i></g></root>", true, W({u"1"}),
         W({u""})},
        {"bad UTF-8 replaced",
         "<root><g><i><txt>a\xff"
         "b</txt><url>u</url></i></g></root>",
         true, W({u"a\uFFFDb"}), W({u"u"})},
    };
    for (const auto& c : cases) {
        TextLinkLists lists;
        EXPECT_EQ(ParseTextLinks(c.document, std::char_traits<char>::length(c.document), &lists),
                  c.loads)
            << c.what;
        if (c.loads) {
            EXPECT_EQ(lists.texts, c.texts) << c.what;
            EXPECT_EQ(lists.urls, c.urls) << c.what;
        }
    }
}

TEST(TextLinks, UrlAndCachePath) {
    EXPECT_EQ(TextLinksUrl("ads.example:81", "123456", "0123456789abcdef0123"),
              "http://ads.example:81/afp/door/;ap=123456;ct=xml;pu=0123456789abcdef0123;/");
    const std::string path = TextLinksPath("2026122112_");
    EXPECT_NE(path.find("/2026122112_HyperTextCategory"), std::string::npos) << path;
    EXPECT_EQ(path.find("//2026"), std::string::npos) << path;
}

// Records the worker's notice.
class Notices : public WindowNotifier {
public:
    bool IsWindow(WindowHandle) const override { return true; }
    bool PostMessage(WindowHandle window, unsigned message, WParam, LParam) override {
        std::lock_guard<std::mutex> lock(mutex);
        posted.emplace_back(window, message);
        return true;
    }
    std::mutex mutex;
    std::vector<std::pair<WindowHandle, unsigned>> posted;
};

RawReply Xml(const std::string& body, int status = 200) {
    RawReply r;
    r.status = status;
    r.contentType = "text/xml";
    r.body = body;
    return r;
}

TEST(TextLinks, WorkerLoadsElseFetchesThenTellsTheBar) {
    const std::string good = "<root><g><i><txt>T</txt><url>http://u/</url></i></g></root>";
    struct {
        const char* what;
        const char* cached;
        RawReply reply;
        bool expectRequest;
        std::size_t entries;
    } const cases[] = {
        {"cached copy", "<root><g><i><txt>C</txt></i></g></root>", Xml(good), false, 1},
        {"fetched", nullptr, Xml(good), true, 1},
        {"unusable copy, fetched", "<html/>", Xml(good), true, 1},
        {"404 page", nullptr, Xml("<html>gone</html>", 404), true, 0},
        {"answer cut", nullptr,
         [&] {
             RawReply r = Xml(good);
             r.behaviour = test::Behaviour::CloseAtFraction;
             r.fraction = 0.5;
             return r;
         }(),
         true, 0},
    };
    for (const auto& c : cases) {
        RawHttpServer server([&c](const RawRequest&) { return c.reply; });
        ASSERT_TRUE(server.IsListening());
        test::ScratchFolder dir;
        const std::string file = dir.File("2026122112_HyperTextCategory");
        if (c.cached) {
            ASSERT_TRUE(test::WriteFile(file, c.cached));
        }
        Notices notices;
        TextLinks links;
        const std::string url = TextLinksUrl(server.Host(), "000001", "ffffffffffffffffffff");
        links.Start(file, url, &notices, 42, 0x465);
        links.Start(file, url, &notices, 42, 0x465);  // once only
        links.Join();
        ASSERT_EQ(notices.posted.size(), 1u) << c.what;
        EXPECT_EQ(notices.posted[0], (std::pair<WindowHandle, unsigned>(42, 0x465)));
        ASSERT_EQ(server.RequestCount(), c.expectRequest ? 1u : 0u) << c.what;
        if (c.expectRequest) {
            EXPECT_EQ(server.Requests()[0].target,
                      "/afp/door/;ap=000001;ct=xml;pu=ffffffffffffffffffff;/");
        }
        EXPECT_EQ(links.Lists().texts.size(), c.entries) << c.what;
        EXPECT_EQ(links.Lists().urls.size(), c.entries) << c.what;
    }
}

TEST(TextLinks, DestructionDuringAStalledFetchReturnsPromptlyAndTellsNoOne) {
    RawHttpServer server([](const RawRequest&) {
        RawReply r;
        r.behaviour = test::Behaviour::NeverAnswer;
        return r;
    });
    ASSERT_TRUE(server.IsListening());
    test::ScratchFolder dir;
    Notices notices;
    const auto started = std::chrono::steady_clock::now();
    {
        TextLinks links;
        links.Start(dir.File("t"), TextLinksUrl(server.Host(), "1", "2"), &notices, 1, 2);
        ASSERT_TRUE(server.WaitForRequests(1, std::chrono::seconds(10)));
    }
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    EXPECT_TRUE(notices.posted.empty());
}

}  // namespace
}  // namespace zavo
