/*
 * Runs InstallerDownload against a local test server and checks both the outcome it reports and
 * what it leaves on disk. A typical test serves an installer script, and its signature text at the
 * same path plus ".sig", then calls DownloadInstaller and looks at TakeInstaller, the target path
 * and the folder. The shared fixture supplies the server, the key whose public half the download
 * is configured with, and a folder path inside a temporary directory. A separate table checks how
 * file names and signature URLs are derived from an installer URL.
 */
#include "InstallerDownload.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "SigningKey.h"
#include "VersionServer.h"

namespace zavo {
namespace {

using Outcome = InstallerDownload::Outcome;

class InstallerDownloadTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // Only the path is chosen here. The folder does not exist yet, so a test can let the
        // download create it, make it beforehand, or put a link in its place.
        folder_ = dir_.path().toStdString() + "/update";
    }
    InstallerDownload Make() { return InstallerDownload({folder_, publisher_.PublicHex()}); }
    // A folder that was never created also counts as empty, because QDir lists nothing for a
    // missing path. Tests that fail before the folder is made can therefore use the same check.
    bool FolderEmpty() const {
        return QDir(QString::fromStdString(folder_)).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty();
    }

    test::VersionServer server_;
    test::SigningKey publisher_{5};
    QTemporaryDir dir_;
    std::string folder_;
    const std::string script_ = "#!/bin/sh\nexit 0\n";
    const std::string version_ = "1.1.4.0";
};

