#include "Folders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include "IniFile.h"
#include "ScratchFolder.h"
#include "TextCoding.h"

namespace {

const std::string& g_root = zavo::test::UseScratchXdgFolders();

bool IsFolder(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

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
    EXPECT_EQ(GetModuleFolderW().size(), folder.size());

    // A buffer the program path would fill gives nothing.
    std::vector<char> small(folder.size() + std::strlen("test_folders"));
    EXPECT_EQ(GetModuleFolder(small.data(), small.size()), nullptr);
    EXPECT_EQ(GetModuleFolder(nullptr, 10), nullptr);
}

TEST(Folders, ChannelIniIsRecreatedOnceReadableByAllWritableByOwner) {
    std::string path = std::string(GetDataFolder()) + "ChannelNum.ini";
    ASSERT_TRUE(zavo::test::WriteFile(path, "[CommHeader]\npid=99\n"));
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
    EXPECT_STREQ(GetChannelIniPath(), path.c_str());
    EXPECT_EQ(zavo::IniReadString("CommHeader", "pid", "", path), "1234");
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);  // the atomic save keeps the mode
}

TEST(Folders, FlashControlIsNeverRegistered) {
    EXPECT_FALSE(RegisterFlashControl());
}

}  // namespace
