/*
 * Checks URL splitting and HTTP transfers into files against servers on the loopback address.
 * Scripted RawHttpServer replies produce cut, stalled, endless or redirected answers and record
 * what was requested, while httplib servers supply conforming chunked and slow bodies. The fixture
 * sets short process-wide limits before each test and restores the defaults afterwards, so a test
 * that needs other limits sets them after SetUp. Result 1 means an answer was taken, even an error
 * page or a body cut short; 0 means failure, and then an older destination file must survive
 * untouched. Counting the entries in the scratch folder shows whether a temporary part was left
 * behind.
 */
#include "Http.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "HttpTransfer.h"
#include "RawHttpServer.h"
#include "ScratchFolder.h"
#include "TextCoding.h"

namespace {

using zavo::test::Behaviour;
using zavo::test::FileExists;
using zavo::test::RawHttpServer;
using zavo::test::RawReply;
using zavo::test::RawRequest;
using zavo::test::ReadFile;
using namespace std::chrono_literals;

TEST(SplitUrl, HostAndPath) {
    struct Case {
        const char* url;
        const char* host;
        const char* path;  // nullptr: no path
    } cases[] = {
        {"http://api.example/Client/live", "api.example", "/Client/live"},
        {"api.example/Client/live", "api.example", "/Client/live"},
        {"http://api.example", "api.example", nullptr},
        {"http://api.example/Client/search/get/abc?x=1", "api.example",
         "/Client/search/get/abc?x=1"},
        {"http://127.0.0.1:8080/a/b", "127.0.0.1:8080", "/a/b"},
        {"http://h:80/", "h:80", "/"},
        {"http://h?x=1", "h?x=1", nullptr},
        {"", "", nullptr},
        {"see http://h/p", "h", "/p"},
        {"HTTP://h/p", "HTTP:", "//h/p"},  // the scheme is exact and case-sensitive
    };
    for (const Case& c : cases) {
        char host[kHostBufferSize];
        // Filled with non-zero bytes so that a missing terminator would show up in the comparison,
        // the empty URL included.
        std::memset(host, 'x', sizeof host);
        SplitHost(c.url, host);
        EXPECT_STREQ(host, c.host) << c.url;
        const char* path = SplitPath(c.url);
        if (c.path == nullptr) {
            EXPECT_EQ(path, nullptr) << c.url;
        } else {
            ASSERT_NE(path, nullptr) << c.url;
            EXPECT_STREQ(path, c.path) << c.url;
            EXPECT_GE(path, c.url);  // a pointer into the URL, not a copy
        }
    }
}

TEST(SplitUrl, LongHostIsCutAndTerminated) {
    std::string url = "http://" + std::string(5000, 'a') + "/p";
    // The eight extra bytes act as a guard zone: they keep their 'x' only if SplitHost respects
    // kHostBufferSize.
    char host[kHostBufferSize + 8];
    std::memset(host, 'x', sizeof host);
    SplitHost(url.c_str(), host);
    EXPECT_EQ(std::strlen(host), kHostBufferSize - 1);
    EXPECT_EQ(host[kHostBufferSize], 'x');  // nothing written past the buffer
    // A null URL is accepted: the host becomes empty, overwriting the long one from before, and
    // there is no path.
    SplitHost(nullptr, host);
    EXPECT_STREQ(host, "");
    EXPECT_EQ(SplitPath(nullptr), nullptr);
}

class HttpTest : public ::testing::Test {
protected:
    void SetUp() override {
        zavo::HttpLimits limits;
        limits.connectTimeoutMs = 5000;
        limits.stallSeconds = 1;  // a stall ends quickly in tests
        // 1,048,576 bytes: larger than the finite bodies used with this limit, and quickly
        // exceeded by an endless one.
        limits.maxBodyBytes = 1 << 20;
        zavo::SetHttpLimits(limits);
    }
    // The limits belong to the process, not the fixture, so without this reset they would leak
    // into the next test.
    void TearDown() override { zavo::SetHttpLimits(zavo::HttpLimits()); }

