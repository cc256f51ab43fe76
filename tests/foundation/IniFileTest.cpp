#include "IniFile.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "ScratchFolder.h"

namespace {

using zavo::IniReadInt;
using zavo::IniReadString;
using zavo::IniWriteString;
using zavo::test::ReadFile;
using zavo::test::WriteFile;

class IniFileTest : public ::testing::Test {
protected:
    std::vector<std::string> FolderEntries() const {
        std::vector<std::string> names;
        if (DIR* d = ::opendir(dir_.Path().c_str())) {
            while (dirent* e = ::readdir(d)) {
                std::string n = e->d_name;
                if (n != "." && n != "..")
                    names.push_back(n);
            }
            ::closedir(d);
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    zavo::test::ScratchFolder dir_;
    std::string path_ = dir_.File("Conf.ini");
};

TEST_F(IniFileTest, MissingFileSectionOrKeyGivesTheDefault) {
    EXPECT_EQ(IniReadString("MAIN", "VOLUME", "0.5", path_), "0.5");
    EXPECT_EQ(IniReadInt("MAIN", "SCALE", 1, path_), 1);
    ASSERT_TRUE(WriteFile(path_, "[OTHER]\nSCALE=3\n"));
    EXPECT_EQ(IniReadInt("MAIN", "SCALE", 1, path_), 1);
    EXPECT_EQ(IniReadInt("OTHER", "VOLUME", 7, path_), 7);
}

TEST_F(IniFileTest, WriteCreatesTheFileAndReadsBackKeyByKey) {
    ASSERT_TRUE(IniWriteString("MAIN", "VOLUME", "0.500000", path_));
    ASSERT_TRUE(IniWriteString("MAIN", "SCALE", "2", path_));
    ASSERT_TRUE(IniWriteString("MAIN", "VOLUME", "0.250000", path_));
    EXPECT_EQ(ReadFile(path_), "[MAIN]\nVOLUME=0.250000\nSCALE=2\n");
    EXPECT_EQ(IniReadString("MAIN", "VOLUME", "", path_), "0.250000");
    EXPECT_EQ(IniReadInt("MAIN", "SCALE", 1, path_), 2);
}

TEST_F(IniFileTest, NamesIgnoreCaseAndOtherLinesStayAsTheyWere) {
    ASSERT_TRUE(WriteFile(path_,
                          "; options\r\n"
                          "[main]\r\n"
                          "  volume = 0.3  \r\n"
                          "\r\n"
                          "[CommHeader]\r\n"
                          "pid=12\r\n"));
    EXPECT_EQ(IniReadString("MAIN", "VOLUME", "", path_), "0.3");
    ASSERT_TRUE(IniWriteString("MAIN", "EXIT", "1", path_));
    ASSERT_TRUE(IniWriteString("Main", "Volume", "0.9", path_));
    EXPECT_EQ(ReadFile(path_),
              "; options\n"
              "[main]\n"
              "volume=0.9\n"
              "EXIT=1\n"
              "\n"
              "[CommHeader]\n"
              "pid=12\n");
}

TEST_F(IniFileTest, IntegerReadsTakeTheLeadingNumber) {
    struct Case {
        const char* text;
        int value;
    } cases[] = {
        {"12", 12},
        {"-5", -5},
        {"  7", 7},
        {"7x", 7},
        {"abc", 0},
        {"", 0},
        {"99999999999", 2147483647},
        {"-99999999999", -2147483647 - 1},
        {"\"4\"", 4},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(IniWriteString("MAIN", "CONTRAST", c.text, path_));
        EXPECT_EQ(IniReadInt("MAIN", "CONTRAST", 42, path_), c.value) << c.text;
    }
}

TEST_F(IniFileTest, QuotesAroundAValueAreStripped) {
    ASSERT_TRUE(WriteFile(path_, "[MAIN]\nA=\"x y\"\nB='z'\nC=\"unbalanced\n"));
    EXPECT_EQ(IniReadString("MAIN", "A", "", path_), "x y");
    EXPECT_EQ(IniReadString("MAIN", "B", "", path_), "z");
    EXPECT_EQ(IniReadString("MAIN", "C", "", path_), "\"unbalanced");
}

TEST_F(IniFileTest, DeleteKeyAndSection) {
    ASSERT_TRUE(WriteFile(path_, "[A]\nx=1\ny=2\n[B]\nz=3\n"));
    ASSERT_TRUE(zavo::IniDeleteKey("A", "x", path_));
    EXPECT_EQ(ReadFile(path_), "[A]\ny=2\n[B]\nz=3\n");
    ASSERT_TRUE(zavo::IniDeleteSection("a", path_));
    EXPECT_EQ(ReadFile(path_), "[B]\nz=3\n");
    EXPECT_TRUE(zavo::IniDeleteKey("B", "missing", dir_.File("none.ini")));
    EXPECT_FALSE(zavo::test::FileExists(dir_.File("none.ini")));
}

TEST_F(IniFileTest, EntriesThatWouldBreakTheFormatAreRefused) {
    EXPECT_FALSE(IniWriteString("MAIN", "K", "a\nb", path_));
    EXPECT_FALSE(IniWriteString("MAIN", "K=", "v", path_));
    EXPECT_FALSE(IniWriteString("MA]IN", "K", "v", path_));
    EXPECT_FALSE(IniWriteString("", "K", "v", path_));
    EXPECT_FALSE(zavo::test::FileExists(path_));
}

TEST_F(IniFileTest, SavesLeaveNoTemporaryFilesAndKeepTheMode) {
    ASSERT_TRUE(IniWriteString("MAIN", "PUSH", "1", path_));
    ASSERT_EQ(::chmod(path_.c_str(), 0640), 0);
    ASSERT_TRUE(IniWriteString("MAIN", "PUSH", "0", path_));
    struct stat st;
    ASSERT_EQ(::stat(path_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // Only the file and the lock file of its writers stay.
    EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"Conf.ini", "Conf.ini.lock"}));
    EXPECT_FALSE(IniWriteString("MAIN", "PUSH", "1", dir_.File("missing/Conf.ini")));
}

TEST_F(IniFileTest, ConcurrentWritersOfDifferentKeysLoseNothing) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([this, t] {
            for (int i = 0; i < 25; ++i) {
                IniWriteString("MAIN", "K" + std::to_string(t), std::to_string(i), path_);
            }
        });
    }
    for (auto& th : threads) th.join();
    for (int t = 0; t < 4; ++t) {
        EXPECT_EQ(IniReadInt("MAIN", "K" + std::to_string(t), -1, path_), 24);
    }
}

TEST_F(IniFileTest, TwoProcessesWritingKeysOfOneFileLoseNone) {
    constexpr int kKeys = 200;
    std::vector<pid_t> children;
    for (const char* prefix : {"A", "B"}) {
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            bool ok = true;
            for (int i = 0; i < kKeys; ++i)
                ok = IniWriteString("MAIN", prefix + std::to_string(i), std::to_string(i), path_) &&
                     ok;
            ::_exit(ok ? 0 : 1);
        }
        children.push_back(child);
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    int kept = 0;
    for (const char* prefix : {"A", "B"}) {
        for (int i = 0; i < kKeys; ++i)
            kept += IniReadInt("MAIN", prefix + std::to_string(i), -1, path_) == i;
    }
    EXPECT_EQ(kept, 2 * kKeys);
}

}  // namespace
