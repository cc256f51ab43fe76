// The request table and the start plans of stream source resolution.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AddressSigner.h"
#include "BoundedCopy.h"
#include "DemoService.h"
#include "GuardList.h"
#include "RelayControl.h"
#include "ScratchFolder.h"
#include "SourceResolver.h"
#include "StreamSigner.h"

namespace zavo {
namespace {

constexpr std::int64_t kClock = 1797854400;

ChannelItem Channel(const char* url, const char* p2p, int switchMode) {
    ChannelItem c{};
    CopyText(c.url, url);
    CopyText(c.p2p, p2p);
    c.switchMode = switchMode;
    return c;
}

PlayItem Video(const char* url, const char* p2p, int switchMode, int islocal = 0) {
    PlayItem v{};
    CopyText(v.url, url);
    CopyText(v.p2p, p2p);
    v.switchMode = switchMode;
    v.islocal = islocal;
    return v;
}

CarouselEntry Carousel(const char* url, const char* p2p, int source) {
    CarouselEntry e{};
    CopyText(e.url, url);
    CopyText(e.p2p, p2p);
    e.source = source;
    return e;
}

// A guard list loaded from a document of the given fragments.
class Guards {
public:
    explicit Guards(const std::vector<std::string>& fragments) {
        std::string doc = "<root>";
        for (const std::string& f : fragments) doc += "<item><url>" + f + "</url></item>";
        doc += "</root>";
        test::WriteFile(dir_.File("g"), doc);
        list_.LoadGuardList(dir_.File("g"));
    }
    const GuardList* Get() const { return &list_; }

private:
    test::ScratchFolder dir_;
    GuardList list_;
};

// A relay that is already running (fake /proc), accepting at once.
class RunningRelay {
public:
    RunningRelay() {
        mkdir(proc_.File("55").c_str(), 0755);
        test::WriteFile(proc_.File("55/stat"), "55 (relay_worker) S 1 1 1 0\n");
        RelayEnvironment env;
        env.procRoot = proc_.Path();
        env.accepts = [](const RelayEndpoint&) { return true; };
        env.launch = [this](const LaunchRequest&, std::string*) {
            ++launches;
            return pid_t{-1};
        };
        relay_ = std::make_unique<RelayControl>(env);
    }
    RelayControl* Get() { return relay_.get(); }
    int launches = 0;

private:
    test::ScratchFolder proc_;
    std::unique_ptr<RelayControl> relay_;
};

struct Fixture {
    explicit Fixture(const std::vector<std::string>& fragments = {"/vod/sec/", "/live/sec/"})
        : guards(fragments), signer(demo::DemoService::DemoKeys(), [] { return kClock; }) {
        signer.SetTokenNumberSource([](int, int) { return 24; });
        signer.SetSessionIdSource(
            [] { return std::string("0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0"); });
    }
    SourceResolver Make() { return SourceResolver({&signer, relay.Get(), guards.Get()}); }