    int Fetch(RawHttpServer& server, const char* path, const std::string& file,
              const char* headers = "") {
        // The string behind Host() lives until the end of this full expression, so its c_str()
        // stays valid for the whole call.
        return FetchToFile(server.Host().c_str(), path, file.c_str(), headers);
    }
    // The repeating alphabet makes lost or misplaced bytes visible, unless the shift is a multiple
    // of 26.
    std::string Body(size_t n) const {
        std::string body;
        for (size_t i = 0; i < n; ++i) body.push_back(static_cast<char>('a' + i % 26));
        return body;
    }
    // Runs a GET into file_ on a worker, sets the stop flag once the server
    // has seen `requests` requests in all, and returns the transfer's result.
    int TransferThenStop(RawHttpServer& server, const char* path, size_t requests) {
        std::atomic<bool> stop{false};
        std::string host = server.Host();
        int result = -1;
        // The worker writes result and the caller reads it only after join(), so a plain int is
        // enough; stop is shared while both threads run and has to be atomic.
        std::thread worker([&] {
            result = TransferToFile(nullptr, "GET", &stop, host.c_str(), path, file_.c_str(),
                                    nullptr);
        });
        bool seen = server.WaitForRequests(requests, 10s);
        // Set even when the wait timed out, because otherwise join() could wait for an endless
        // transfer that nobody stops.
        stop = true;
        worker.join();
        EXPECT_TRUE(seen) << "the server never saw the request";
        return result;
    }
    // Counts directory entries other than "." and "..". A hidden name of three or more characters
    // counts too, so a dot-prefixed temporary file would be noticed. A folder that can't be opened
    // counts as 0.
    size_t FolderSize() const {
        size_t n = 0;
        if (DIR* d = ::opendir(dir_.Path().c_str())) {
            while (dirent* e = ::readdir(d)) n += e->d_name[0] != '.' || std::strlen(e->d_name) > 2;
            ::closedir(d);
        }
        return n;
    }
    // Must stay declared before file_, whose initializer uses it.
    zavo::test::ScratchFolder dir_;
    std::string file_ = dir_.File("out.xml");
};

TEST_F(HttpTest, ErrorStatusBodyIsTheResult) {
    // Both rounds write the same file_, so the second also shows that a new error page replaces
    // the previous one.
    for (int status : {404, 500}) {
        RawReply reply;
        reply.status = status;
        reply.reason = "Error";
        reply.body = "<html><body>error " + std::to_string(status) + "</body></html>";
        RawHttpServer server(zavo::test::Always(reply));
        ASSERT_TRUE(server.IsListening());
        EXPECT_EQ(Fetch(server, "/Client/live", file_), 1);
        EXPECT_EQ(ReadFile(file_), reply.body);
    }
}

TEST_F(HttpTest, RequestCarriesTheFixedSettingsAndTheExactPath) {
    RawReply reply;
    reply.body = "<root/>";
    RawHttpServer server(zavo::test::Always(reply));
    EXPECT_EQ(Fetch(server, "/Client/search/get/abc?x=1", file_), 1);
    // A null path asks for "/", as the second recorded target shows.
    EXPECT_EQ(Fetch(server, nullptr, file_), 1);
    EXPECT_EQ(Fetch(server, "/a/../b//c", file_, "X-One: 1\r\nX-Two: 2\r\n"), 1);
    // Bytes that can't stand in a request line are percent-encoded: the space becomes %20, 0x01
    // becomes %01 and 0xE4 becomes %E4, while the slashes stay.
    EXPECT_EQ(Fetch(server, "/pic/a b\x01\xe4.jpg", file_), 1);
    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].target, "/Client/search/get/abc?x=1");
    EXPECT_EQ(requests[0].Header("User-Agent"), "zavo");
    EXPECT_EQ(requests[0].Header("Accept"), "*/*");
    EXPECT_EQ(requests[0].Header("Host"), server.Host());
    // Header() gives "" for a header that was not sent, so this proves X-One is absent when the
    // caller passes no headers.
    EXPECT_EQ(requests[0].Header("X-One"), "");
    EXPECT_EQ(requests[1].target, "/");
    EXPECT_EQ(requests[2].target, "/a/../b//c");  // sent as given, not normalised
    EXPECT_EQ(requests[2].Header("X-One"), "1");
    EXPECT_EQ(requests[2].Header("X-Two"), "2");
    EXPECT_EQ(requests[3].target, "/pic/a%20b%01%E4.jpg");
    EXPECT_EQ(ReadFile(file_), "<root/>");
}

