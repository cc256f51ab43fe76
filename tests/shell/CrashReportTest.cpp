/*
 * Starts a separate probe program that crashes in a chosen way, then judges the crash handler from
 * outside, by the signal that ended the child and the files it left. Each crashing test makes a
 * scratch folder, gives it to the child through RunProbe and counts what is there through Reports.
 * The crash therefore happens in the child and not in the test process.
 */
#include "CrashReport.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include "ScratchFolder.h"

extern char** environ;

namespace zavo {
namespace {

// tm_mon counts from 0, so 5 gives 06, and the year is not part of the name. Milliseconds are
// padded to two digits, not three: 7 becomes 07 while 123 stays as it is.
TEST(CrashReportTest, DumpFileNameFormat) {
    std::tm t{};
    t.tm_mon = 5;  // June
    t.tm_mday = 15;
    t.tm_hour = 13;
    t.tm_min = 5;
    t.tm_sec = 9;
    EXPECT_EQ(FormatDumpFileName("C:\\Tempdmp", "ZavoTV.exe", t, 123),
              "C:\\Tempdmp/ZavoTV.exe.06月15日13时05分09秒123毫秒dmp.xml");
    EXPECT_EQ(FormatDumpFileName("/d", "ZavoTV", t, 7),
              "/d/ZavoTV.06月15日13时05分09秒07毫秒dmp.xml");
}

// A folder that cannot be opened gives an empty list, the same as an empty folder. Names that
// start with a dot are skipped, which also keeps . and .. out of the counts.
std::vector<std::string> Reports(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* d = ::opendir(folder.c_str())) {
        while (dirent* e = ::readdir(d)) {
            if (e->d_name[0] != '.')
                names.push_back(folder + "/" + e->d_name);
        }
        ::closedir(d);
    }
    return names;
}

struct Outcome {
    int signal = 0;  // the signal that ended the child, 0 when it exited
    std::vector<std::string> reports;
};

// The child gets just three variables, all naming the scratch folder, so its usual dump folder and
// a fallback under TMPDIR both land where the test can look. If the spawn fails, signal stays 0,
// which none of the callers accepts.
Outcome RunProbe(const std::string& how, const std::string& state) {
    const std::string probe =
        std::string(std::getenv("ZAVO_BUILD_DIR")) + "/tests/zavo-crash-probe";
    std::vector<std::string> env = {"XDG_STATE_HOME=" + state, "HOME=" + state, "TMPDIR=" + state};
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string arg0 = probe, arg1 = how;
    char* argv[] = {arg0.data(), arg1.data(), nullptr};
    pid_t pid = 0;
    Outcome out;
    if (::posix_spawn(&pid, probe.c_str(), nullptr, nullptr, argv, envp.data()) != 0)
        return out;
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFSIGNALED(status))
        out.signal = WTERMSIG(status);
    out.reports = Reports(state + "/ZavoTV/dumps");
    return out;
}

std::string Read(const std::string& path) {
    return test::ReadFile(path);
}

TEST(CrashReportTest, ACrashLeavesOneReportAndDiesByItsSignal) {
    const struct {
        const char* how;
        int signal;
        const char* text;
    } cases[] = {
        {"segv", SIGSEGV, "SIGSEGV (signal 11)"},
        {"thread", SIGSEGV, "SIGSEGV"},
        {"threads", SIGSEGV, "SIGSEGV"},
        {"abort", SIGABRT, "SIGABRT"},
        {"terminate", SIGABRT, "unhandled exception"},
        {"fpe", SIGFPE, "SIGFPE"},
    };
    // A fresh folder for each case ties the count of one report to that case. With "threads" four
    // threads fault at about the same time, and still a single file may appear.
    for (const auto& c : cases) {
        test::ScratchFolder state;
        const Outcome o = RunProbe(c.how, state.Path());
        EXPECT_EQ(o.signal, c.signal) << c.how;
        ASSERT_EQ(o.reports.size(), 1u) << c.how;
        const std::string report = Read(o.reports[0]);
        EXPECT_NE(report.find(c.text), std::string::npos) << c.how << "\n" << report.substr(0, 300);
        EXPECT_NE(report.find("frames:\n"), std::string::npos);
        EXPECT_NE(report.find("maps:\n"), std::string::npos);
        EXPECT_NE(report.find("zavo-crash-probe"), std::string::npos);  // in the frames or maps
        EXPECT_NE(o.reports[0].find("/zavo-crash-probe."), std::string::npos);
        EXPECT_NE(o.reports[0].find("毫秒dmp.xml"), std::string::npos);
        struct stat st;
        ASSERT_EQ(::stat(o.reports[0].c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u) << c.how;
        ASSERT_EQ(::stat((state.Path() + "/ZavoTV/dumps").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
    }
}

TEST(CrashReportTest, ALinkInPlaceOfTheDumpsFolderIsNeverWrittenThrough) {
    test::ScratchFolder state;
    test::ScratchFolder elsewhere;
    ASSERT_EQ(::mkdir((state.Path() + "/ZavoTV").c_str(), 0700), 0);
    ASSERT_EQ(::symlink(elsewhere.Path().c_str(), (state.Path() + "/ZavoTV/dumps").c_str()), 0);
    const Outcome o = RunProbe("segv", state.Path());
    EXPECT_EQ(o.signal, SIGSEGV);
    EXPECT_TRUE(Reports(elsewhere.Path()).empty()) << "nothing is written through the link";
    // The report went to a private folder made beside the others instead.
    std::vector<std::string> made;
    for (const std::string& f : Reports(state.Path())) {
        if (f.find("/ZavoTV-dumps-") != std::string::npos)
            made.push_back(f);
    }
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(Reports(made[0]).size(), 1u);
}

TEST(CrashReportTest, AnUnwritableStateFolderStillDiesByTheSignal) {
    test::ScratchFolder state;
    // With mode 0500 an ordinary user's child can enter the folder but create nothing in it, so
    // only the signal is checked. The mode is put back afterwards so that the scratch folder can
    // be removed.
    ASSERT_EQ(::chmod(state.Path().c_str(), 0500), 0);
    const Outcome o = RunProbe("segv", state.Path());
    ::chmod(state.Path().c_str(), 0700);
    EXPECT_EQ(o.signal, SIGSEGV);
}

}  // namespace
}  // namespace zavo
