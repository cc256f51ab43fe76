#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "RawHttpServer.h"
#include "ScratchFolder.h"

namespace {

using zavo::test::RawHttpServer;
using zavo::test::RawReply;

// Runs build/bin/zavo-fetch with args; its exit status, or -1.
int RunZavoFetch(const std::vector<std::string>& args) {
    const char* build = std::getenv("ZAVO_BUILD_DIR");
    std::string program = std::string(build != nullptr ? build : ".") + "/bin/zavo-fetch";
    pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> argv = {program.data()};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

TEST(ZavoFetch, FetchesIntoTheFileAndReportsNoAnswer) {
    RawReply reply;
    reply.status = 404;
    reply.body = "<html>not here</html>";
    RawHttpServer server(zavo::test::Always(reply));
    zavo::test::ScratchFolder dir;
    EXPECT_EQ(RunZavoFetch({server.Url("/Client/live?x=1"), dir.File("out")}), 0);
    EXPECT_EQ(zavo::test::ReadFile(dir.File("out")), reply.body);
    ASSERT_EQ(server.RequestCount(), 1u);
    EXPECT_EQ(server.Requests()[0].target, "/Client/live?x=1");

    std::string closed;
    {
        RawHttpServer gone(zavo::test::Always(RawReply()));
        closed = gone.Url("/x");
    }
    EXPECT_EQ(RunZavoFetch({closed, dir.File("none")}), 1);
    EXPECT_FALSE(zavo::test::FileExists(dir.File("none")));
    EXPECT_EQ(RunZavoFetch({server.Url("/x")}), 2);
}

}  // namespace