TEST_F(HttpTest, BodyCutShortKeepsResultOneAndThePartReceived) {
    std::string body = Body(10000);
    // Of 10000 bytes the server sends 0, 5000 and 9900 before closing. Even with nothing received
    // the file is created, empty, and the result stays 1.
    for (double fraction : {0.0, 0.5, 0.99}) {
        RawReply reply;
        reply.behaviour = Behaviour::CloseAtFraction;
        reply.fraction = fraction;
        reply.body = body;
        RawHttpServer server(zavo::test::Always(reply));
        EXPECT_EQ(Fetch(server, "/doc", file_), 1) << fraction;
        size_t part = static_cast<size_t>(body.size() * fraction);
        bool exists = false;
        EXPECT_EQ(ReadFile(file_, &exists), body.substr(0, part)) << fraction;
        EXPECT_TRUE(exists) << fraction;
    }
}

// Once the headers have arrived the answer counts, so a stall in the body is treated like a cut:
// result 1 and a file holding what came, here nothing. Compare NeverAnswer below, where no headers
// arrive and the result is 0.
TEST_F(HttpTest, StallAfterHeadersEndsWithinTheStallLimit) {
    RawReply reply;
    reply.behaviour = Behaviour::StallAfterHeaders;
    reply.body = Body(100);
    RawHttpServer server(zavo::test::Always(reply));
    EXPECT_EQ(Fetch(server, "/doc", file_), 1);
    bool exists = false;
    EXPECT_EQ(ReadFile(file_, &exists), "");
    EXPECT_TRUE(exists);
}

TEST_F(HttpTest, EndlessBodyPastTheSizeLimitFailsAndKeepsTheOlderFile) {
    ASSERT_TRUE(zavo::test::WriteFile(file_, "older"));
    RawReply reply;
    reply.behaviour = Behaviour::EndlessBody;
    RawHttpServer server(zavo::test::Always(reply));
    // Unlike a connection that breaks off, passing the size limit discards the body, so the older
    // content stays.
    EXPECT_EQ(Fetch(server, "/doc", file_), 0);
    EXPECT_EQ(ReadFile(file_), "older");
    EXPECT_EQ(FolderSize(), 1u);  // no temporary part left beside it

    // The process limit bounds the transfer layer itself: there the body is cut.
    std::string body;
    zavo::HttpCallbacks callbacks;
    // Returning true asks for more data, so it is the limit and not this callback that ends the
    // transfer.
    callbacks.onBody = [&](const char* data, std::size_t size) {
        body.append(data, size);
        return true;
    };
    zavo::HttpRequest request;
    std::string host = server.Host();
    request.host = host.c_str();
    request.path = "/doc";
    zavo::HttpResult result = zavo::PerformHttp(request, callbacks);
    // The transfer layer reports a cut, with overLimit telling it apart from a closed connection.
    // It hands over exactly the permitted 1,048,576 bytes, not the rest of the piece that crossed
    // the limit.
    EXPECT_EQ(result.outcome, zavo::HttpOutcome::Cut);
    EXPECT_TRUE(result.overLimit);
    EXPECT_EQ(body.size(), static_cast<size_t>(1 << 20));
}