    Guards guards;
    AddressSigner signer;
    RunningRelay relay;
};

// One request after another on the same resolver.
struct RequestRow {
    const char* what;
    std::function<std::optional<int>(SourceResolver&)> request;
    bool accepted;
    int itemKind;         // when accepted
    int sourceKind;       // afterwards
    std::string address;  // afterwards
};

TEST(SourceResolver, RequestTableInSequence) {
    const RequestRow rows[] = {
        {"channel switch 0 plays url",
         [](SourceResolver& r) { return r.TakeChannel(Channel("rtmp://h/a/s", "p-1", 0)); }, true,
         1, 0, "rtmp://h/a/s"},
        {"channel switch 1 plays p2p through the relay",
         [](SourceResolver& r) { return r.TakeChannel(Channel("rtmp://h/a/t", "p-2", 1)); }, true,
         1, 1, "p-2"},
        {"channel switch 2 keeps both",
         [](SourceResolver& r) { return r.TakeChannel(Channel("rtmp://other", "p-3", 2)); }, true,
         1, 1, "p-2"},
        {"channel without addresses is refused",
         [](SourceResolver& r) { return r.TakeChannel(Channel("", "", 0)); }, false, 0, 1, "p-2"},
        {"video switch 0",
         [](SourceResolver& r) { return r.TakeVideo(Video("http://h/v.mp4", "", 0)); }, true, 2, 0,
         "http://h/v.mp4"},
        {"video switch 1 plays its url through the relay",
         [](SourceResolver& r) { return r.TakeVideo(Video("name-u", "name-p", 1)); }, true, 2, 1,
         "name-u"},
        {"video switch 7 keeps the source kind, takes the url",
         [](SourceResolver& r) { return r.TakeVideo(Video("http://h/w.mp4", "", 7)); }, true, 2, 1,
         "http://h/w.mp4"},
        {"video with only p2p takes its empty url",
         [](SourceResolver& r) { return r.TakeVideo(Video("", "p", 0)); }, true, 2, 0, ""},
        {"video without addresses is refused",
         [](SourceResolver& r) { return r.TakeVideo(Video("", "", 1)); }, false, 0, 0, ""},
        {"local video",
         [](SourceResolver& r) { return r.TakeVideo(Video("/films/a.mkv", "", 0, 1)); }, true, 3, 0,
         "/films/a.mkv"},
        {"carousel selector 2",
         [](SourceResolver& r) { return r.TakeCarousel(Carousel("rtmp://c/a/s", "c-relay", 2)); },
         true, 1, 1, "c-relay"},
        {"carousel selector 1",
         [](SourceResolver& r) { return r.TakeCarousel(Carousel("rtmp://c/a/s", "c-relay", 1)); },
         true, 1, 0, "rtmp://c/a/s"},
        {"carousel selector 0 keeps both",
         [](SourceResolver& r) { return r.TakeCarousel(Carousel("rtmp://x", "y", 0)); }, true, 1, 0,
         "rtmp://c/a/s"},
        {"carousel without addresses is refused",
         [](SourceResolver& r) { return r.TakeCarousel(Carousel("", "", 1)); }, false, 0, 0,
         "rtmp://c/a/s"},
        {"single address", [](SourceResolver& r) { return r.TakeAddress("/tmp/clip.mp4"); }, true,
         3, 0, "/tmp/clip.mp4"},
        {"empty single address is refused", [](SourceResolver& r) { return r.TakeAddress(""); },
         false, 0, 0, "/tmp/clip.mp4"},
        {"null single address is refused", [](SourceResolver& r) { return r.TakeAddress(nullptr); },
         false, 0, 0, "/tmp/clip.mp4"},
        {"over-long single address is refused",
         [](SourceResolver& r) { return r.TakeAddress(std::string(1024, 'a').c_str()); }, false, 0,
         0, "/tmp/clip.mp4"},
        {"1023-byte single address fits",
         [](SourceResolver& r) { return r.TakeAddress(std::string(1023, 'b').c_str()); }, true, 3,
         0, std::string(1023, 'b')},
    };
    Fixture f;
    SourceResolver resolver = f.Make();
    resolver.SetItemKind(2);
    for (const RequestRow& row : rows) {
        const int kindBefore = resolver.ItemKind();
        const std::optional<int> kind = row.request(resolver);
        EXPECT_EQ(kind.has_value(), row.accepted) << row.what;
        if (kind) {
            EXPECT_EQ(*kind, row.itemKind) << row.what;
            EXPECT_EQ(resolver.ItemKind(), kindBefore)
                << row.what << ": item kind waits for SetItemKind";
            resolver.SetItemKind(*kind);
        }
        EXPECT_EQ(resolver.SourceKind(), row.sourceKind) << row.what;
        EXPECT_EQ(resolver.Address(), row.address) << row.what;
    }
}

TEST(SourceResolver, CarouselAddressTooLongForTheFieldIsRefused) {
    Fixture f;
    SourceResolver resolver = f.Make();
    ASSERT_TRUE(resolver.TakeChannel(Channel("rtmp://h/a/s", "", 0)));
    CarouselEntry e{};
    std::memset(e.url, 'u', 1500);
    CopyText(e.p2p, "short");
    e.source = 1;
    EXPECT_FALSE(resolver.TakeCarousel(e));
    EXPECT_EQ(resolver.Address(), "rtmp://h/a/s");
    e.source = 2;  // the short relay address is fine
    EXPECT_TRUE(resolver.TakeCarousel(e));
    EXPECT_EQ(resolver.Address(), "short");
}

struct PlanRow {
    const char* what;
    int itemKind;
    int sourceKind;
    const char* address;
    EngineStart call;
    bool pause;
    bool endPanel;
    enum Signing { kNone, kLive, kPathAndToken } signing;
};

TEST(SourceResolver, PlanTable) {
    const PlanRow rows[] = {
        {"live rtmp, guarded", 1, 0, "rtmp://h/live/sec/ch1", EngineStart::Start, true, false,
         PlanRow::kLive},
        {"live rtmp, not guarded", 1, 0, "rtmp://h/live/open/ch1", EngineStart::Start, true, false,
         PlanRow::kNone},
        {"live http, guarded, never signed", 1, 0, "http://h/live/sec/ch1.ts",
         EngineStart::StartCacheHttp, true, true, PlanRow::kNone},
        {"video http, guarded", 2, 0, "http://h/vod/sec/4001.mp4", EngineStart::StartCacheHttp,
         true, true, PlanRow::kPathAndToken},
        {"video http, not guarded", 2, 0, "http://h/vod/open/1.mp4", EngineStart::StartCacheHttp,
         true, true, PlanRow::kNone},
        {"video rtmp, guarded, never signed", 2, 0, "rtmp://h/vod/sec/x", EngineStart::Start, true,
         false, PlanRow::kNone},
        {"rtmp before http", 1, 0, "http://h/?from=rtmp://h/live/sec/c", EngineStart::Start, true,
         false, PlanRow::kLive},
        {"single http address, never signed", 3, 0, "http://h/vod/sec/4001.mp4",
         EngineStart::StartCacheHttp, true, true, PlanRow::kNone},
        {"single rtmp address", 3, 0, "rtmp://h/live/sec/c", EngineStart::Start, true, false,
         PlanRow::kNone},
    };
    for (const PlanRow& row : rows) {
        Fixture f;
        SourceResolver resolver = f.Make();
        if (row.itemKind == 1)
            ASSERT_TRUE(resolver.TakeChannel(Channel(row.address, "", 0)));
        else
            ASSERT_TRUE(resolver.TakeVideo(Video(row.address, "", 0, row.itemKind == 3)));
        resolver.SetItemKind(row.itemKind);
        const StartPlan plan = resolver.Resolve();
        EXPECT_EQ(plan.call, row.call) << row.what;
        EXPECT_TRUE(plan.stopFirst) << row.what;
        EXPECT_EQ(plan.pauseAfterStart, row.pause) << row.what;
        EXPECT_TRUE(plan.prerollCounterToOne) << row.what;
        EXPECT_EQ(plan.handVideoToEndPanel, row.endPanel) << row.what;
        switch (row.signing) {
            case PlanRow::kNone:
                EXPECT_EQ(plan.address, row.address) << row.what;
                EXPECT_FALSE(plan.signedAddress) << row.what;
                break;
            case PlanRow::kLive:
                EXPECT_EQ(plan.address, f.signer.SignLiveAddress(row.address)) << row.what;
                EXPECT_NE(plan.address, row.address) << row.what;
                break;
            case PlanRow::kPathAndToken:
                EXPECT_EQ(plan.address,
                          f.signer.AppendTokenQuery(f.signer.SignPathAddress(row.address)))
                    << row.what;
                EXPECT_NE(plan.address.find("?k="), std::string::npos) << row.what;
                break;
        }
    }
}

TEST(SourceResolver, GuardFragmentsInOrderAndTheEmptyFragment) {
    // No list loaded: nothing is signed.
    {
        Fixture f;
        SourceResolver resolver({&f.signer, f.relay.Get(), nullptr});
        resolver.TakeVideo(Video("http://h/vod/sec/1.mp4", "", 0));
        resolver.SetItemKind(2);
        EXPECT_EQ(resolver.Resolve().address, "http://h/vod/sec/1.mp4");
    }
    // A fragment without text is in every address: all protected forms sign.
    Fixture f({"/nowhere/", ""});
    SourceResolver resolver = f.Make();
    resolver.TakeVideo(Video("http://h/any/1.mp4", "", 0));
    resolver.SetItemKind(2);
    EXPECT_TRUE(resolver.Resolve().signedAddress);
    resolver.TakeChannel(Channel("rtmp://h/app/any", "", 0));
    resolver.SetItemKind(1);
    EXPECT_EQ(resolver.Resolve().address, f.signer.SignLiveAddress("rtmp://h/app/any"));
}

TEST(SourceResolver, RelayedSourcesGoThroughTheLoopbackProxy) {
    Fixture f;
    SourceResolver resolver = f.Make();
    resolver.TakeChannel(Channel("rtmp://h/a/s", "zvlive-2003", 1));
    resolver.SetItemKind(1);
    StartPlan plan = resolver.Resolve();
    EXPECT_EQ(plan.call, EngineStart::Start);
    EXPECT_EQ(plan.address, "http://127.0.0.3:9014/zvlive-2003");
    EXPECT_TRUE(plan.pauseAfterStart);
    EXPECT_TRUE(plan.prerollCounterToOne);
    EXPECT_FALSE(plan.stopFirst);
    EXPECT_FALSE(plan.signedAddress);
    // A play-list video with switch 1 plays its url field through the relay,
    // unsigned even when guarded; the name is escaped.
    resolver.TakeVideo(Video("vod/sec/x y", "p2p-name", 1));
    resolver.SetItemKind(2);
    plan = resolver.Resolve();
    EXPECT_EQ(plan.address, "http://127.0.0.3:9014/vod/sec/x%20y");
    EXPECT_EQ(f.relay.launches, 0);  // it runs already
}

TEST(SourceResolver, ARelayThatCannotStartStartsNothing) {
    Fixture f;
    test::ScratchFolder emptyProc, emptyPrograms;
    RelayEnvironment env;
    env.procRoot = emptyProc.Path();
    env.programFolder = emptyPrograms.Path() + "/";
    RelayControl missing(env);
    SourceResolver resolver({&f.signer, &missing, f.guards.Get()});
    resolver.TakeChannel(Channel("", "zvlive-2003", 1));
    resolver.SetItemKind(1);
    const StartPlan plan = resolver.Resolve();
    EXPECT_EQ(plan.call, EngineStart::None);
    EXPECT_FALSE(plan.Starts());
    EXPECT_NE(plan.refusal.find("relay_worker"), std::string::npos) << plan.refusal;
}

TEST(SourceResolver, LocalPathsStartAsFilesWithoutPauseOrPreroll) {
    test::ScratchFolder dir;
    test::WriteFile(dir.File("clip.mp4"), "x");
    Fixture f;
    SourceResolver resolver = f.Make();
    for (const std::string& path : {dir.File("clip.mp4"), dir.Path()}) {
        ASSERT_TRUE(resolver.TakeAddress(path.c_str()));
        resolver.SetItemKind(3);
        const StartPlan plan = resolver.Resolve();
        EXPECT_EQ(plan.call, EngineStart::Start) << path;
        EXPECT_EQ(plan.address, "file:" + path);
        EXPECT_FALSE(plan.pauseAfterStart);
        EXPECT_FALSE(plan.prerollCounterToOne);
        EXPECT_FALSE(plan.handVideoToEndPanel);
    }
    // A local play-list video is a path as well.
    resolver.TakeVideo(Video(dir.File("clip.mp4").c_str(), "", 0, 1));
    resolver.SetItemKind(3);
    EXPECT_EQ(resolver.Resolve().address, "file:" + dir.File("clip.mp4"));
    // Nothing there: nothing starts.
    resolver.TakeAddress(dir.File("gone.mp4").c_str());
    resolver.SetItemKind(3);
    EXPECT_EQ(resolver.Resolve().call, EngineStart::None);
}

TEST(SourceResolver, DocumentAddressesReachNoLocalFileOrEngineProtocol) {
    test::ScratchFolder dir;
    test::WriteFile(dir.File("secret"), "x");
    const std::string addresses[] = {
        "file:" + dir.File("secret"),
        "concat:http://h/a.mp4|http://h/b.mp4",
        "concat:" + dir.File("secret"),
        dir.File("secret"),
        "subfile,,start,0,end,10,,:" + dir.File("secret"),
        "HTTP://h/upper.mp4",
        " http://h/leading-blank.mp4",
        "ftp://h/x.mp4",
    };
    for (const std::string& a : addresses) {
        for (int kind : {1, 2}) {
            Fixture f;
            SourceResolver resolver = f.Make();
            if (kind == 1)
                ASSERT_TRUE(resolver.TakeChannel(Channel(a.c_str(), "", 0)));
            else
                ASSERT_TRUE(resolver.TakeVideo(Video(a.c_str(), "", 0)));
            resolver.SetItemKind(kind);
            EXPECT_EQ(resolver.Resolve().call, EngineStart::None) << kind << " " << a;
        }
    }
    // A single address that is an engine protocol is looked up as a path:
    // there is no file of that name, nothing starts.
    Fixture f;
    SourceResolver resolver = f.Make();
    resolver.TakeAddress("concat:http://h/a.mp4|http://h/b.mp4");
    resolver.SetItemKind(3);
    EXPECT_EQ(resolver.Resolve().call, EngineStart::None);
}

TEST(SourceResolver, BadKeysLeaveGuardedAddressesUnsigned) {
    ServiceSettings keys = demo::DemoService::DemoKeys();
    keys.pathKey = "short";
    keys.liveKey = "also-short";
    Fixture f;
    AddressSigner bad(keys, [] { return kClock; });
    SourceResolver resolver({&bad, f.relay.Get(), f.guards.Get()});
    resolver.TakeVideo(Video("http://h/vod/sec/1.mp4", "", 0));
    resolver.SetItemKind(2);
    StartPlan plan = resolver.Resolve();
    EXPECT_EQ(plan.call, EngineStart::StartCacheHttp);
    EXPECT_EQ(plan.address, "http://h/vod/sec/1.mp4");
    EXPECT_FALSE(plan.signedAddress);
    resolver.TakeChannel(Channel("rtmp://h/live/sec/c", "", 0));
    resolver.SetItemKind(1);
    plan = resolver.Resolve();
    EXPECT_EQ(plan.address, "rtmp://h/live/sec/c");
    EXPECT_FALSE(plan.signedAddress);
}

TEST(SourceResolver, SignedAddressesLongerThanTheFieldStayWhole) {
    Fixture f;
    SourceResolver resolver = f.Make();
    const std::string url = "http://h/vod/sec/" + std::string(1000, 'n') + ".mp4";
    ASSERT_TRUE(resolver.TakeVideo(Video(url.c_str(), "", 0)));
    resolver.SetItemKind(2);
    const StartPlan plan = resolver.Resolve();
    EXPECT_GT(plan.address.size(), 1023u);
    // The whole signed form still passes the content server's check.
    demo::StreamSigner server(demo::DemoService::DemoKeys());
    const std::size_t q = plan.address.find('?');
    const std::string u = plan.address.substr(0, q);
    std::string plain, why;
    std::int32_t t = 0;
    EXPECT_TRUE(server.CheckSignedPath(u.substr(u.find('/', 7)), kClock, &plain, &t, &why)) << why;
    EXPECT_TRUE(
        server.CheckToken(u, demo::StreamSigner::RawQuery(plan.address.substr(q + 1)), t, &why))
        << why;
}

}  // namespace
}  // namespace zavo
