// The updater against the demo service's update feed: its installers and
// signatures, served as the feed serves them under each fault switch.
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <QDir>
#include <QThread>

#include <gtest/gtest.h>

#include "UpdateFeed.h"
#include "UpdaterWindowFixture.h"
#include "VersionServer.h"
#include "WindowTestKit.h"

namespace zavo::test {
namespace {

using demo::UpdateFault;
using demo::UpdateFeed;
using testkit::WaitUntil;

constexpr int kWait = 20000;

// One fault switch together with the outcome expected from the window and from the installer.
struct FeedCase {
    const char* name;
    UpdateFault fault;
    UpdateState settles;    // the state the window ends in; kInitial: it closed
    const char* installed;  // the version the demo installer wrote, or ""
};

class DemoFeedTest : public UpdaterWindowFixture, public ::testing::WithParamInterface<FeedCase> {
protected:
    void SetUp() override {
        // The base fixture comes first, because the feed and the mark file are placed in its
        // folder.
        UpdaterWindowFixture::SetUp();
        std::string error;
        ASSERT_TRUE(feed_.Init(dir_.path().toStdString(), &error)) << error;
        // The fixture gets the public key of this very feed, so the signatures served below can be
        // checked against it.
        publicKey_ = feed_.PublicKeyHex();
        mark_ = (dir_.path() + "/installed.txt").toStdString();
        // The installer runs as a process of its own and learns through the environment where to
        // write its version.
        ASSERT_EQ(::setenv("ZAVO_DEMO_INSTALLER_MARK", mark_.c_str(), 1), 0);
    }
    void TearDown() override {
        ::unsetenv("ZAVO_DEMO_INSTALLER_MARK");
        UpdaterWindowFixture::TearDown();
    }
    // What "/Client/refresh" and the "/update/" addresses answer now.
    void ServeFeed() {
        // The answers are worked out at the time of this call, so the fault has to be set before
        // it.
        const std::string url = server_.Url("/update/" + feed_.OfferedInstallerName());
        server_.Serve("/Client/refresh",
                      VersionServer::VersionDocument(feed_.OfferedVersion(), url, "1"));
        // Both installers are served under their own names, because a relabelled offer announces
        // the new version but points to the older file.
        for (const char* version : {UpdateFeed::kNewVersion, UpdateFeed::kOlderVersion}) {
            const std::string name = UpdateFeed::InstallerName(version);
            std::string bytes;
            if (feed_.Installer(name, &bytes))
                server_.Serve("/update/" + name, bytes);
            // When the feed gives no signature, the address is left unserved, and the updater
            // finds nothing there.
            if (feed_.Signature(name, &bytes))
                server_.Serve("/update/" + name + ".sig", bytes);
        }
    }
    // A mark file that was never written reads as "", the same value the refused cases expect.
    std::string Installed() const {
        std::ifstream in(mark_);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    UpdateFeed feed_;
    std::string mark_;
};

TEST_P(DemoFeedTest, OnlyTheSignedOfferRuns) {
    feed_.SetFault(GetParam().fault);
    ServeFeed();
    CDlgUpdater& d = Open({"-prompt"});
    if (GetParam().settles == UpdateState::kInitial) {
        ASSERT_TRUE(WaitUntil([&] { return closeCalls_ == 1; }, kWait));
        // The window may close before the separate installer process has written its mark, so the
        // two are awaited one after the other.
        ASSERT_TRUE(WaitUntil([&] { return !Installed().empty(); }, kWait));
    } else {
        ASSERT_TRUE(WaitUntil([&] { return d.State() == GetParam().settles; }, kWait));
        // Lets further events run after the state is reached, so that a late close or installer
        // start would still be noticed.
        testkit::ProcessEvents(300);
        EXPECT_EQ(closeCalls_, 0);
        EXPECT_TRUE(QDir(QString::fromStdString(DownloadFolder()))
                        .entryList(QDir::NoDotAndDotDot | QDir::AllEntries)
                        .isEmpty())
            << "a refused installer is deleted";
    }
    EXPECT_EQ(Installed(), GetParam().installed);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, DemoFeedTest,
    ::testing::Values(FeedCase{"None", UpdateFault::kNone, UpdateState::kInitial, "1.1.4.0\n"},
                      FeedCase{"Relabelled", UpdateFault::kRelabelled, UpdateState::kFailed, ""},
                      FeedCase{"Tampered", UpdateFault::kTampered, UpdateState::kFailed, ""},
                      FeedCase{"Unsigned", UpdateFault::kUnsigned, UpdateState::kFailed, ""},
                      FeedCase{"Older", UpdateFault::kOlder, UpdateState::kUpToDate, ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zavo::test