TEST_F(HttpTest, NoAnswerOrNoServerGivesZeroAndKeepsTheOlderFile) {
    ASSERT_TRUE(zavo::test::WriteFile(file_, "older"));
    RawReply reply;
    reply.behaviour = Behaviour::NeverAnswer;
    RawHttpServer silent(zavo::test::Always(reply));
    // Here the one-second stall limit from SetUp ends the wait for an answer.
    EXPECT_EQ(Fetch(silent, "/doc", file_), 0);

    std::string closedHost;
    {
        // The inner scope destroys the server before its address is used, which leaves a port that
        // was just valid but has no listener.
        RawHttpServer gone(zavo::test::Always(RawReply()));
        closedHost = gone.Host();
    }
    EXPECT_EQ(FetchToFile(closedHost.c_str(), "/doc", file_.c_str(), ""), 0);
    // Malformed hosts: empty, with a space, with user info, and with ports outside 1 to 65535 or
    // not numeric. Each must fail without disturbing the older file.
    for (const char* host : {"", "bad host", "user@127.0.0.1", "h:0", "h:65536", "h:x"}) {
        EXPECT_EQ(FetchToFile(host, "/doc", file_.c_str(), ""), 0) << host;
    }
    EXPECT_EQ(ReadFile(file_), "older");
}

// The result tells whether an answer came, not whether it could be stored, so callers that need
// the file must check for it themselves. The three destinations are a missing parent folder, a
// path ending in a slash, and "..", which is a directory.
TEST_F(HttpTest, DestinationThatCannotBeCreatedStillGivesOne) {
    RawReply reply;
    reply.body = "<root/>";
    RawHttpServer server(zavo::test::Always(reply));
    EXPECT_EQ(Fetch(server, "/doc", dir_.File("missing/out.xml")), 1);
    // The missing parent is not created on the way.
    EXPECT_FALSE(FileExists(dir_.File("missing")));
    EXPECT_EQ(Fetch(server, "/doc", dir_.Path() + "/"), 1);
    EXPECT_EQ(Fetch(server, "/doc", dir_.File("..")), 1);
}

TEST_F(HttpTest, PictureNamesFromUrlsNeverWriteOutsideTheFolder) {
    RawReply reply;
    reply.body = "picture";
    RawHttpServer server(zavo::test::Always(reply));
    std::string folder = dir_.File("cache");
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    // Joined to the folder, ".." and the empty name point at directories, and 5000 characters
    // exceed what common file systems allow for a name, so those three leave no file. "%2e%2e" is
    // not decoded and is therefore an ordinary name.
    const std::string lasts[] = {"..", "%2e%2e", "", std::string(5000, 'n'), "ok.jpg"};
    for (const std::string& last : lasts) {
        std::string url = server.Url("/pic/" + last);
        std::string path = folder + "/" + UrlFileName(url.c_str());
        // The result is 1 for each name, stored or not, so the directory listing below is the real
        // check.
        EXPECT_EQ(Fetch(server, SplitPath(url.c_str()), path), 1) << last.substr(0, 20);
    }
    EXPECT_EQ(FolderSize(), 1u);  // only "cache" beside it
    std::vector<std::string> names;
    if (DIR* d = ::opendir(folder.c_str())) {
        while (dirent* e = ::readdir(d)) {
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                names.push_back(e->d_name);
        }
        ::closedir(d);
    }
    // readdir gives no fixed order, so the names are sorted before the comparison.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"%2e%2e", "ok.jpg"}));
}

