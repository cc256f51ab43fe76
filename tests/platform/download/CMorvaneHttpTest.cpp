/*
 * Runs CMorvaneHttp against test servers with scripted replies: whole, cut, stalled, endless or
 * never sent. SendData starts a transfer that goes on in the background, GetState is polled until
 * it drops to zero or below, and SaveData then writes the held body to a path. The HTTP limits and
 * the name of the temp folder are shared by the whole process, so the fixture sets the limits anew
 * for its tests, and the folder tests pick their folder before sending.
 */
#include "CMorvaneHttp.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "Folders.h"
#include "HttpTransfer.h"
#include "RawHttpServer.h"
#include "ScratchFolder.h"

namespace {

using namespace std::chrono_literals;
using zavo::test::Behaviour;
using zavo::test::RawHttpServer;
using zavo::test::RawReply;
using zavo::test::RawRequest;

// Set up during static initialisation, so the scratch folders are in place before a test asks for
// the cache or temp folder.
const std::string& g_root = zavo::test::UseScratchXdgFolders();

// Polls like the updater: until the state leaves the running range.
int WaitForEnd(const CMorvaneHttp& http, std::chrono::seconds limit = 20s) {
    auto until = std::chrono::steady_clock::now() + limit;
    while (http.GetState() > 0 && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(5ms);
    }
    return http.GetState();
}

// A name is a stem of 40 characters, with an extension of up to six more, dot included, when the
// URL has a usable one. The URLs try parent folders, plain and percent-encoded, backslashes, an
// empty text and a path of 5000 characters.
TEST(UrlToFileName, StableSafeAndBounded) {
    std::string longUrl = "http://h/" + std::string(5000, 'p');
    const char* urls[] = {
        "http://img.example/pic/a.JPG?size=2",
        "http://img.example/pic/..",
        "http://img.example/pic/%2e%2e",
        "http://img.example/pic/",
        longUrl.c_str(),
        "",
        "http://h/a.b/c",
        "http://h/x.verylongext",
        "http://h/evil\\..\\..\\x.png",
    };
    std::string cache = GetCacheFolder();
    for (const char* url : urls) {
        // Copied into a string, so the comparison with the second call is by content.
        std::string name = CMorvaneHttp::UrlToFileName(url);
        EXPECT_EQ(name, CMorvaneHttp::UrlToFileName(url)) << url;
        EXPECT_EQ(name.find('/'), std::string::npos) << url;
        EXPECT_EQ(name.find('\\'), std::string::npos) << url;
        EXPECT_EQ(name.find(".."), std::string::npos) << url;
        EXPECT_GE(name.size(), 40u) << url;
        EXPECT_LE(name.size(), 46u) << url;
        // Printed behind the cache folder it names a file inside it.
        std::string path = cache + name;
        // Cutting the joined path after its last slash must give back the cache folder, which
        // shows that the name adds no folder level.
        EXPECT_EQ(path.substr(0, path.rfind('/') + 1), cache) << url;
    }
    // Adding 40 skips the stem. The query is left out of the extension and JPG is turned to lower
    // case.
    EXPECT_STREQ(CMorvaneHttp::UrlToFileName("http://img.example/pic/a.JPG?size=2") + 40, ".jpg");
    EXPECT_STREQ(CMorvaneHttp::UrlToFileName("http://h/x.verylongext") + 40, "");
    EXPECT_STRNE(CMorvaneHttp::UrlToFileName("http://h/1.jpg"),
                 std::string(CMorvaneHttp::UrlToFileName("http://h/2.jpg")).c_str());
    // A null URL still gets a stem, without an extension.
    EXPECT_EQ(std::string(CMorvaneHttp::UrlToFileName(nullptr)).size(), 40u);
}

class DownloadTest : public ::testing::Test {
protected:
    void SetUp() override {
        zavo::HttpLimits limits;
        // One second keeps the stalled case short, and 1 << 20 bytes (1 MiB) ends the endless
        // body.
        limits.stallSeconds = 1;
        limits.maxBodyBytes = 1 << 20;
        zavo::SetHttpLimits(limits);
    }
    // Puts the default limits back, since they would otherwise carry over into later tests of the
    // process.
    void TearDown() override { zavo::SetHttpLimits(zavo::HttpLimits()); }
    zavo::test::ScratchFolder dir_;
};

TEST_F(DownloadTest, BodyIsHeldUntilSaved) {
    RawReply reply;
    reply.body = std::string(300000, 'i');
    RawHttpServer server(zavo::test::Always(reply));
    CMorvaneHttp http;
    // An object that has sent nothing reports kFailed, so a caller polling for a state above zero
    // stops at once, and there is nothing to save.
    EXPECT_EQ(http.GetState(), CMorvaneHttp::kFailed);
    EXPECT_EQ(http.SaveData(dir_.File("early").c_str()), -1);
    ASSERT_EQ(http.SendData("GET", server.Url("/setup.bin").c_str(), "", "", 0, "", "", ""), 1);
    ASSERT_EQ(WaitForEnd(http), CMorvaneHttp::kFinished);
    EXPECT_DOUBLE_EQ(http.GetDownProgress(), 1.0);
    EXPECT_EQ(http.SaveData(dir_.File("setup.bin").c_str()), 0);
    // Compared inside EXPECT_TRUE so that a mismatch does not print 300000 bytes.
    EXPECT_TRUE(zavo::test::ReadFile(dir_.File("setup.bin")) == reply.body);
    EXPECT_EQ(http.SaveData(dir_.File("again.bin").c_str()), 0);  // saved as often as asked
    // The parent folder does not exist and is not created, so saving fails.
    EXPECT_EQ(http.SaveData(dir_.File("missing/x.bin").c_str()), -1);
    EXPECT_EQ(server.Requests()[0].Header("User-Agent"), "zavo");
}

// Four ways to fail: an error status although its body arrives whole, a body closed after 5000 of
// 10000 bytes, one that stalls past the one-second limit, and one that outgrows the size limit.
// None may leave a file at the target.
TEST_F(DownloadTest, ErrorStatusCutOrStalledBodyFails) {
    struct Case {
        const char* name;
        RawReply reply;
    } cases[4];
    cases[0].name = "404";
    cases[0].reply.status = 404;
    cases[0].reply.body = "<html>missing</html>";
    cases[1].name = "cut";
    cases[1].reply.behaviour = Behaviour::CloseAtFraction;
    cases[1].reply.fraction = 0.5;
    cases[1].reply.body = std::string(10000, 'c');
    cases[2].name = "stall";
    cases[2].reply.behaviour = Behaviour::StallAfterHeaders;
    cases[2].reply.body = "never sent";
    cases[3].name = "endless";
    cases[3].reply.behaviour = Behaviour::EndlessBody;
    for (const Case& c : cases) {
        RawHttpServer server(zavo::test::Always(c.reply));
        CMorvaneHttp http;
        ASSERT_EQ(http.SendData("GET", server.Url("/x").c_str()), 1) << c.name;
        EXPECT_EQ(WaitForEnd(http), CMorvaneHttp::kFailed) << c.name;
        EXPECT_EQ(http.SaveData(dir_.File("x").c_str()), -1) << c.name;
        EXPECT_FALSE(zavo::test::FileExists(dir_.File("x"))) << c.name;
    }
}

TEST_F(DownloadTest, ProgressFollowsTheBodyAndDestroyingEndsAStall) {
    RawReply reply;
    reply.behaviour = Behaviour::StallAtFraction;
    reply.fraction = 0.5;
    reply.body = std::string(200000, 'p');
    RawHttpServer server(zavo::test::Always(reply));
    // Starts from the fixture's limits, so the size cap stays and just the stall time changes.
    zavo::HttpLimits limits = zavo::GetHttpLimits();
    limits.stallSeconds = 600;  // only the destructor ends this transfer
    zavo::SetHttpLimits(limits);
    auto http = std::make_unique<CMorvaneHttp>();
    ASSERT_EQ(http->SendData("GET", server.Url("/big").c_str()), 1);
    auto until = std::chrono::steady_clock::now() + 20s;
    // Waits for the first half to arrive; the deadline turns missing progress into a failed check
    // instead of a hang.
    while (http->GetDownProgress() < 0.5 && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(5ms);
    }
    // 100000 of 200000 bytes, which is exactly 0.5 in a double.
    EXPECT_DOUBLE_EQ(http->GetDownProgress(), 0.5);
    EXPECT_EQ(http->GetState(), CMorvaneHttp::kRunning);
    EXPECT_EQ(http->SaveData(dir_.File("x").c_str()), -1);  // still running
    http.reset();  // returns once the transfer has seen its abort flag
    EXPECT_FALSE(zavo::test::FileExists(dir_.File("x")));
}

TEST_F(DownloadTest, ASecondSendDataReplacesTheFirstTransfer) {
    RawHttpServer server([](const RawRequest& r) {
        RawReply reply;
        if (r.target == "/slow") {
            reply.behaviour = Behaviour::NeverAnswer;
        } else {
            reply.body = "fast";
        }
        return reply;
    });
    zavo::HttpLimits limits = zavo::GetHttpLimits();
    // Far longer than the 20 seconds WaitForEnd allows, so the second transfer cannot owe its turn
    // to the first one timing out.
    limits.stallSeconds = 600;
    zavo::SetHttpLimits(limits);
    CMorvaneHttp http;
    ASSERT_EQ(http.SendData("GET", server.Url("/slow").c_str()), 1);
    // Makes sure that the first request has reached the server, so that a transfer under way is
    // what gets replaced.
    ASSERT_TRUE(server.WaitForRequests(1, 20s));
    ASSERT_EQ(http.SendData("GET", server.Url("/fast").c_str()), 1);
    ASSERT_EQ(WaitForEnd(http), CMorvaneHttp::kFinished);
    EXPECT_EQ(http.SaveData(dir_.File("f").c_str()), 0);
    EXPECT_EQ(zavo::test::ReadFile(dir_.File("f")), "fast");
}

// An empty, a null and a malformed URL make SendData return 0 instead of 1, and no transfer is
// left running.
TEST_F(DownloadTest, UnusableUrlsAreRefusedAtOnce) {
    CMorvaneHttp http;
    EXPECT_EQ(http.SendData("GET", ""), 0);
    EXPECT_EQ(http.SendData("GET", nullptr), 0);
    EXPECT_EQ(http.SendData("GET", "http://bad host/x"), 0);
    EXPECT_EQ(http.GetState(), CMorvaneHttp::kFailed);
}

TEST_F(DownloadTest, CarouselPatternSavesWithinItsPolls) {
    RawReply reply;
    reply.body = "picture bytes";
    RawHttpServer server(zavo::test::Always(reply));
    std::string target = dir_.File(CMorvaneHttp::UrlToFileName(server.Url("/p.png").c_str()));
    bool saved = false;
    // Up to ten attempts with a fresh object each, and up to 100 polls of 5 ms per attempt, about
    // half a second.
    for (int attempt = 0; attempt < 10 && !saved; ++attempt) {
        CMorvaneHttp http;
        http.SendData("GET", server.Url("/p.png").c_str(), "", "", 0, "", "", "");
        int polls = 0;
        while (http.GetState() > 0 && polls++ < 100) std::this_thread::sleep_for(5ms);
        // If the polls ran out while the transfer was running, SaveData returns -1 and the next
        // attempt starts over.
        saved = http.SaveData(target.c_str()) == 0 && http.GetState() <= 0;
    }
    EXPECT_TRUE(saved);
    EXPECT_EQ(zavo::test::ReadFile(target), "picture bytes");
}

TEST_F(DownloadTest, BodiesWaitInTheNamedTempFolderAndGoWithTheObject) {
    // A name that climbs out of the temp folder does not take effect; the next call sets the one
    // used below.
    CMorvaneHttp::InitHttpPath("../escape");  // ignored
    CMorvaneHttp::InitHttpPath("ZavoTV_HTTP");
    RawReply reply;
    reply.body = "held";
    RawHttpServer server(zavo::test::Always(reply));
    std::string folder = std::string(GetTempFolder()) + "/ZavoTV_HTTP";
    {
        CMorvaneHttp http;
        ASSERT_EQ(http.SendData("GET", server.Url("/x").c_str()), 1);
        ASSERT_EQ(WaitForEnd(http), CMorvaneHttp::kFinished);
        EXPECT_TRUE(zavo::test::FileExists(folder));
    }
    // rmdir refuses a folder that still has entries, so its success proves the deletion.
    EXPECT_EQ(::rmdir(folder.c_str()), 0);  // empty again: the held body was deleted
}

// The process id in a body's name decides: a file whose process has ended is removed when the
// folder is named, while files of a running process and files with other names stay.
TEST_F(DownloadTest, BodiesLeftByEndedProcessesGoAtTheNextStart) {
    std::string folder = std::string(GetTempFolder()) + "/ZavoTV_Orphans";
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    // Gives a process id known to have ended. The child leaves through _exit, so it runs none of
    // the exit handlers inherited from the test program.
    pid_t ended = ::fork();
    if (ended == 0)
        ::_exit(0);
    int status = 0;
    // Until it is waited for, an ended child keeps its process id as a zombie and could still pass
    // for a running process.
    ASSERT_EQ(::waitpid(ended, &status, 0), ended);
    const std::string dead = folder + "/body-" + std::to_string(ended) + "-AbC123";
    const std::string mine = folder + "/body-" + std::to_string(::getpid()) + "-XyZ789";
    const std::string other = folder + "/notes.txt";
    for (const std::string& f : {dead, mine, other}) ASSERT_TRUE(zavo::test::WriteFile(f, "x"));

    CMorvaneHttp::InitHttpPath("ZavoTV_Orphans");  // start-up names the folder
    EXPECT_FALSE(zavo::test::FileExists(dead));
    EXPECT_TRUE(zavo::test::FileExists(mine));  // this process still runs
    EXPECT_TRUE(zavo::test::FileExists(other));

    // A body of this process carries its id, so a later start can tell.
    RawReply reply;
    // Keeps the transfer unfinished, so its body file is still there when the folder is listed.
    reply.behaviour = Behaviour::StallAfterHeaders;
    reply.body = "never whole";
    RawHttpServer server(zavo::test::Always(reply));
    {
        CMorvaneHttp http;
        ASSERT_EQ(http.SendData("GET", server.Url("/x").c_str()), 1);
        ASSERT_TRUE(server.WaitForRequests(1, 10s));
        int bodies = 0;
        if (DIR* d = ::opendir(folder.c_str())) {
            // rfind with position 0 can match at the start alone, so it works as a prefix test. If
            // the folder cannot be opened, the count stays 0 and the check fails.
            std::string prefix = "body-" + std::to_string(::getpid()) + "-";
            while (dirent* e = ::readdir(d)) bodies += std::string(e->d_name).rfind(prefix, 0) == 0;
            ::closedir(d);
        }
        EXPECT_EQ(bodies, 2);  // the planted one and the running transfer's
    }
    // Moves the process back to the other folder name before this folder is removed.
    CMorvaneHttp::InitHttpPath("ZavoTV_HTTP");
    // The transfer's own body went with its object, so removing the two planted files must leave
    // the folder empty for rmdir.
    for (const std::string& f : {mine, other}) ::unlink(f.c_str());
    EXPECT_EQ(::rmdir(folder.c_str()), 0);
}

}  // namespace
