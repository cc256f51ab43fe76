/*
 * Checks where the program's folders end up, that they are private to the user, and what happens
 * when something else sits in their place. The Folders tests call the functions in this process,
 * under scratch XDG folders, while most FolderRules tests use RunChild to start this same program
 * again with a prepared environment. The child prints its folders as name=value lines, or
 * exercises exit, and ends during static initialisation. RunChild splits the output into folders
 * and log, and the tests then look at both the answers and the disk.
 */
#include "Folders.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <thread>
#include <vector>

#include "IniFile.h"
#include "ScratchFolder.h"
#include "ServiceSettings.h"
#include "TextCoding.h"

namespace {

// Child mode: the folder rules need a fresh process (folders are resolved once
// per process), so the tests below start this program again with
// ZAVO_FOLDERS_CHILD set. It runs before any test and before the scratch XDG
// folders of the parent are chosen.
void ReadFoldersUntilExit() {
    // The readers loop for good and are detached, so nothing waits for them and exit runs against
    // live threads. A crash or an abort shows in the child's status, which the parent checks.
    for (int i = 0; i < 6; ++i) {
        std::thread([] {
            for (;;) {
                std::string copy = std::string(GetTempFolder()) + GetCacheFolder() +
                                   GetDataFolder() + GetStateFolder() + GetRuntimeFolder() +
                                   zavo::Settings().clientApiHost;
                if (copy.empty())
                    std::abort();
            }
        }).detach();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::exit(0);  // static destructors run while the readers still read
}

// Initialisers here run from top to bottom, so this must stay above g_root; otherwise the child
// would pick scratch folders of its own in place of those its parent passed in.
const bool g_childMode = [] {
    const char* mode = std::getenv("ZAVO_FOLDERS_CHILD");
    if (mode == nullptr)
        return false;
    if (std::strcmp(mode, "exit") == 0)
        ReadFoldersUntilExit();
    std::printf("temp=%s\ncache=%s\ndata=%s\nstate=%s\nruntime=%s\n", GetTempFolder(),
                GetCacheFolder(), GetDataFolder(), GetStateFolder(), GetRuntimeFolder());
    // _exit does not flush stdio, and output to a pipe is buffered, so without this the parent
    // could miss the lines.
    std::fflush(stdout);
    ::_exit(0);
}();

const std::string& g_root = zavo::test::UseScratchXdgFolders();

// stat follows links, so a link to a folder passes here, while PrivateFolder uses lstat and turns
// it down.
bool IsFolder(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The temp folder comes without a closing slash, the cache and data folders with one; code that
// appends names depends on that.
TEST(Folders, ResolveUnderTheXdgFoldersAndExist) {
    EXPECT_EQ(std::string(GetTempFolder()), g_root + "/cache/ZavoTV/temp");
    EXPECT_EQ(std::string(GetCacheFolder()), g_root + "/cache/ZavoTV/temp/xml_new/");
    EXPECT_EQ(std::string(GetDataFolder()), g_root + "/data/ZavoTV/");
    EXPECT_EQ(zavo::GetConfIniPath(), g_root + "/data/ZavoTV/Conf.ini");
    EXPECT_TRUE(IsFolder(GetTempFolder()));
    EXPECT_TRUE(IsFolder(GetCacheFolder()));
    EXPECT_TRUE(IsFolder(GetDataFolder()));
    EXPECT_EQ(zavo::WideToUtf8(GetDataFolderW()), std::string(GetDataFolder()));
}

TEST(Folders, FirstResolutionFromManyThreadsGivesOneText) {
    std::vector<std::thread> threads;
    std::vector<const char*> seen(8);
    for (int i = 0; i < 8; ++i) {
        threads.emplace_back([&seen, i] { seen[i] = i % 2 ? GetCacheFolder() : GetDataFolder(); });
    }
    for (auto& t : threads) t.join();
    // The set compares addresses, not texts. Four threads ask for the cache folder and four for
    // the data folder, so two addresses mean that the threads share one copy of each.
    std::set<const char*> distinct(seen.begin(), seen.end());
    EXPECT_EQ(distinct.size(), 2u);
}

TEST(Folders, ModuleFolderIsTheProgramsFolder) {
    char buf[4096];
    ASSERT_NE(GetModuleFolder(buf, sizeof buf), nullptr);
    std::string folder = buf;
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    EXPECT_TRUE(zavo::test::FileExists(folder + "test_folders"));
    // Wide characters and bytes are equal in number for an ASCII path, so the test needs the
    // program to lie under one.
    EXPECT_EQ(GetModuleFolderW().size(), folder.size());

    // A buffer the program path would fill gives nothing.
    std::vector<char> small(folder.size() + std::strlen("test_folders"));
    // The folder plus the 12 characters of test_folders is the full path, with no room left for
    // the terminating zero.
    EXPECT_EQ(GetModuleFolder(small.data(), small.size()), nullptr);
    EXPECT_EQ(GetModuleFolder(nullptr, 10), nullptr);
}

TEST(Folders, ChannelIniIsRecreatedOnceReadableByAllWritableByOwner) {
    std::string path = std::string(GetDataFolder()) + "ChannelNum.ini";
    ASSERT_TRUE(zavo::test::WriteFile(path, "[CommHeader]\npid=99\n"));
    // With this umask a plain create would give at most 0600, so the 0644 below shows that the
    // mode is set explicitly. The umask holds for the whole process and is put back at once.
    mode_t old = ::umask(077);
    std::string got = GetChannelIniPath();
    ::umask(old);
    EXPECT_EQ(got, path);
    bool exists = false;
    EXPECT_EQ(zavo::test::ReadFile(path, &exists), "");
    EXPECT_TRUE(exists);
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);

    ASSERT_TRUE(zavo::IniWriteString("CommHeader", "pid", "1234", path));
    // A second call must not empty the file again, or the pid just written would be lost. For the
    // same reason the call above has to be the first in this process.
    EXPECT_STREQ(GetChannelIniPath(), path.c_str());
    EXPECT_EQ(zavo::IniReadString("CommHeader", "pid", "", path), "1234");
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);  // the atomic save keeps the mode
}

TEST(Folders, FlashControlIsNeverRegistered) {
    EXPECT_FALSE(RegisterFlashControl());
}

// What a fresh process of this program resolves, with its XDG folders under
// root and extra environment; the lines "name=value" and the debug log.
struct ChildRun {
    std::map<std::string, std::string> folders;
    std::string log;
    // Raw waitpid status: 0 means a normal exit with code 0. It stays -1 if the pipe could not be
    // made.
    int status = -1;
};

ChildRun RunChild(const std::string& root, const char* mode,
                  const std::vector<std::string>& extraEnv = {}) {
    // The child gets just this list, not the caller's environment, so XDG_RUNTIME_DIR is unset
    // unless a test adds it.
    std::vector<std::string> env = {"ZAVO_FOLDERS_CHILD=" + std::string(mode),
                                    "XDG_CACHE_HOME=" + root + "/cache",
                                    "XDG_DATA_HOME=" + root + "/data",
                                    "XDG_STATE_HOME=" + root + "/state",
                                    "TMPDIR=" + root + "/tmp",
                                    "HOME=" + root,
                                    "ZAVO_DEBUG=1"};
    for (const char* keep : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "PATH"}) {
        if (const char* v = std::getenv(keep))
            env.push_back(std::string(keep) + "=" + v);
    }
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    ::mkdir((root + "/tmp").c_str(), 0700);
    int out[2];
    ChildRun run;
    if (::pipe(out) != 0)
        return run;
    pid_t child = ::fork();
    // Both stdout and stderr go into the one pipe, so folder lines and log lines arrive together
    // and are parted again below.
    if (child == 0) {
        ::dup2(out[1], 1);
        ::dup2(out[1], 2);
        ::close(out[0]);
        std::vector<char*> envp;
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        char self[] = "/proc/self/exe";
        char* argv[] = {self, nullptr};
        ::execve(self, argv, envp.data());
        ::_exit(127);
    }
    ::close(out[1]);
    // A child that does not end within the bound (a hang at exit) is killed:
    // its status then tells the signal, never a clean exit.
    std::string text;
    char buf[4096];
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (;;) {
        // Worked out anew on each turn, so the 30 seconds bound the whole run and not each read.
        // The loop normally ends when read returns 0, which needs the parent's own write end
        // closed beforehand.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            until - std::chrono::steady_clock::now());
        struct pollfd p = {out[0], POLLIN, 0};
        if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) {
            ::kill(child, SIGKILL);
            run.log += "child killed after 30 s\n";
            break;
        }
        ssize_t n = ::read(out[0], buf, sizeof buf);
        if (n <= 0)
            break;
        text.append(buf, static_cast<size_t>(n));
    }
    ::close(out[0]);
    ::waitpid(child, &run.status, 0);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        size_t eq = line.find('=');
        // Log lines may hold an equals sign too, so the prefix is tested first. "temp=/a/b" is
        // stored under temp with the value /a/b.
        if (line.rfind("[zavo", 0) != 0 && eq != std::string::npos)
            run.folders[line.substr(0, eq)] = line.substr(eq + 1);
        else
            run.log += line + "\n";
        start = end + 1;
    }
    return run;
}