TEST_F(HttpTest, ChunkedBodiesFromAConformingServerArriveWhole) {
    httplib::Server server;
    std::string body = Body(300000);
    server.Get("/chunked", [&](const httplib::Request&, httplib::Response& res) {
        // httplib calls the provider again and again with the offset reached so far. The 300000
        // bytes go out as 42 pieces of 7000 and one of 6000; the next call finds nothing left and
        // ends the body with done().
        res.set_chunked_content_provider("text/xml", [&](size_t offset, httplib::DataSink& sink) {
            if (offset < body.size()) {
                sink.write(body.data() + offset, std::min<size_t>(7000, body.size() - offset));
            } else {
                sink.done();
            }
            return true;
        });
    });
    // Echoes the content type and the body in one string, so a single comparison covers both.
    server.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content(req.get_header_value("Content-Type") + "|" + req.body, "text/plain");
    });
    // Binding before the thread starts makes the port known here, and a failed bind ends the test
    // before there is a thread to join.
    int port = server.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    std::thread serving([&] { server.listen_after_bind(); });  // connects wait in the backlog
    std::string host = "127.0.0.1:" + std::to_string(port);
    EXPECT_EQ(FetchToFile(host.c_str(), "/chunked", file_.c_str(), ""), 1);
    // Compared inside EXPECT_TRUE so that a mismatch does not print 300000 bytes.
    EXPECT_TRUE(ReadFile(file_) == body);
    EXPECT_EQ(TransferToFile("k=v", "POST", nullptr, host.c_str(), "/echo", file_.c_str(),
                             "Content-Type:application/x-www-form-urlencoded;charset=utf-8\r\n"),
              1);
    EXPECT_EQ(ReadFile(file_), "application/x-www-form-urlencoded;charset=utf-8|k=v");
    // listen_after_bind() returns only once the server is stopped, so stop() has to come before
    // join().
    server.stop();
    serving.join();
}

TEST_F(HttpTest, RedirectsAreFollowed) {
    // Only "/old" redirects. The file must hold the final body, with nothing of the "moved" text
    // sent along with the 302.
    RawHttpServer server([](const RawRequest& r) {
        RawReply reply;
        if (r.target == "/old") {
            reply.status = 302;
            reply.reason = "Found";
            reply.body = "moved";
            reply.extraHeaders.push_back("Location: /new");
        } else {
            reply.body = "new body";
        }
        return reply;
    });
    EXPECT_EQ(Fetch(server, "/old", file_), 1);
    EXPECT_EQ(ReadFile(file_), "new body");
}

TEST_F(HttpTest, PostSendsTheBodyWithOnlyTheCallersHeaders) {
    RawReply reply;
    reply.body = "done";
    RawHttpServer server(zavo::test::Always(reply));
    std::string host = server.Host();
    EXPECT_EQ(
        TransferToFile("a=1&b=2", "POST", nullptr, host.c_str(), "/events", file_.c_str(), ""), 1);
    EXPECT_EQ(TransferToFile(std::string(10239, 'p').c_str(), "POST", nullptr, host.c_str(), "/big",
                             file_.c_str(), "Content-Type: text/plain\r\n"),
              1);
    // A null body with POST is still a POST with an explicit length of 0, not a request without a
    // length.
    EXPECT_EQ(
        TransferToFile(nullptr, "POST", nullptr, host.c_str(), "/empty", file_.c_str(), nullptr),
        1);
    // Only the POST calls here send their body; for GET and DELETE the text is dropped.
    EXPECT_EQ(
        TransferToFile("ignored", "GET", nullptr, host.c_str(), "/get", file_.c_str(), nullptr), 1);
    EXPECT_EQ(TransferToFile("ignored", "DELETE", nullptr, host.c_str(), "/del", file_.c_str(),
                             "X: 1\r\n"),
              1);
    // A method containing a space is refused before anything is sent, which is why the server sees
    // five requests for six calls.
    EXPECT_EQ(TransferToFile("", "BAD VERB", nullptr, host.c_str(), "/x", file_.c_str(), nullptr),
              0);
    auto r = server.Requests();
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ(r[0].method, "POST");
    EXPECT_EQ(r[0].body, "a=1&b=2");
    // No Content-Type is added on the caller's behalf. Expect must be missing as well, for the
    // large body too, so the body never waits for an interim answer.
    EXPECT_EQ(r[0].Header("Content-Type"), "");
    EXPECT_EQ(r[0].Header("Expect"), "");
    EXPECT_EQ(r[1].body.size(), 10239u);
    EXPECT_EQ(r[1].Header("Content-Type"), "text/plain");
    EXPECT_EQ(r[1].Header("Expect"), "");
    EXPECT_EQ(r[2].body, "");
    EXPECT_EQ(r[2].Header("Content-Length"), "0");
    EXPECT_EQ(r[3].method, "GET");
    EXPECT_EQ(r[3].body, "");
    EXPECT_EQ(r[4].method, "DELETE");
    EXPECT_EQ(r[4].body, "");
    EXPECT_EQ(r[4].Header("X"), "1");
    EXPECT_EQ(ReadFile(file_), "done");
}

