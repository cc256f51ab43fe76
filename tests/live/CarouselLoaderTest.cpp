// The carousel's loader against a loopback server: entries and pictures, the
// cached document of the hour, older copies, and a server that stalls.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <future>
#include <string>

#include "CMorvaneHttp.h"
#include "CarouselLoader.h"
#include "Folders.h"
#include "RawHttpServer.h"
#include "ResponseCache.h"
#include "ScratchFolder.h"

namespace {

using zavo::CarouselLoader;
using zavo::test::Behaviour;
using zavo::test::RawReply;
using zavo::test::RawRequest;

const bool kScratch = (zavo::test::UseScratchXdgFolders(), true);

std::string Document(const std::string& host, int n) {
    std::string s = "<root><code>0</code><msg>ok</msg><list>";
    for (int i = 0; i < n; ++i) {
        std::string k = std::to_string(i);
        s += "<item><id>" + k + "</id><title>t" + k + "</title><url>u" + k + "</url><p2p>p" + k +
             "</p2p><switch>" + (i % 2 ? "1" : "0") + "</switch><pic>http://" + host + "/pic/" + k +
             ".png?run=" + std::to_string(getpid()) + "</pic></item>";
    }
    return s + "</list></root>";
}

class Loader : public ::testing::Test {
protected:
    void TearDown() override {
        for (const std::string& f : written) unlink(f.c_str());
    }
    zavo::CarouselLoaderOptions Options(const std::string& host, const char* stamp) {
        zavo::CarouselLoaderOptions o;
        o.apiHost = host;
        o.cacheFolder = GetCacheFolder();
        o.stamp = stamp;
        written.push_back(zavo::CachePath(stamp, "LineLoop.xml"));
        return o;
    }
    // Runs a loader to its end (the done callback) and returns it.
    std::unique_ptr<CarouselLoader> Load(zavo::CarouselLoaderOptions o) {
        std::promise<void> finished;
        auto loader = std::make_unique<CarouselLoader>(o, [&] { finished.set_value(); });
        loader->Start();
        EXPECT_EQ(finished.get_future().wait_for(std::chrono::seconds(30)),
                  std::future_status::ready);
        return loader;
    }
    std::vector<std::string> written;
};

TEST_F(Loader, FillsItsEntriesAndFetchesEachPicture) {
    std::atomic<int> documents{0}, pictures{0};
    zavo::test::RawHttpServer media([&](const RawRequest&) {
        ++pictures;
        RawReply reply;
        reply.body = "\x89PNG picture bytes";
        return reply;
    });
    zavo::test::RawHttpServer api([&](const RawRequest& r) {
        RawReply reply;
        if (r.target == "/Client/getLiveRec") {
            ++documents;
            reply.body = Document(media.Host(), 5);
        } else {
            reply.status = 404;
        }
        return reply;
    });
    char stamp[zavo::kStampSize] = {};
    MakeStamp(zavo::StampPrecision::Hour, stamp);
    auto loader = Load(Options(api.Host(), stamp));
    ASSERT_TRUE(loader->Finished());
    ASSERT_EQ(loader->Count(), 5);
    EXPECT_STREQ(loader->Entries()[4].id, "4");
    EXPECT_EQ(loader->Entries()[1].source, 2);
    EXPECT_EQ(loader->Entries()[2].source, 1);
    EXPECT_EQ(pictures.load(), 5);
    for (int i = 0; i < 5; ++i) {
        std::string path = loader->PicturePath(loader->Entries()[i].pic);
        EXPECT_EQ(path, std::string(GetCacheFolder()) +
                            CMorvaneHttp::UrlToFileName(loader->Entries()[i].pic));
        EXPECT_EQ(zavo::test::ReadFile(path), "\x89PNG picture bytes");
        written.push_back(path);
    }
    // A second carousel of the same hour reads the cached document: no request.
    int before = documents.load();
    auto again = Load(Options(api.Host(), stamp));
    EXPECT_EQ(again->Count(), 5);
    EXPECT_EQ(documents.load(), before);
    EXPECT_EQ(pictures.load(), 5);  // pictures on disk are not fetched again
}

TEST_F(Loader, WithoutAServiceAnOlderCopyIsRead) {
    zavo::test::RawHttpServer down([](const RawRequest&) {
        RawReply reply;
        reply.status = 404;
        reply.body = "<html>404</html>";
        return reply;
    });
    const std::string host = down.Host();
    down.Stop();  // nothing answers: an answer of any status counts as fetched
    std::string older = std::string(GetCacheFolder()) + "2001010100_LineLoop.xml";
    ASSERT_TRUE(zavo::test::WriteFile(older, Document("127.0.0.1:9", 3)));
    written.push_back(older);
    char stamp[zavo::kStampSize] = {};
    MakeStamp(zavo::StampPrecision::Hour, stamp);
    zavo::CarouselLoaderOptions o = Options(host, stamp);
    o.pictureAttempts = 1;  // nothing listens on port 9
    auto loader = Load(o);
    EXPECT_EQ(loader->Count(), 3);
}

TEST_F(Loader, NoDocumentAnywhereGivesNoEntries) {
    zavo::test::RawHttpServer down([](const RawRequest&) {
        RawReply reply;
        reply.body = "not xml";
        return reply;
    });
    auto loader = Load(Options(down.Host(), "1999010100_"));
    EXPECT_TRUE(loader->Finished());
    EXPECT_EQ(loader->Count(), 0);
}

TEST_F(Loader, DestructionDoesNotWaitForAStalledServer) {
    zavo::test::RawHttpServer stalled([](const RawRequest&) {
        RawReply reply;
        reply.behaviour = Behaviour::StallAfterHeaders;
        reply.body = std::string(1000, 'x');
        return reply;
    });
    auto closed = std::async(std::launch::async, [&] {
        CarouselLoader loader(Options(stalled.Host(), "1998010100_"), [] {});
        loader.Start();
        stalled.WaitForRequests(1, std::chrono::seconds(10));
    });
    // The loader ends its transfer when destroyed; a hang here is the fault.
    EXPECT_EQ(closed.wait_for(std::chrono::seconds(20)), std::future_status::ready);
}

}  // namespace