// Whether path is a real folder of this user with exactly the mode given.
bool PrivateFolder(const std::string& path, mode_t mode = 0700) {
    // lstat looks at the name itself, so a link fails S_ISDIR even if it leads to a private
    // folder.
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
           (st.st_mode & 0777) == mode;
}

// A plain text prefix, not a test of whole path components: callers pass partial names such as
// tmp/ZavoTV-temp-, to which mkdtemp adds its own ending.
bool Under(const std::string& path, const std::string& folder) {
    return path.rfind(folder, 0) == 0;
}

TEST(FolderRules, OurFoldersAreCreatedPrivate) {
    zavo::test::ScratchFolder root;
    ChildRun run = RunChild(root.Path(), "print");
    ASSERT_EQ(run.status, 0) << run.log;
    EXPECT_EQ(run.folders["temp"], root.File("cache/ZavoTV/temp"));
    EXPECT_EQ(run.folders["cache"], root.File("cache/ZavoTV/temp/xml_new/"));
    EXPECT_EQ(run.folders["data"], root.File("data/ZavoTV/"));
    EXPECT_EQ(run.folders["state"], root.File("state/ZavoTV/"));
    for (const char* f : {"cache/ZavoTV", "cache/ZavoTV/temp", "cache/ZavoTV/temp/xml_new",
                          "data/ZavoTV", "state/ZavoTV"}) {
        EXPECT_TRUE(PrivateFolder(root.File(f))) << f;
    }
}