TEST_F(HttpTest, StopFlagDuringTheBodyDeletesThePartAndGivesZero) {
    // Starts from the limits SetUp made and changes one field, so the short connect and stall
    // limits stay in force.
    zavo::HttpLimits limits = zavo::GetHttpLimits();
    limits.maxBodyBytes = 1LL << 40;  // only the stop flag can end this one
    zavo::SetHttpLimits(limits);
    RawReply reply;
    reply.behaviour = Behaviour::EndlessBody;
    RawHttpServer server(zavo::test::Always(reply));
    // A stop differs from a body cut by the server: the part received is thrown away and the
    // result is 0, not 1.
    EXPECT_EQ(TransferThenStop(server, "/big", 1), 0);
    EXPECT_FALSE(FileExists(file_));
    EXPECT_EQ(FolderSize(), 0u);  // the temporary part is gone too

    // An earlier success under the same name stays.
    ASSERT_TRUE(zavo::test::WriteFile(file_, "earlier"));
    // The server counts requests over its whole life, so the second transfer has to wait for a
    // total of 2. Waiting for 1 would return at once and could set the flag before this request
    // arrived.
    EXPECT_EQ(TransferThenStop(server, "/big", 2), 0);
    EXPECT_TRUE(ReadFile(file_) == "earlier");
}

TEST_F(HttpTest, StopFlagWhileWaitingForAnAnswerEndsTheTransfer) {
    zavo::HttpLimits limits = zavo::GetHttpLimits();
    limits.stallSeconds = 600;  // only the stop flag can end this one
    zavo::SetHttpLimits(limits);
    RawReply reply;
    reply.behaviour = Behaviour::NeverAnswer;
    RawHttpServer server(zavo::test::Always(reply));
    // The flag must be noticed while no data flows at all, so checking it only when body bytes
    // arrive would not be enough.
    EXPECT_EQ(TransferThenStop(server, "/slow", 1), 0);
    EXPECT_FALSE(FileExists(file_));
}

// A server whose every answer is a redirect to location (a function of the
// request, so a loop can point back at itself).
RawHttpServer::Handler RedirectTo(std::function<std::string(const RawRequest&)> location) {
    // The function is captured by value because the handler outlives this call and its parameter.
    return [location](const RawRequest& r) {
        RawReply reply;
        reply.status = 302;
        reply.reason = "Found";
        reply.body = "moved";
        reply.extraHeaders.push_back("Location: " + location(r));
        return reply;
    };
}

TEST_F(HttpTest, RedirectThatCannotBeFollowedFailsAndKeepsTheOlderFile) {
    std::string closedHost = zavo::test::ClosedHost();
    RawReply plain;
    plain.body = "https body";
    // Speaks plain HTTP, but is named below in https and ftp locations. Any request it records
    // would mean the scheme was ignored.
    RawHttpServer secure(zavo::test::Always(plain));
    std::string secureHost = secure.Host();
    struct Case {
        const char* what;
        // Builds the Location value from the request. The loop case appends an "x" each time
        // (/doc, /docx, /docxx), so no URL repeats and only a limit on the number of hops can end
        // it.
        std::function<std::string(const RawRequest&)> location;
    } cases[] = {
        {"closed port", [&](const RawRequest&) { return "http://" + closedHost + "/doc"; }},
        {"https", [&](const RawRequest&) { return "https://" + secureHost + "/doc"; }},
        {"ftp", [&](const RawRequest&) { return "ftp://" + secureHost + "/doc"; }},
        {"loop", [](const RawRequest& r) { return r.target + "x"; }},
    };
    for (const Case& c : cases) {
        RawHttpServer server(RedirectTo(c.location));
        // Written anew for each case, so a file damaged by one case can't affect the next.
        ASSERT_TRUE(zavo::test::WriteFile(file_, "older"));
        EXPECT_EQ(Fetch(server, "/doc", file_), 0) << c.what;
        // Both transfer functions have to agree, so each case goes through each of them.
        EXPECT_EQ(TransferToFile(nullptr, "GET", nullptr, server.Host().c_str(), "/doc",
                                 file_.c_str(), nullptr),
                  0)
            << c.what;
        EXPECT_EQ(ReadFile(file_), "older") << c.what;
        EXPECT_EQ(FolderSize(), 1u) << c.what;
    }
    EXPECT_EQ(secure.RequestCount(), 0u);  // nothing followed to the other schemes

    // The loop stops after ten hops: the first request and ten followed.
    RawHttpServer loop(RedirectTo([](const RawRequest& r) { return r.target + "x"; }));
    EXPECT_EQ(Fetch(loop, "/l", file_), 0);
    EXPECT_EQ(loop.RequestCount(), 11u);
}