TEST_F(InstallerDownloadTest, VerifiedInstallerWaitsInThePrivateFolder) {
    server_.Serve("/a/setup.sh", script_);
    server_.Serve("/a/setup.sh.sig", publisher_.SignatureText(version_, script_));
    InstallerDownload download = Make();
    std::atomic<double> progress{0.0};
    ASSERT_EQ(download.DownloadInstaller(server_.Url("/a/setup.sh").c_str(), version_, &progress, nullptr), Outcome::kVerified);
    EXPECT_EQ(progress.load(), 1.0);
    EXPECT_EQ(download.TargetPath(), folder_ + "/setup.sh");
    auto installer = download.TakeInstaller();
    ASSERT_NE(installer, nullptr);
    EXPECT_TRUE(installer->StillVerified());
    struct stat st {};
    ASSERT_EQ(::stat(folder_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // access returns 0 only when the file exists, so a nonzero result means the signature file is
    // gone from the folder.
    EXPECT_NE(::access((folder_ + "/setup.sh.sig").c_str(), F_OK), 0) << "the signature file is not kept";
}

TEST_F(InstallerDownloadTest, ReplacesAnOlderFileOfTheSameName) {
    ASSERT_EQ(::mkdir(folder_.c_str(), 0700), 0);
    {
        // The old file's text differs from script_, so kVerified below can only come from the
        // newly downloaded bytes.
        FILE* old = std::fopen((folder_ + "/setup.sh").c_str(), "w");
        ASSERT_NE(old, nullptr);
        std::fputs("old installer", old);
        std::fclose(old);
    }
    server_.Serve("/setup.sh", script_);
    server_.Serve("/setup.sh.sig", publisher_.SignatureText(version_, script_));
    InstallerDownload download = Make();
    std::atomic<double> progress{0.0};
    EXPECT_EQ(download.DownloadInstaller(server_.Url("/setup.sh").c_str(), version_, &progress, nullptr), Outcome::kVerified);
}

TEST_F(InstallerDownloadTest, OfferedAsAnotherVersionIsRefusedAndDeleted) {
    // A validly signed 1.1.2.0 installer, offered by the document as 1.1.4.0.
    server_.Serve("/setup.sh", script_);
    server_.Serve("/setup.sh.sig", publisher_.SignatureText("1.1.2.0", script_));
    InstallerDownload download = Make();
    std::atomic<double> progress{0.0};
    EXPECT_EQ(download.DownloadInstaller(server_.Url("/setup.sh").c_str(), "1.1.4.0", &progress, nullptr),
              Outcome::kFailed);
    EXPECT_EQ(download.TakeInstaller(), nullptr);
    EXPECT_TRUE(FolderEmpty());
}

TEST_F(InstallerDownloadTest, QueryStaysOutOfTheFileNameAndFollowsTheSignaturePath) {
    server_.Serve("/a/setup.sh", script_);
    server_.Serve("/a/setup.sh.sig", publisher_.SignatureText(version_, script_));
    InstallerDownload download = Make();
    std::atomic<double> progress{0.0};
    // The query holds a slash on purpose. Cutting at the last slash of the whole URL would give
    // "c&t=1" as the file name instead of "setup.sh".
    const std::string url = server_.Url("/a/setup.sh?k=ab/c&t=1");
    ASSERT_EQ(download.DownloadInstaller(url.c_str(), version_, &progress, nullptr), Outcome::kVerified);
    EXPECT_EQ(download.TargetPath(), folder_ + "/setup.sh");
    EXPECT_EQ(server_.LastTarget("/a/setup.sh"), "/a/setup.sh?k=ab/c&t=1");
    EXPECT_EQ(server_.LastTarget("/a/setup.sh.sig"), "/a/setup.sh.sig?k=ab/c&t=1");
}

TEST(InstallerUrlNamesTest, FileNameAndSignatureUrl) {
    struct Row {
        const char* url;
        const char* file;
        const char* signature;
    };
    // The ".sig" goes in before the first "?" or "#", so the query or fragment stays at the end. A
    // path ending in "/" or ".." gives an empty file name, yet SignatureUrl still appends
    // mechanically: ".." becomes "...sig".
    for (const Row& r : {
             Row{"http://h/a/setup.sh", "setup.sh", "http://h/a/setup.sh.sig"},
             Row{"http://h/a/setup.sh?k=1", "setup.sh", "http://h/a/setup.sh.sig?k=1"},
             Row{"http://h/a/setup.sh?next=/b/c.sh", "setup.sh", "http://h/a/setup.sh.sig?next=/b/c.sh"},
             Row{"http://h/a/setup.sh#part", "setup.sh", "http://h/a/setup.sh.sig#part"},
             Row{"http://h/a/?k=1", "", "http://h/a/.sig?k=1"},
             Row{"http://h/a/..?k=1", "", "http://h/a/...sig?k=1"},
         }) {
        EXPECT_EQ(InstallerFileName(r.url), r.file) << r.url;
        EXPECT_EQ(SignatureUrl(r.url), r.signature) << r.url;
    }
}

struct UrlCase {
    const char* name;
    const char* path;  // served under the test server; nullptr: a closed port
};

class InstallerUrlTest : public InstallerDownloadTest, public ::testing::WithParamInterface<UrlCase> {};

TEST_P(InstallerUrlTest, NoFileNoRun) {
    const std::string url = GetParam().path
                                ? server_.Url(GetParam().path)
                                : "http://127.0.0.1:" + std::to_string(test::ClosedLoopbackPort()) + "/setup.sh";
    InstallerDownload download = Make();
    std::atomic<double> progress{0.0};
    EXPECT_EQ(download.DownloadInstaller(url.c_str(), version_, &progress, nullptr), Outcome::kFailed);
    EXPECT_EQ(download.TakeInstaller(), nullptr);
    EXPECT_TRUE(FolderEmpty());
}

INSTANTIATE_TEST_SUITE_P(Urls, InstallerUrlTest,
                         ::testing::Values(UrlCase{"ConnectionRefused", nullptr}, UrlCase{"NamesNoFile", "/download/"},
                                           UrlCase{"DotDot", "/download/.."}, UrlCase{"NotFound", "/missing.sh"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(InstallerDownloadTest, FolderThatIsALinkIsRefusedBeforeAnyRequest) {
    const std::string elsewhere = dir_.path().toStdString() + "/elsewhere";
    // The link leads to a real folder with mode 0700, so the link itself is the only thing wrong
    // with the path. No signature is served, which would also end in kFailed, so the request count
    // of zero is what shows that the refusal came first.
    ASSERT_EQ(::mkdir(elsewhere.c_str(), 0700), 0);
    ASSERT_EQ(::symlink(elsewhere.c_str(), folder_.c_str()), 0);
    server_.Serve("/setup.sh", script_);
    InstallerDownload download = Make();
    std::atomic<double> progress{0.0};
    EXPECT_EQ(download.DownloadInstaller(server_.Url("/setup.sh").c_str(), version_, &progress, nullptr), Outcome::kFailed);
    EXPECT_EQ(server_.Requests("/setup.sh"), 0);
}

TEST_F(InstallerDownloadTest, AbortEndsAStalledTransferAndLeavesNoFile) {
    server_.ServeHeld("/setup.sh", script_ + std::string(5000, '#'), 100);
    InstallerDownload download = Make();
    std::atomic<double> progress{0.0};
    std::atomic<bool> abort{false};
    // Waits until the server has seen the request before setting the flag, so the abort arrives
    // once the transfer is under way and not before it begins.
    std::thread stopper([&] {
        while (server_.Requests("/setup.sh") == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        abort = true;
    });
    EXPECT_EQ(download.DownloadInstaller(server_.Url("/setup.sh").c_str(), version_, &progress, &abort), Outcome::kAborted);
    stopper.join();
    // The server is released only after DownloadInstaller has returned, so the return was caused
    // by the abort and not by the rest of the body arriving.
    server_.Release();
    EXPECT_TRUE(FolderEmpty());
}

}  // namespace
}  // namespace zavo
