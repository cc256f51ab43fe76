/*
 * Drives the updater window from a served answer to its final state and checks what it paints,
 * downloads, runs and closes. Tests prepare the server before Open and then pump the event loop
 * with WaitUntil, since the check, the download and the installer finish in their own time. Two
 * tables, one of window states and one of refused downloads, each run through a single test body.
 * A reference returned by Open is valid until the next Open or a reset of dialog_ destroys that
 * window.
 */
#include <sys/stat.h>

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QThread>
#include <fstream>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "COwnProgressCtrl.h"
#include "Messages.h"
#include "StaticText.h"
#include "UpdaterMessages.h"
#include "UpdaterWindowFixture.h"
#include "SkinImage.h"
#include "WindowTestKit.h"

namespace zavo::test {
namespace {

using testkit::WaitUntil;

constexpr int kWait = 20000;  // generous: a loaded machine still finishes far sooner

QWidget* Item(CDlgUpdater& d, int id) { return d.GetDlgItem(id); }
// A control that does not exist counts as not shown, so a false result does not prove that the
// control is there but hidden.
bool Shown(CDlgUpdater& d, int id) { return Item(d, id) && Item(d, id)->isVisible(); }

// ---- The four states as the user sees them -----------------------------------------------

struct Probe {
    // A skin image and the window position of its top left corner.
    const char* image;
    QPoint at;
};

// One row of the state table. serve prepares the server, args go to the command line, and state is
// the one to wait for. Images in drawn must match the screenshot, while each image in absent must
// be missing from it.
struct StateCase {
    const char* name;
    std::function<void(UpdaterWindowFixture&)> serve;
    std::vector<const char*> args;
    UpdateState state;
    std::vector<Probe> drawn;
    std::vector<Probe> absent;
    std::vector<int> shownControls;
    std::vector<int> hiddenControls;
    // GoogleTest finds this by argument lookup and prints the case's name instead of the raw bytes
    // of the struct.
    friend void PrintTo(const StateCase& c, std::ostream* os) { *os << c.name; }
};

class UpdaterStatesTest : public UpdaterWindowFixture, public ::testing::WithParamInterface<StateCase> {};

// Compares a screenshot with pictures composed from the same skin images. The expected picture
// holds the background and the drawn messages; for an absent message a second picture adds it on
// top, and the screenshot must clearly differ from that one.
TEST_P(UpdaterStatesTest, ScreenshotShowsTheStateMessage) {
    const StateCase& c = GetParam();
    c.serve(*this);
    CDlgUpdater& d = Open(c.args);
    ASSERT_TRUE(WaitUntil([&] { return d.State() == c.state; }, kWait));
    // The state alone is reached before any given amount has arrived. Waiting for 50% pins the
    // text and the bar to known values, and the held answer keeps them there while the screenshot
    // is taken.
    if (c.state == UpdateState::kDownloading) {
        ASSERT_TRUE(WaitUntil([&] { return d.StatusText().contains("(50%)"); }, kWait)) << d.StatusText().toStdString();
    }
    // Gives pending layout and paint events time to finish before the grab.
    testkit::ProcessEvents(50);
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.size(), QSize(500, 200));

    const QImage grab = testkit::Grab(&d);
    const QImage background = SkinImage("升级背景.png");
    ASSERT_FALSE(background.isNull()) << "skin images are generated into the build's bin/skin/update/";
    // Each drawn message is there pixel for pixel; each other message would have
    // changed what its place shows.
    std::vector<PlacedImage> drawn;
    // Order matters where images overlap: a later one is painted over an earlier one.
    for (const Probe& p : c.drawn) drawn.push_back({SkinImage(p.image), p.at});
    const QImage expected = Compose(background, drawn);
    for (const Probe& p : c.drawn) {
        const QImage image = SkinImage(p.image);
        ASSERT_FALSE(image.isNull()) << p.image;
        EXPECT_EQ(DifferingPixels(grab, expected, QRect(p.at, LogicalSize(image))), 0) << p.image;
    }
    for (const Probe& p : c.absent) {
        const QImage image = SkinImage(p.image);
        std::vector<PlacedImage> with = drawn;
        with.push_back({image, p.at});
        // More than 30 pixels must differ, so a few stray pixels cannot pass for a missing
        // message. In the up to date case, for example, the new version image is composed over the
        // up to date one at (50, 70), and the screenshot has to disagree with that mix.
        EXPECT_GT(DifferingPixels(grab, Compose(background, with), QRect(p.at, LogicalSize(image))), 30) << p.image;
    }
    for (int id : c.shownControls) EXPECT_TRUE(Shown(d, id)) << id;
    for (int id : c.hiddenControls) EXPECT_FALSE(Shown(d, id)) << id;