TEST_F(HttpTest, PathWithoutLeadingSlashIsRefusedWithoutARequest) {
    RawReply reply;
    reply.body = "<root/>";
    RawHttpServer server(zavo::test::Always(reply));
    ASSERT_TRUE(zavo::test::WriteFile(file_, "older"));
    // Without the slash the path would run into the host: "@evil.example/x" would turn the
    // intended host into user info and send the request to evil.example, and "Client/live" would
    // become part of the port.
    for (const char* path : {"Client/live", "@evil.example/x", ":8080/x", "?q=1", ".."}) {
        EXPECT_EQ(Fetch(server, path, file_), 0) << path;
        EXPECT_EQ(TransferToFile(nullptr, "GET", nullptr, server.Host().c_str(), path,
                                 file_.c_str(), nullptr),
                  0)
            << path;
        // An empty URL is how BuildHttpUrl reports the refusal.
        EXPECT_EQ(zavo::BuildHttpUrl(server.Host().c_str(), path), "") << path;
    }
    EXPECT_EQ(server.RequestCount(), 0u);
    EXPECT_EQ(ReadFile(file_), "older");
    EXPECT_EQ(Fetch(server, "", file_), 1);  // "" still asks for "/"
    EXPECT_EQ(server.Requests().at(0).target, "/");
}

TEST_F(HttpTest, WriteErrorInsideTheBodyFailsAndKeepsTheOlderFile) {
    RawReply reply;
    reply.body = Body(200000);
    RawHttpServer server(zavo::test::Always(reply));
    ASSERT_TRUE(zavo::test::WriteFile(file_, "older"));
    std::string host = server.Host();
    // A child with a file-size limit below the body: the write fails inside it.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);  // the write reports EFBIG instead of a signal
        // 50000 bytes against a body of 200000, so the write fails after part of the body has been
        // stored.
        struct rlimit limit = {50000, 50000};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // The child reports only through its exit code: 0 when both calls failed, 10 when only
        // FetchToFile gave 1, 1 when only TransferToFile did, 11 for both. Leaving by _exit skips
        // destructors, so the child does not clean up the folder the parent still checks.
        int fetched = FetchToFile(host.c_str(), "/doc", file_.c_str(), "");
        int transferred =
            TransferToFile(nullptr, "GET", nullptr, host.c_str(), "/doc", file_.c_str(), nullptr);
        ::_exit(fetched * 10 + transferred);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Tells a normal exit from death by a signal, for which WEXITSTATUS would mean nothing.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "FetchToFile*10 + TransferToFile";
    EXPECT_EQ(ReadFile(file_), "older");
    EXPECT_EQ(FolderSize(), 1u);

    // The same body without the limit arrives whole.
    EXPECT_EQ(Fetch(server, "/doc", file_), 1);
    EXPECT_TRUE(ReadFile(file_) == reply.body);
}

