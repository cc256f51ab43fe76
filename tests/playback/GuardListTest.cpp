// The guard list: read from its cached document, fetched from the client API
// when missing, filled by one worker and published whole.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "GuardList.h"
#include "RawHttpServer.h"
#include "ScratchFolder.h"

namespace zavo {
namespace {

using test::RawHttpServer;
using test::RawReply;
using test::RawRequest;

struct LoadCase {
    const char* what;
    const char* document;  // nullptr: no file
    bool loads;
    std::vector<std::string> fragments;
};

TEST(LoadGuardList, DocumentTable) {
    const LoadCase cases[] = {
        {"missing", nullptr, false, {}},
        {"empty", "", false, {}},
        {"error page", "<html><body>404</body></html>", false, {}},
        {"wrong root", "<list><item><url>/vod/sec/</url></item></list>", false, {}},
        {"root without children", "<root>text</root>", false, {}},
        {"cut", "<root><item><url>/vod/sec/</url></item><item><url>/x", false, {}},
        {"one", "<root><item><url>/vod/sec/</url></item></root>", true, {"/vod/sec/"}},
        {"in order, url absent gives empty",
         "<root><a><url>b/</url></a><b><name>x</name></b><c><id>1</id><url>c/</url></c></root>",
         true,
         {"b/", "", "c/"}},
        {"empty url element", "<root><item><url></url></item></root>", true, {""}},
        {"text condensed", "<root><item><url>  /a   b/ </url></item></root>", true, {"/a b/"}},
        {"url only below a nested branch",
         "<root><item><meta><x>1</x></meta><url>lost</url></item></root>",
         true,
         {""}},
    };
    test::ScratchFolder dir;
    for (const LoadCase& c : cases) {
        const std::string file = dir.File("AntiTheftCategory");
        std::remove(file.c_str());
        if (c.document) {
            ASSERT_TRUE(test::WriteFile(file, c.document));
        }
        GuardList list;
        EXPECT_EQ(list.LoadGuardList(file), c.loads) << c.what;
        auto snapshot = list.Snapshot();
        if (!c.loads) {
            EXPECT_EQ(snapshot, nullptr) << c.what;
            continue;
        }
        ASSERT_NE(snapshot, nullptr) << c.what;
        EXPECT_EQ(*snapshot, c.fragments) << c.what;
    }
}

TEST(LoadGuardList, LongFragmentsAreCutAndHugeDocumentsRefused) {
    test::ScratchFolder dir;
    const std::string file = dir.File("g");
    ASSERT_TRUE(
        test::WriteFile(file, "<root><i><url>" + std::string(3000, 'a') + "</url></i></root>"));
    GuardList list;
    ASSERT_TRUE(list.LoadGuardList(file));
    EXPECT_EQ(list.Snapshot()->at(0), std::string(1023, 'a'));

    std::string huge = "<root>";
    while (huge.size() <= static_cast<std::size_t>(kMaxGuardDocumentBytes))
        huge += "<i><url>/vod/sec/</url></i>" + std::string(4096, ' ');
    huge += "</root>";
    ASSERT_TRUE(test::WriteFile(file, huge));
    GuardList big;
    EXPECT_FALSE(big.LoadGuardList(file));
    EXPECT_EQ(big.Snapshot(), nullptr);
}

TEST(LoadGuardList, DeepNestingIsRefusedWithoutCrashing) {
    test::ScratchFolder dir;
    const std::string file = dir.File("g");
    std::string deep;
    for (int i = 0; i < 100000; ++i) deep += "<a>";
    ASSERT_TRUE(test::WriteFile(file, "<root>" + deep + "</root>"));
    GuardList list;
    EXPECT_FALSE(list.LoadGuardList(file));
}

TEST(FetchGuardList, AsksTheClientApiForTheGuardDocument) {
    RawHttpServer server([](const RawRequest&) {
        RawReply r;
        r.contentType = "text/xml";
        r.body = "<root><item><url>/vod/sec/</url></item></root>";
        return r;
    });
    ASSERT_TRUE(server.IsListening());
    test::ScratchFolder dir;
    GuardList list;
    ASSERT_TRUE(list.FetchGuardList(dir.File("AntiTheftCategory"), server.Host()));
    ASSERT_EQ(server.RequestCount(), 1u);
    EXPECT_EQ(server.Requests()[0].method, "GET");
    EXPECT_EQ(server.Requests()[0].target, "/Client/guard");
    EXPECT_EQ(list.Snapshot(), nullptr);  // fetched, not yet loaded
    EXPECT_TRUE(list.LoadGuardList(dir.File("AntiTheftCategory")));
}

struct WorkerCase {
    const char* what;
    const char* cached;  // nullptr: no cached file
    RawReply reply;
    bool expectRequest;
    std::vector<std::string> fragments;  // empty with loaded false: no list
    bool loaded;
};

RawReply Xml(const char* body, int status = 200) {
    RawReply r;
    r.status = status;
    r.contentType = "text/xml";
    r.body = body;
    return r;
}

TEST(GuardListWorker, DestructionDuringAStalledFetchReturnsPromptly) {
    RawHttpServer server([](const RawRequest&) {
        RawReply r;
        r.behaviour = test::Behaviour::NeverAnswer;
        return r;
    });
    ASSERT_TRUE(server.IsListening());
    test::ScratchFolder dir;
    std::atomic<bool> thenRan{false};
    auto started = std::chrono::steady_clock::now();
    {
        GuardList list;
        list.Start(
            dir.File("g"), [&] { thenRan = true; }, server.Host());
        ASSERT_TRUE(server.WaitForRequests(1, std::chrono::seconds(10)));
    }
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    EXPECT_FALSE(thenRan);  // a stopped worker starts nothing more
}

TEST(GuardListWorker, ReadersSeeNoListOrTheWholeList) {
    test::ScratchFolder dir;
    std::string doc = "<root>";
    for (int i = 0; i < 2000; ++i) doc += "<i><url>/f" + std::to_string(i) + "/</url></i>";
    doc += "</root>";
    ASSERT_TRUE(test::WriteFile(dir.File("g"), doc));
    GuardList list;
    std::atomic<bool> done{false};
    std::thread reader([&] {
        while (!done) {
            auto s = list.Snapshot();
            if (s) {
                ASSERT_EQ(s->size(), 2000u);
            }
        }
    });
    list.Start(dir.File("g"), {}, "127.0.0.1:1");
    list.Join();
    done = true;
    reader.join();
    ASSERT_NE(list.Snapshot(), nullptr);
    EXPECT_EQ(list.Snapshot()->back(), "/f1999/");
}

TEST(GuardListWorker, LoadsElseFetchesAndLoadsOnceMore) {
    const WorkerCase cases[] = {
        {"cached copy, no request",
         "<root><i><url>/a/</url></i></root>",
         Xml("<root><i><url>/b/</url></i></root>"),
         false,
         {"/a/"},
         true},
        {"no copy: fetched",
         nullptr,
         Xml("<root><i><url>/b/</url></i><i><url>/c/</url></i></root>"),
         true,
         {"/b/", "/c/"},
         true},
        {"unusable copy: fetched",
         "<html/>",
         Xml("<root><i><url>/b/</url></i></root>"),
         true,
         {"/b/"},
         true},
        {"error page answer", nullptr, Xml("<html>gone</html>", 404), true, {}, false},
        {"answer cut",
         nullptr,
         [] {
             RawReply r = Xml("<root><i><url>/b/</url></i></root>");
             r.behaviour = test::Behaviour::CloseAtFraction;
             r.fraction = 0.5;
             return r;
         }(),
         true,
         {},
         false},
    };
    for (const WorkerCase& c : cases) {
        RawHttpServer server([&c](const RawRequest&) { return c.reply; });
        ASSERT_TRUE(server.IsListening());
        test::ScratchFolder dir;
        const std::string file = dir.File("2026122112_AntiTheftCategory");
        if (c.cached) {
            ASSERT_TRUE(test::WriteFile(file, c.cached));
        }
        GuardList list;
        std::atomic<int> thenRan{0};
        list.Start(
            file, [&] { ++thenRan; }, server.Host());
        list.Start(
            file, [&] { ++thenRan; }, server.Host());  // once only
        list.Join();
        EXPECT_EQ(thenRan, 1) << c.what;
        EXPECT_EQ(server.RequestCount(), c.expectRequest ? 1u : 0u) << c.what;
        auto snapshot = list.Snapshot();
        if (!c.loaded) {
            EXPECT_EQ(snapshot, nullptr) << c.what;
            continue;
        }
        ASSERT_NE(snapshot, nullptr) << c.what;
        EXPECT_EQ(*snapshot, c.fragments) << c.what;
    }
}

}  // namespace
}  // namespace zavo