    if (c.state == UpdateState::kDownloading) {
        // The status text in its grey, over the skin, and half of the fill.
        int grey = 0;
        // The strip scanned is x 50 to 449 and y 70 to 89. Smoothed glyph edges blend with the
        // skin, so pixels near the grey are counted and a modest number is enough.
        for (int y = 70; y < 90; ++y) {
            for (int x = 50; x < 450; ++x) {
                if (testkit::ColorDistance(testkit::PixelAt(grab, {x, y}), QColor(170, 170, 170)) < 25) ++grey;
            }
        }
        EXPECT_GT(grey, 20) << "status text pixels";
        auto* bar = dynamic_cast<COwnProgressCtrl*>(Item(d, kIdProgress));
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->Position(), 50);
        // Half of a bar 400 pixels wide.
        EXPECT_EQ(bar->FillWidth(), 200);
        const QImage fill = SkinImage("当前进度.png");
        const QColor fillColour = fill.pixelColor(fill.width() / 2, fill.height() / 2);
        // The middle row of the fill: the bar's top at 100, plus the fill's offset within the bar,
        // plus half the image height.
        const int y = 100 + bar->FillOffset() + fill.height() / 2;
        // With the bar starting at x 50 and a fill of 200, the fill covers x 50 to 249. The sample
        // at 150 is inside it and the one at 350 is beyond it.
        EXPECT_LT(testkit::ColorDistance(testkit::PixelAt(grab, {50 + 100, y}), fillColour), 40);
        EXPECT_GT(testkit::ColorDistance(testkit::PixelAt(grab, {50 + 300, y}), fillColour), 0)
            << "the fill stops at the position";
    }
}

// The first three messages share one position, so a wrong message would appear exactly where the
// right one is expected.
const Probe kUpToDate{"无需更新.png", {50, 70}};
const Probe kNewVersion{"发现新版本.png", {50, 70}};
const Probe kFailed{"升级失败.png", {50, 70}};
const Probe kAdvice{"建议.png", {50, 110}};
const Probe kSeparator{"分割线.png", {21, 144}};

