// The sources of one playback window with the process's own settings (a
// settings file written before anything reads them): the guard worker
// fetches the guard document into the hour-stamped cache file and primes
// the process's service clock from the time server; then a guarded film
// resolves to a form the content server's check accepts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "BoundedCopy.h"
#include "DemoService.h"
#include "RawHttpServer.h"
#include "ScratchFolder.h"
#include "ServiceClock.h"
#include "ServiceSettings.h"
#include "SntpResponder.h"
#include "SourceServices.h"
#include "StreamSigner.h"
#include "UdpResponder.h"

namespace zavo {
namespace {

const std::string& g_xdg = test::UseScratchXdgFolders();

constexpr std::int64_t kServerClock = 1700000000;  // 2023-11-14: far from the local clock

TEST(SourceServices, GuardWorkerFetchesThenPrimesTheClockForTheResolver) {
    test::RawHttpServer api([](const test::RawRequest& r) {
        test::RawReply reply;
        reply.contentType = "text/xml";
        reply.body =
            r.target == "/Client/guard" ? "<root><item><url>/vod/sec/</url></item></root>" : "";
        reply.status = r.target == "/Client/guard" ? 200 : 404;
        return reply;
    });
    ASSERT_TRUE(api.IsListening());
    // The demo's reply format at a fixed clock far from the local one.
    test::UdpResponder time([](const std::string& q) {
        return std::vector<std::string>{demo::SntpResponder::Reply(q, kServerClock, 0)};
    });
    test::ScratchFolder dir;
    ServiceSettings keys = demo::DemoService::DemoKeys();
    keys.clientApiHost = api.Host();
    keys.timeServer = time.Host();
    ASSERT_TRUE(
        test::WriteFile(dir.File("client.settings"), demo::DemoService::SettingsText(keys)));
    setenv("ZAVO_SETTINGS", dir.File("client.settings").c_str(), 1);
    ASSERT_EQ(Settings().clientApiHost, api.Host());  // the first read of the process

    SourceServices sources;
    EXPECT_EQ(std::strlen(sources.Stamp()), 11u);
    sources.WaitUntilReady();
    ASSERT_EQ(api.RequestCount(), 1u);
    EXPECT_EQ(api.Requests()[0].target, "/Client/guard");
    EXPECT_TRUE(test::FileExists(GuardListPath(sources.Stamp())));
    ASSERT_NE(sources.Guards().Snapshot(), nullptr);
    ASSERT_TRUE(ServiceClock::Process().Primed());
    EXPECT_LE(std::llabs(ServiceClock::Process().GetServerTime() - kServerClock), 2);

    PlayItem film{};
    CopyText(film.url, "http://media.example/vod/sec/4001.mp4");
    ASSERT_TRUE(sources.Resolver().TakeVideo(film));
    sources.Resolver().SetItemKind(kItemVideo);
    const StartPlan plan = sources.Resolver().Resolve();
    ASSERT_TRUE(plan.signedAddress);
    demo::StreamSigner server(keys);
    const std::size_t q = plan.address.find('?');
    const std::string u = plan.address.substr(0, q);
    std::string plain, why;
    std::int32_t t = 0;
    ASSERT_TRUE(server.CheckSignedPath(u.substr(u.find('/', 7)), kServerClock, &plain, &t, &why))
        << why;
    EXPECT_TRUE(
        server.CheckToken(u, demo::StreamSigner::RawQuery(plan.address.substr(q + 1)), t, &why))
        << why;

    // A second window of the same hour reads the cached copy: no request.
    SourceServices again;
    again.WaitUntilReady();
    EXPECT_EQ(api.RequestCount(), 1u);
    ASSERT_NE(again.Guards().Snapshot(), nullptr);
}

}  // namespace
}  // namespace zavo