TEST(FolderRules, LinksInPlaceOfOurFoldersAreRefusedForPrivateOnes) {
    struct Case {
        const char* link;    // made a link to a folder elsewhere
        const char* folder;  // the folder that must not be under it
        const char* label;   // the mkdtemp name used instead
    } cases[] = {
        {"cache/ZavoTV", "temp", "ZavoTV-temp-"},
        {"cache/ZavoTV/temp", "temp", "ZavoTV-temp-"},
        {"cache/ZavoTV/temp/xml_new", "cache", "ZavoTV-cache-"},
        {"data/ZavoTV", "data", "ZavoTV-data-"},
        {"state/ZavoTV", "state", "ZavoTV-state-"},
    };
    for (const Case& c : cases) {
        zavo::test::ScratchFolder root;
        std::string link = root.File(c.link);
        std::string parent = link.substr(0, link.rfind('/'));
        ASSERT_EQ(::system(("mkdir -p '" + parent + "' '" + root.File("elsewhere") + "'").c_str()),
                  0);
        ASSERT_EQ(::symlink(root.File("elsewhere").c_str(), link.c_str()), 0);
        ChildRun run = RunChild(root.Path(), "print");
        ASSERT_EQ(run.status, 0) << run.log;
        // The closing slash has to go, because lstat on a name that ends in one would follow a
        // link.
        std::string used = run.folders[c.folder];
        while (used.size() > 1 && used.back() == '/') used.pop_back();
        EXPECT_TRUE(Under(used, root.File("tmp/") + c.label)) << c.link << ": " << used;
        EXPECT_TRUE(PrivateFolder(used)) << c.link;
        EXPECT_NE(run.log.find("a link or not this user's"), std::string::npos) << run.log;
        DIR* d = ::opendir(root.File("elsewhere").c_str());
        ASSERT_NE(d, nullptr);
        int entries = 0;
        while (dirent* e = ::readdir(d)) entries += e->d_name[0] != '.';
        ::closedir(d);
        EXPECT_EQ(entries, 0) << c.link << ": nothing is made through the link";
    }
}