INSTANTIATE_TEST_SUITE_P(
    States, UpdaterStatesTest,
    ::testing::Values(
        StateCase{"UpToDate", [](UpdaterWindowFixture& f) { f.ServeVersion("1.1.3.0", "0"); }, {"-prompt"},
                  UpdateState::kUpToDate, {kUpToDate, kSeparator}, {kNewVersion, kFailed, kAdvice},
                  {kIdOk, kIdClose}, {kIdCancel, kIdDownloadPage, kIdFeedback, kIdStatusText, kIdProgress}},
        StateCase{"NewVersion", [](UpdaterWindowFixture& f) { f.ServeVersion("1.1.4.0", "0"); }, {"-auto"},
                  UpdateState::kNewVersion, {kNewVersion, kSeparator}, {kUpToDate, kFailed, kAdvice},
                  {kIdOk, kIdCancel, kIdClose}, {kIdDownloadPage, kIdFeedback, kIdStatusText, kIdProgress}},
        StateCase{"Failed",
                  [](UpdaterWindowFixture& f) {
                      // An HTML error page in place of the version document must end in the failed
                      // state, not in up to date.
                      f.server_.Serve("/Client/refresh", "<!DOCTYPE html><html><body>Bad Gateway<br></body></html>");
                  },
                  {"-prompt"}, UpdateState::kFailed, {kFailed, kAdvice}, {kUpToDate, kNewVersion, kSeparator},
                  {kIdDownloadPage, kIdFeedback, kIdClose}, {kIdOk, kIdCancel, kIdStatusText, kIdProgress}},
        StateCase{"Downloading",
                  [](UpdaterWindowFixture& f) {
                      f.ServeVersion("1.1.4.0", "1");
                      const std::string body(2000, '#');
                      // 1000 of 2000 bytes are sent and the rest is held, which gives the 50% the
                      // test waits for. No signature is served because this download is not
                      // allowed to finish.
                      f.server_.ServeHeld(UpdaterWindowFixture::kInstallerPath, body, 1000);
                  },
                  {"-auto"}, UpdateState::kDownloading, {}, {kUpToDate, kNewVersion, kFailed, kAdvice, kSeparator},
                  {kIdStatusText, kIdProgress, kIdClose}, {kIdOk, kIdCancel, kIdDownloadPage, kIdFeedback}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Download, verification, hand-over ------------------------------------------------------

class UpdaterDownloadTest : public UpdaterWindowFixture {};

// Follows a forced update through to the installer's run. Holding the answer just short of its end
// makes the last step before completion observable, and proves that nothing runs on an incomplete
// file.
TEST_F(UpdaterDownloadTest, ProgressReachesFullAndTheInstallerRunsOnce) {
    ServeVersion("1.1.4.0", "1");
    // Pads the script to a multiple of 1000 bytes. The script ends with a newline, so the added #
    // characters form a comment line and the shell still runs it as before.
    const std::string script = InstallerScript() + std::string(1000 - InstallerScript().size() % 1000, '#');
    // Holds back the last thousandth. For 1000 bytes, 999 are sent, which is 99.9% and must show
    // as 99%, not be rounded up to 100%.
    server_.ServeHeld(kInstallerPath, script, script.size() * 999 / 1000);
    // Signs the padded script; ServeInstaller would sign the shorter one and the download would be
    // refused.
    server_.Serve(std::string(kInstallerPath) + ".sig", publisher_.SignatureText("1.1.4.0", script));

    CDlgUpdater& d = Open({"-auto"});
    const QString status = QString::fromUtf8("正在下载1.1.4.0版本，请稍后....");
    ASSERT_TRUE(WaitUntil([&] { return d.StatusText().startsWith(status + "(99%)"); }, kWait))
        << d.StatusText().toStdString();
    // The padding applies to the percentage alone: "(99%)" is filled with spaces to 100 characters
    // and then appended to the message.
    EXPECT_EQ(d.StatusText(), status + QString("(99%)").leftJustified(100, ' '));
    EXPECT_EQ(d.State(), UpdateState::kDownloading);
    EXPECT_TRUE(Runs().empty());

    server_.Release();
    ASSERT_TRUE(WaitUntil([&] { return d.StatusText().startsWith(status + "(100%)"); }, kWait));
    EXPECT_EQ(dynamic_cast<COwnProgressCtrl*>(Item(d, kIdProgress))->Position(), 100);
    ASSERT_TRUE(WaitUntil([&] { return closeCalls_ == 1; }, kWait));
    EXPECT_FALSE(d.isVisible());
    // The installer is a separate process, so its record may appear after the window has closed.
    ASSERT_TRUE(WaitUntil([&] { return !Runs().empty(); }, kWait));
    // Leaves time for a second run or a second close to show up before both are counted.
    testkit::ProcessEvents(200);
    EXPECT_EQ(Runs(), "ran\n");
    EXPECT_EQ(closeCalls_, 1);

    struct stat st {};
    ASSERT_EQ(::stat(DownloadFolder().c_str(), &st), 0);
    // Folder and installer are open to their owner alone, and the installer is executable.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    const std::string installed = DownloadFolder() + "/ZavoTV-1.1.4.0.sh";
    ASSERT_EQ(::stat(installed.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // The signature file does not stay behind once the installer has been handed over.
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(installed + ".sig")));
}

// One way for a download to be refused. serve runs after the version document is in place and
// before the window opens, so it can replace answers or change the fixture.
struct RefusalCase {
    const char* name;
    std::function<void(UpdaterDownloadTest&)> serve;
    friend void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }
};

class UpdaterRefusalTest : public UpdaterDownloadTest, public ::testing::WithParamInterface<RefusalCase> {};

// Whatever the cause of the refusal, the outcome must be the same: the failed state with its
// download link, no file left, no run and no close.
TEST_P(UpdaterRefusalTest, FailedStateFileDeletedNothingRuns) {
    ServeVersion("1.1.4.0", "1");
    GetParam().serve(*this);
    CDlgUpdater& d = Open({"-auto"});
    ASSERT_TRUE(WaitUntil([&] { return d.State() == UpdateState::kFailed; }, kWait));
    EXPECT_TRUE(d.isVisible()) << "the failed state stays until the user closes it";
    EXPECT_TRUE(Shown(d, kIdDownloadPage));
    EXPECT_FALSE(Shown(d, kIdProgress));
    testkit::ProcessEvents(200);
    // A folder that was not created lists as empty too, so this also holds when the download stops
    // before writing anything.
    EXPECT_TRUE(QDir(QString::fromStdString(DownloadFolder())).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
    EXPECT_TRUE(Runs().empty());
    EXPECT_EQ(closeCalls_, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, UpdaterRefusalTest,
    ::testing::Values(
        RefusalCase{"NoKeyConfigured",
                    [](UpdaterDownloadTest& t) {
                        t.ServeInstaller();
                        // Takes effect because Open reads publicKey_ after serve has run. The
                        // signature itself is good, so the missing key is the sole reason to
                        // refuse.
                        t.publicKey_.clear();
                    }},
        RefusalCase{"NoSignature", [](UpdaterDownloadTest& t) { t.ServeInstaller(false); }},
        RefusalCase{"BadSignature",
                    [](UpdaterDownloadTest& t) {
                        t.ServeInstaller();
                        // A well-formed signature for the right version and bytes, but from
                        // another key: seed 9 where the fixture's publisher uses 7. The case
                        // relies on a later Serve for a path replacing the earlier one.
                        t.server_.Serve(std::string(UpdaterWindowFixture::kInstallerPath) + ".sig",
                                        SigningKey(9).SignatureText("1.1.4.0", t.InstallerScript()));
                    }},
        // The document offers 1.1.4.0 with the file and signature of a real 1.1.2.0.
        RefusalCase{"RelabelledOlderInstaller",
                    [](UpdaterDownloadTest& t) {
                        t.ServeInstaller();
                        t.server_.Serve(std::string(UpdaterWindowFixture::kInstallerPath) + ".sig",
                                        t.publisher_.SignatureText("1.1.2.0", t.InstallerScript()));
                    }},
        RefusalCase{"SignatureOverTheBytesAlone",
                    [](UpdaterDownloadTest& t) {
                        t.ServeInstaller();
                        // The publisher's own key signs the script without a version. Accepting it
                        // would lose the tie between the installer and the version offered.
                        t.server_.Serve(std::string(UpdaterWindowFixture::kInstallerPath) + ".sig",
                                        t.publisher_.SignMessage(t.InstallerScript()));
                    }},
        RefusalCase{"TamperedInstaller",
                    [](UpdaterDownloadTest& t) {
                        t.ServeInstaller();
                        // The signature still belongs to the script without the added line, so the
                        // bytes no longer match it.
                        t.server_.Serve(UpdaterWindowFixture::kInstallerPath, t.InstallerScript() + "rm -rf ~\n");
                    }},
        RefusalCase{"InstallerCutShort",
                    [](UpdaterDownloadTest& t) {
                        t.ServeInstaller();
                        t.server_.ServeCutShort(UpdaterWindowFixture::kInstallerPath, t.InstallerScript());
                    }},
        RefusalCase{"DownloadFails",
                    [](UpdaterDownloadTest& t) {
                        // Nothing listens on the port in this address, so the connection itself
                        // fails and there is no body to verify.
                        t.server_.Serve("/Client/refresh",
                                        VersionServer::VersionDocument(
                                            "1.1.4.0", "http://127.0.0.1:" + std::to_string(ClosedLoopbackPort()) + "/a.sh",
                                            "1"));
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

// Replaces the installer between verification and start. The updater has to look at the file again
// at hand-over, because the earlier result says nothing about the new content.
TEST_F(UpdaterDownloadTest, FileSwappedAfterVerificationIsDeletedNotRun) {
    ServeVersion("1.1.4.0", "1");
    ServeInstaller();
    const std::string installed = DownloadFolder() + "/ZavoTV-1.1.4.0.sh";
    handOverDelayMs_ = 3000;  // room for the swap on a loaded machine
    CDlgUpdater& d = Open({"-auto"});
    // Verification makes the file executable; the hand-over follows later.
    struct stat st {};
    // Existence is not enough, as the file may be there while it is still being written. Mode 0700
    // marks the end of verification.
    ASSERT_TRUE(WaitUntil([&] { return ::stat(installed.c_str(), &st) == 0 && (st.st_mode & 0777) == 0700; }, kWait));
    const std::string other = DownloadFolder() + "/other.sh";
    {
        // The block closes the stream, so the whole script is on disk before it is moved into
        // place. It writes a different word, so a run of the swapped file would be recognisable in
        // the record.
        std::ofstream out(other);
        out << "#!/bin/sh\necho swapped >> '" << (dir_.path() + "/runs.txt").toStdString() << "'\n";
    }
    // The replacement gets the same mode as the verified file, so permissions cannot give the swap
    // away and the content has to.
    ASSERT_EQ(::chmod(other.c_str(), 0700), 0);
    // A rename within one folder replaces the target in a single step; the updater finds either
    // the old file or the new one, not a partial one.
    ASSERT_EQ(::rename(other.c_str(), installed.c_str()), 0);

    ASSERT_TRUE(WaitUntil([&] { return d.State() == UpdateState::kFailed; }, kWait));
    testkit::ProcessEvents(200);
    EXPECT_TRUE(QDir(QString::fromStdString(DownloadFolder())).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
    EXPECT_TRUE(Runs().empty());
    EXPECT_EQ(closeCalls_, 0);
}

TEST_F(UpdaterDownloadTest, ClosingDuringTheDownloadEndsItAndRunsNothing) {
    ServeVersion("1.1.4.0", "1");
    // Ten bytes arrive and the rest hangs, so the download is certainly unfinished when the window
    // is closed.
    server_.ServeHeld(kInstallerPath, InstallerScript(), 10);
    server_.Serve(std::string(kInstallerPath) + ".sig", publisher_.SignatureText("1.1.4.0", InstallerScript()));
    CDlgUpdater& d = Open({"-auto"});
    ASSERT_TRUE(WaitUntil([&] { return d.State() == UpdateState::kDownloading; }, kWait));
    testkit::Click(Item(d, kIdClose), {12, 10});
    EXPECT_EQ(closeCalls_, 1);
    // The answer is still held here, so this returns only if the thread stops without waiting for
    // the rest of the body.
    dialog_.reset();  // waits for the download thread, which has been told to stop
    server_.Release();
    testkit::ProcessEvents(200);
    EXPECT_TRUE(Runs().empty());
}

// ---- The check runs beside the window -----------------------------------------------------

TEST_F(UpdaterWindowFixture, WindowAnswersWhileTheFeedStalls) {
    // The version document stops after its first bytes until released.
    server_.ServeHeld("/Client/refresh", VersionServer::VersionDocument("1.1.4.0", InstallerUrl(), "0"), 10);
    CDlgUpdater& d = Open({"-prompt"}, false);
    // Makes sure the request has reached the server, so the checks below see a check in progress
    // and not one about to start.
    ASSERT_TRUE(WaitUntil([&] { return server_.Requests("/Client/refresh") == 1; }, kWait));
    EXPECT_TRUE(d.Checking());
    EXPECT_EQ(d.State(), UpdateState::kInitial);
    EXPECT_FALSE(d.isVisible());

    // Messages and timers still reach the window while the request hangs.
    int ticks = 0;
    // Three ticks during the stall show that the event loop keeps turning; a request made on the
    // window's own thread would block them.
    d.OnTimer(77, [&] { ++ticks; });
    d.SetTimer(77, 10);
    ASSERT_TRUE(WaitUntil([&] { return ticks >= 3; }, kWait));
    d.KillTimer(77);
    EXPECT_TRUE(d.Checking());

    d.PostMessage(WM_CLOSE);
    // The fixture's close callback merely hides the window, so the object is still there to
    // receive the late answer.
    ASSERT_TRUE(WaitUntil([&] { return closeCalls_ == 1; }, kWait));

    // The late answer changes nothing once the updater has closed.
    server_.Release();
    ASSERT_TRUE(WaitUntil([&] { return !d.Checking(); }, kWait));
    testkit::ProcessEvents(100);
    EXPECT_EQ(d.State(), UpdateState::kInitial);
    EXPECT_EQ(closeCalls_, 1);
}

// The counterpart of the stalled test above: without a close in between, the late answer must
// still take effect.
TEST_F(UpdaterWindowFixture, StalledFeedAnsweredLaterStillShowsItsState) {
    server_.ServeHeld("/Client/refresh", VersionServer::VersionDocument("1.1.4.0", InstallerUrl(), "0"), 10);
    CDlgUpdater& d = Open({"-auto"}, false);
    ASSERT_TRUE(WaitUntil([&] { return server_.Requests("/Client/refresh") == 1; }, kWait));
    testkit::ProcessEvents(50);
    EXPECT_EQ(d.State(), UpdateState::kInitial);
    server_.Release();
    ASSERT_TRUE(WaitUntil([&] { return d.State() == UpdateState::kNewVersion; }, kWait));
    EXPECT_TRUE(d.isVisible());
    EXPECT_FALSE(d.Checking());
}

// ---- Buttons, links and the caption -------------------------------------------------------

class UpdaterButtonsTest : public UpdaterWindowFixture {
protected:
    // Sends the click notification straight to the window, which also works for a hidden button
    // that a mouse click could not reach. Tests use it to show that cancel is ignored where it is
    // not offered.
    void Command(CDlgUpdater& d, int id) { d.SendMessage(WM_COMMAND, MakeWParam(id, BN_CLICKED), 0); }
};

TEST_F(UpdaterButtonsTest, UpToDateOkClosesCancelDoesNothing) {
    ServeVersion("1.1.3.0", "0");
    CDlgUpdater& d = Open({"-prompt"});
    ASSERT_EQ(d.State(), UpdateState::kUpToDate);
    EXPECT_EQ(Item(d, kIdOk)->geometry(), QRect(404, 154, 76, 31)) << "OK takes the right-hand place";
    Command(d, kIdCancel);
    EXPECT_EQ(closeCalls_, 0);
    EXPECT_TRUE(d.isVisible());
    // The middle of the button, which is 76 by 31 pixels.
    testkit::Click(Item(d, kIdOk), {38, 15});
    EXPECT_EQ(closeCalls_, 1);
}

// Opens the window twice against the same answers: cancel must close without a run, and OK must
// download, verify and start the installer.
TEST_F(UpdaterButtonsTest, NewVersionCancelClosesAndOkDownloads) {
    ServeVersion("1.1.4.0", "0");
    ServeInstaller();
    {
        // The block ends this reference before the second Open destroys the window it names.
        CDlgUpdater& d = Open({"-prompt"});
        ASSERT_EQ(d.State(), UpdateState::kNewVersion);
        EXPECT_EQ(Item(d, kIdOk)->geometry(), QRect(313, 154, 76, 31));
        EXPECT_EQ(Item(d, kIdCancel)->geometry(), QRect(404, 154, 76, 31));
        testkit::Click(Item(d, kIdCancel), {38, 15});
        EXPECT_EQ(closeCalls_, 1);
        EXPECT_TRUE(Runs().empty());
    }
    closeCalls_ = 0;
    CDlgUpdater& d = Open({"-prompt"});
    testkit::Click(Item(d, kIdOk), {38, 15});
    // The state changes within the click itself, so no waiting is needed.
    EXPECT_EQ(d.State(), UpdateState::kDownloading);
    EXPECT_FALSE(Shown(d, kIdOk));
    ASSERT_TRUE(WaitUntil([&] { return closeCalls_ == 1 && !Runs().empty(); }, kWait));
    testkit::ProcessEvents(200);
    EXPECT_EQ(Runs(), "ran\n");
}

TEST_F(UpdaterButtonsTest, FailedLinksOpenThePortalPagesAndClose) {
    struct Link {
        int id;
        const char* url;
    };
    for (const Link& link : {Link{kIdDownloadPage, "http://portal.zavotv.test/zhuanti/zavotv/index.html"},
                             Link{kIdFeedback, "http://portal.zavotv.test/member/index.php/Feel/feedback"}}) {
        // Both values are reset because the fixture lives through both links, and each link is to
        // open one page and close once.
        closeCalls_ = 0;
        openedPages_.clear();
        server_.Serve("/Client/refresh", "<!DOCTYPE html><html><body>Bad Gateway<br></body></html>");
        CDlgUpdater& d = Open({"-prompt"});
        ASSERT_EQ(d.State(), UpdateState::kFailed);
        Command(d, kIdCancel);
        EXPECT_EQ(closeCalls_, 0) << "cancel does nothing in the failed state";
        QWidget* button = Item(d, link.id);
        // The middle is computed from the button's own size, so the test does not depend on the
        // size of the link.
        testkit::Click(button, {button->width() / 2, button->height() / 2});
        EXPECT_EQ(openedPages_, QStringList{link.url});
        EXPECT_EQ(closeCalls_, 1);
    }
}

TEST_F(UpdaterButtonsTest, OnlyTheTopFortyPixelsMoveTheWindow) {
    ServeVersion("1.1.3.0", "0");
    CDlgUpdater& d = Open({"-prompt"});
    const QPoint start = d.pos();
    testkit::MousePress(&d, {100, 100});
    testkit::MouseMove(&d, {150, 130}, Qt::LeftButton);
    testkit::MouseRelease(&d, {150, 130});
    EXPECT_EQ(d.pos(), start) << "below the caption the background does not drag";

    testkit::MousePress(&d, {100, 10});
    testkit::MouseMove(&d, {150, 30}, Qt::LeftButton);
    testkit::MouseRelease(&d, {150, 30});
    // From (100, 10) to (150, 30) the mouse moves 50 right and 20 down, and the window must follow
    // by the same amount.
    EXPECT_EQ(d.pos(), start + QPoint(50, 20));
}

TEST_F(UpdaterButtonsTest, CloseWorksInEveryStateAndSilentChecksNeverShow) {
    ServeVersion("1.1.3.0", "0");
    CDlgUpdater& silent = Open({"-auto"});
    // The check finds nothing new, and without -prompt the updater closes by itself; Open has
    // already waited for that decision.
    EXPECT_EQ(closeCalls_, 1);
    EXPECT_FALSE(silent.isVisible()) << "nothing to offer without -prompt: never shown";
    EXPECT_EQ(silent.State(), UpdateState::kInitial);

    closeCalls_ = 0;
    CDlgUpdater& d = Open({"-prompt"});
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Half of 500 by 200 is (250, 100), so subtracting it from the screen's centre gives the top
    // left corner. The available area is used, which leaves out panels and docks.
    EXPECT_EQ(d.geometry(), QRect(screen.center() - QPoint(250, 100), QSize(500, 200))) << "centred";
    testkit::Click(Item(d, kIdClose), {12, 10});
    EXPECT_EQ(closeCalls_, 1);
    EXPECT_EQ(Item(d, kIdClose)->geometry(), QRect(468, 3, 24, 21));

    closeCalls_ = 0;
    CDlgUpdater& again = Open({"-prompt"});
    // Dialogs commonly treat Enter as OK, which would close the window in this state.
    testkit::KeyPress(&again, Qt::Key_Return);
    EXPECT_EQ(closeCalls_, 0) << "Enter neither confirms nor closes";
    testkit::KeyPress(&again, Qt::Key_Escape);
    EXPECT_EQ(closeCalls_, 1);
}

TEST_F(UpdaterButtonsTest, TestFlagWithALocalFileRunsItWithoutAnyRequest) {
    const QString script = dir_.path() + "/local-setup.sh";
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(InstallerScript().c_str());
    // Closing writes out buffered bytes, so the script is complete before it is started.
    file.close();
    ASSERT_TRUE(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));

    // Keeps the text alive while Open parses the command line, since the argument is a bare
    // pointer into it.
    const std::string path = script.toStdString();
    CDlgUpdater& d = Open({"-test_update", path.c_str()});
    EXPECT_EQ(closeCalls_, 1);
    EXPECT_FALSE(d.isVisible());
    ASSERT_TRUE(WaitUntil([&] { return !Runs().empty(); }, kWait));
    EXPECT_EQ(Runs(), "ran\n");
    // No version document was served; a count of 0 shows that the server was not even asked.
    EXPECT_EQ(server_.Requests("/Client/refresh"), 0);
}

}  // namespace
}  // namespace zavo::test
