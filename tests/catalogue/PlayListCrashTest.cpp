// The play list file survives a process killed while saving, a folder it may
// not write and a disk that is full: the old file stays whole, the list in
// memory stays as it was.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "BoundedCopy.h"
#include "PlayListTestKit.h"
#include "ScratchFolder.h"

namespace zavo::test {
namespace {

constexpr int kNobody = 65534;

// A list of n videos whose ids start at first; long titles make the body
// span many blocks, so a cut write would show.
std::string ManyVideos(int first, int n) {
    std::string entries;
    for (int i = 0; i < n; ++i)
        entries += VideoXml(std::to_string(first + i), std::string(300, 'a' + i % 26), "http://v");
    return entries;
}

std::string Ids(int first, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += (i ? " " : "") + std::to_string(first + i);
    return out;
}

// Runs body in a child process; returns its wait status.
template <typename Body>
int InChild(Body body) {
    pid_t pid = ::fork();
    if (pid == 0) {
        int code = body();
        ::_exit(code);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

class PlayListCrashTest : public ::testing::Test {
protected:
    ScratchFolder dir;
    std::string path = dir.File("PlayListInfoXML");
    RecordingNotices notices;
};

// In the child: load the old list, replace it with 200 new entries and save
// once, stopped by the hook.
int SaveNewList(const std::string& path, PlayListFile::WriteStep step) {
    PlayListFile file(path);
    PlayListEntries entries;
    std::uint64_t key = 1;
    if (file.Load(2, entries, key) != PlayListFile::State::Valid)
        return 20;
    entries.clear();
    for (int i = 0; i < 200; ++i) {
        auto e = std::make_unique<PlayListEntry>();
        e->key = key++;
        e->video = std::make_unique<PlayItem>();
        CopyText(e->video->id, std::to_string(1000 + i).c_str());
        CopyText(e->video->title, std::string(300, 'n').c_str());
        entries.push_back(std::move(e));
    }
    PlayListFile::SetWriteStepHook([step](PlayListFile::WriteStep s) {
        if (s == step)
            ::raise(SIGKILL);
    });
    return file.SaveAll(entries) ? 0 : 1;
}

class KilledWhileSaving : public PlayListCrashTest,
                          public ::testing::WithParamInterface<PlayListFile::WriteStep> {};

TEST_P(KilledWhileSaving, LeavesTheOldListOrTheNewOneWhole) {
    const PlayListFile::WriteStep step = GetParam();
    const std::string old = PlayListXml(ManyVideos(1, 200));
    ASSERT_TRUE(WriteFile(path, old));
    int status = InChild([&] { return SaveNewList(path, step); });
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
    PlayListFile::State state{};
    std::string list = DescribeFile(path, false, &state);
    EXPECT_EQ(state, PlayListFile::State::Valid);
    EXPECT_EQ(list, step == PlayListFile::WriteStep::Renamed ? Ids(1000, 200) : Ids(1, 200));
}

std::string StepName(const ::testing::TestParamInfo<PlayListFile::WriteStep>& info) {
    static const char* const kNames[] = {"opened", "mid_body", "written", "flushed", "renamed"};
    return kNames[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Steps, KilledWhileSaving,
                         ::testing::Values(PlayListFile::WriteStep::Opened,
                                           PlayListFile::WriteStep::MidBody,
                                           PlayListFile::WriteStep::Written,
                                           PlayListFile::WriteStep::Flushed,
                                           PlayListFile::WriteStep::Renamed),
                         StepName);

TEST_F(PlayListCrashTest, KilledAtAnyMomentLeavesAWholeList) {
    const std::string a = PlayListXml(ManyVideos(1, 300));
    ASSERT_TRUE(WriteFile(path, a));
    for (int round = 0; round < 12; ++round) {
        pid_t pid = ::fork();
        if (pid == 0) {
            // Load and save the same list until killed.
            for (;;) {
                RecordingNotices n;
                PlayListStore store(n, path);
                store.LoadPlayList();
                if (!store.SavePlayList())
                    ::_exit(3);
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(3 + round * 2));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
        PlayListFile::State state{};
        EXPECT_EQ(DescribeFile(path, false, &state), Ids(1, 300)) << "round " << round;
        EXPECT_EQ(state, PlayListFile::State::Valid);
    }
}

// Drops root's right to write anywhere (a root test run would write into a
// read-only folder regardless).
bool BecomeUnprivileged() {
    if (::geteuid() != 0)
        return true;
    return ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0;
}

TEST_F(PlayListCrashTest, AReadOnlyFolderKeepsTheOldFileAndTheList) {
    const std::string folder = dir.File("ro");
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    const std::string file = folder + "/PlayListInfoXML";
    const std::string old = PlayListXml(VideoXml("1", "a") + VideoXml("2", "b"));
    ASSERT_TRUE(WriteFile(file, old));
    ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
    int status = InChild([&] {
        if (!BecomeUnprivileged())
            return 10;
        RecordingNotices n;
        PlayListStore store(n, file);
        store.LoadPlayList();
        PlayItem v{};
        CopyText(v.id, "3");
        store.AppendVideo(v);  // its save fails
        if (store.SavePlayList())
            return 11;
        PlayItem r = v;
        r.memorytime = 500;
        store.StoreResumePosition(r);
        if (Describe(store.Entries(), true) != "1 2 3@500*")
            return 12;
        // Showing another filter would read the old file again: refused.
        return !store.ChangeFilter(0) && store.Filter() == 2 &&
                       Describe(store.Entries(), true) == "1 2 3@500*"
                   ? 0
                   : 13;
    });
    ::chmod(folder.c_str(), 0755);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadFile(file), old);
}

// In a child: every write past 64 bytes fails as on a full disk; the list at
// path is loaded, video "3" appended and the list saved. 0 when no save
// succeeded and the list in memory is expected; 10 and up otherwise.
int AppendOnAFullDisk(const std::string& path, const std::string& expected) {
    ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = {64, 64};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
        return 10;
    RecordingNotices n;
    PlayListStore store(n, path);
    store.LoadPlayList();
    PlayItem v{};
    CopyText(v.id, "3");
    store.AppendVideo(v);
    if (store.SavePlayList())
        return 11;
    return Describe(store.Entries()) == expected ? 0 : 12;
}

TEST_F(PlayListCrashTest, AFullDiskKeepsTheOldFileAndTheList) {
    const std::string old = PlayListXml(VideoXml("1", "a") + VideoXml("2", "b"));
    ASSERT_TRUE(WriteFile(path, old));
    int status = InChild([&] { return AppendOnAFullDisk(path, "1 2 3"); });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadFile(path), old);
}

TEST_F(PlayListCrashTest, ABadFileThatCannotBeKeptIsNotReplaced) {
    const std::string bad =
        "<root><xmlversonnum>2013113</xmlversonnum><list>" + ManyVideos(1, 3) + "</list></root>";
    ASSERT_TRUE(WriteFile(path, bad));
    int status = InChild([&] { return AppendOnAFullDisk(path, "3"); });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadFile(path), bad);
    EXPECT_FALSE(FileExists(path + ".bad"));
}

}  // namespace
}  // namespace zavo::test