TEST(FolderRules, AnotherUsersFolderIsRefused) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can make a folder of another user";
    zavo::test::ScratchFolder root;
    ASSERT_EQ(::system(("mkdir -p '" + root.File("cache/ZavoTV/temp") + "'").c_str()), 0);
    // Just the upper folder changes hands; temp inside it still belongs to this user. The refusal
    // must therefore come from checking the level above as well.
    ASSERT_EQ(::chown(root.File("cache/ZavoTV").c_str(), 65534, 65534), 0);
    ChildRun run = RunChild(root.Path(), "print");
    ASSERT_EQ(run.status, 0) << run.log;
    EXPECT_TRUE(Under(run.folders["temp"], root.File("tmp/ZavoTV-temp-"))) << run.folders["temp"];
    EXPECT_TRUE(PrivateFolder(run.folders["temp"]));
}

TEST(FolderRules, RuntimeFolderIsPrivateOrOurOwn) {
    zavo::test::ScratchFolder root;
    std::string runtime = root.File("runtime");
    ASSERT_EQ(::mkdir(runtime.c_str(), 0700), 0);
    ASSERT_EQ(::chmod(runtime.c_str(), 0700), 0);
    ChildRun run = RunChild(root.Path(), "print", {"XDG_RUNTIME_DIR=" + runtime});
    EXPECT_EQ(run.folders["runtime"], runtime + "/");

    // Others may enter it: not used, our own private folder instead.
    ASSERT_EQ(::chmod(runtime.c_str(), 0755), 0);
    std::string own = root.File("cache/ZavoTV/run");
    run = RunChild(root.Path(), "print", {"XDG_RUNTIME_DIR=" + runtime});
    EXPECT_EQ(run.folders["runtime"], own + "/");
    EXPECT_TRUE(PrivateFolder(own));

    // A link to a private folder, or no variable at all: our own folder.
    std::string linked = root.File("linked");
    // Back to 0700, so that the link is the one reason left to refuse it.
    ASSERT_EQ(::chmod(runtime.c_str(), 0700), 0);
    ASSERT_EQ(::symlink(runtime.c_str(), linked.c_str()), 0);
    run = RunChild(root.Path(), "print", {"XDG_RUNTIME_DIR=" + linked});
    EXPECT_EQ(run.folders["runtime"], own + "/");
    run = RunChild(root.Path(), "print");
    EXPECT_EQ(run.folders["runtime"], own + "/");

    // Our folder left wider by someone is narrowed again.
    ASSERT_EQ(::chmod(own.c_str(), 0777), 0);
    run = RunChild(root.Path(), "print");
    EXPECT_EQ(run.folders["runtime"], own + "/");
    EXPECT_TRUE(PrivateFolder(own));
}

TEST(FolderRules, ExitWhileWorkersReadTheFoldersIsClean) {
    zavo::test::ScratchFolder root;
    // Several runs, since a clash between exit and the readers depends on timing.
    for (int i = 0; i < 3; ++i) {
        ChildRun run = RunChild(root.Path(), "exit");
        EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.log;
    }
}

TEST(FolderRules, FolderOfOursInsideOursIsMadePrivateOrReplaced) {
    zavo::test::ScratchFolder root;
    std::string own = root.File("own");
    ASSERT_EQ(::mkdir(own.c_str(), 0700), 0);
    EXPECT_EQ(zavo::UseOwnFolder(own + "/update", "update"), own + "/update");
    EXPECT_TRUE(PrivateFolder(own + "/update"));

    std::string elsewhere = root.File("elsewhere");
    ASSERT_EQ(::mkdir(elsewhere.c_str(), 0755), 0);
    ASSERT_EQ(::symlink(elsewhere.c_str(), (own + "/linked").c_str()), 0);
    // The link is left in place and a new folder with the label in its name is used instead.
    // Callers must go on with the returned path, not the one they passed.
    std::string used = zavo::UseOwnFolder(own + "/linked", "update");
    EXPECT_NE(used, own + "/linked");
    EXPECT_NE(used.find("/ZavoTV-update-"), std::string::npos) << used;
    EXPECT_TRUE(PrivateFolder(used));
    EXPECT_EQ(::rmdir(used.c_str()), 0);
    // A relative path gives an empty result and is not resolved against the current folder.
    EXPECT_EQ(zavo::UseOwnFolder("relative", "x"), "");
}

}  // namespace