// A conforming server for the document bounds: a huge body made on the fly
// and a trickle of two bytes a second.
class DocumentServer {
public:
    DocumentServer() {
        server_.Get("/huge", [](const httplib::Request&, httplib::Response& res) {
            // One shared megabyte is sent repeatedly, so the 300 MB body never exists in memory.
            // It is static because the provider runs after this handler has returned.
            static const std::string chunk(1 << 20, 'h');
            res.set_content_provider(
                kHugeBytes, "text/xml", [](size_t, size_t length, httplib::DataSink& sink) {
                    // The last piece may be shorter than the chunk, hence the minimum. The result
                    // of write is passed on, so the body ends once the client has gone.
                    return sink.write(chunk.data(), std::min(length, chunk.size()));
                });
        });
        server_.Get("/trickle", [this](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("text/xml", [this](size_t, httplib::DataSink& sink) {
                std::unique_lock<std::mutex> lock(lock_);
                // The wait returns true only when stopping_ is set, and false after 500 ms, when
                // one byte is due. That paces the body and lets shutdown interrupt it.
                if (changed_.wait_for(lock, 500ms, [this] { return stopping_; }))
                    return false;
                return sink.write("x", 1);
            });
        });
        server_.Get("/small", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<root/>", "text/xml");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        // Started after the port is bound, and the loop below waits until the server runs, so a
        // quick destructor can't call stop() before there is anything to stop.
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(2ms);
    }
    ~DocumentServer() {
        {
            // Changing the flag under the lock keeps the wake-up from falling between the
            // provider's check of stopping_ and its wait.
            std::lock_guard<std::mutex> lock(lock_);
            stopping_ = true;
        }
        changed_.notify_all();
        server_.stop();
        thread_.join();
    }
    std::string Host() const { return "127.0.0.1:" + std::to_string(port_); }
    static constexpr size_t kHugeBytes = 300u << 20;

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex lock_;
    std::condition_variable changed_;
    bool stopping_ = false;
};

TEST_F(HttpTest, DocumentsPastTheirSizeOrDeadlineFailAndKeepTheOlderFile) {
    // Replaces the 1 MB and one-second limits from SetUp, which could otherwise end these
    // transfers before the document bounds are reached.
    zavo::SetHttpLimits(zavo::HttpLimits());  // the process limits of a real run
    DocumentServer server;
    std::string host = server.Host();
    ASSERT_TRUE(zavo::test::WriteFile(file_, "older"));

    // 300 MB against the document bound of 32 MB.
    EXPECT_EQ(FetchToFile(host.c_str(), "/huge", file_.c_str(), ""), 0);
    EXPECT_EQ(ReadFile(file_), "older");

    // Two bytes a second pass the stall limit; only the deadline ends them.
    zavo::TransferOptions quick{zavo::kDocumentMaxBytes, 1500};
    auto began = std::chrono::steady_clock::now();
    EXPECT_EQ(FetchToFile(host.c_str(), "/trickle", file_.c_str(), "", quick), 0);
    EXPECT_EQ(TransferToFile(nullptr, "GET", nullptr, host.c_str(), "/trickle", file_.c_str(),
                             nullptr, quick),
              0);
    // Two deadlines of 1.5 s take about 3 s; the wide margin allows for a slow machine while still
    // catching a deadline that is not applied.
    EXPECT_LT(std::chrono::steady_clock::now() - began, 30s);
    EXPECT_EQ(ReadFile(file_), "older");
    EXPECT_EQ(FolderSize(), 1u);

    // The process default takes the injected bounds too.
    zavo::SetDocumentTransferOptions({1000, 1500});
    // No options are passed, so the process default applies. Its 1000 bytes would take over eight
    // minutes at this pace, so again the deadline decides.
    EXPECT_EQ(FetchToFile(host.c_str(), "/trickle", file_.c_str(), ""), 0);
    // Put back by hand, because TearDown resets only the HttpLimits.
    zavo::SetDocumentTransferOptions({zavo::kDocumentMaxBytes, zavo::kDocumentDeadlineMs});

    // A document within both bounds arrives.
    EXPECT_EQ(FetchToFile(host.c_str(), "/small", file_.c_str(), "", quick), 1);
    EXPECT_EQ(ReadFile(file_), "<root/>");
}

}  // namespace
