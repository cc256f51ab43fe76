// The program itself, started as the main program starts it.
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "SigningKey.h"
#include "SingleInstance.h"
#include "VersionServer.h"

namespace zavo::test {
namespace {

// Milliseconds, used as an upper limit for process starts, exits and polling. The waits end as
// soon as their condition holds.
constexpr int kWait = 30000;
constexpr char kInstallerPath[] = "/download/ZavoTV-1.1.4.0.sh";

class UpdaterProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // The test run has to set ZAVO_BUILD_DIR, since the updater program is looked up in the
        // bin folder below it.
        const char* build = std::getenv("ZAVO_BUILD_DIR");
        ASSERT_NE(build, nullptr);
        program_ = QString::fromLocal8Bit(build) + "/bin/ZavoVEZiRovozo";
        ASSERT_TRUE(QFile::exists(program_));

        const std::string settings = (dir_.path() + "/settings.conf").toStdString();
        // The stream is a temporary and closes at the end of this statement, so the settings are
        // completely written before any updater starts.
        std::ofstream(settings) << "client_api_host = " << server_.Host() << "\n"
                                << "portal_host = portal.zavotv.test\n"
                                << "update_public_key = " << publisher_.PublicHex() << "\n";
        env_ = QProcessEnvironment::systemEnvironment();
        env_.insert("ZAVO_SETTINGS", QString::fromStdString(settings));
        // The runtime and cache folders point into the test's own directory, so a run does not mix
        // with the user's files or with another test's. The offscreen platform lets Qt open
        // windows without a display.
        env_.insert("XDG_RUNTIME_DIR", dir_.path());
        env_.insert("XDG_CACHE_HOME", dir_.path() + "/cache");
        env_.insert("QT_QPA_PLATFORM", "offscreen");
        env_.remove("ZAVO_MODULE_DIR");
    }

    // Gives the same text on every call within a test, so the bytes that are served and the bytes
    // that are signed agree.
    std::string Script() const { return "#!/bin/sh\necho ran >> '" + (dir_.path() + "/runs.txt").toStdString() + "'\n"; }
    // Empty until the installer script has run, because a missing file reads as no text.
    std::string Runs() const {
        std::ifstream in((dir_.path() + "/runs.txt").toStdString());
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void Start(QProcess& process, const QStringList& args) {
        process.setProcessEnvironment(env_);
        process.setProgram(program_);
        process.setArguments(args);
        process.start();
        ASSERT_TRUE(process.waitForStarted(kWait));
    }

    VersionServer server_;
    SigningKey publisher_{3};
    QTemporaryDir dir_;
    QString program_;
    QProcessEnvironment env_;
};

TEST_F(UpdaterProgramTest, ForcedUpdateUnderAutoRunsTheInstallerOnceAndExits) {
    server_.Serve("/Client/refresh", VersionServer::VersionDocument("1.1.4.0", server_.Url(kInstallerPath), "1"));
    server_.Serve(kInstallerPath, Script());
    server_.Serve(std::string(kInstallerPath) + ".sig", publisher_.SignatureText("1.1.4.0", Script()));

    QProcess updater;
    Start(updater, {"-auto"});
    ASSERT_TRUE(updater.waitForFinished(kWait));
    EXPECT_EQ(updater.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(updater.exitCode(), 0);
    // The updater can exit before the installer script has written its line, so the test goes on
    // polling after the process is gone.
    QDeadlineTimer deadline(kWait);
    while (Runs().empty() && !deadline.hasExpired()) QThread::msleep(20);
    // A second run would have appended another line by now, and the comparison would fail.
    QThread::msleep(200);
    EXPECT_EQ(Runs(), "ran\n");
    EXPECT_EQ(server_.Requests("/Client/refresh"), 1);
}

TEST_F(UpdaterProgramTest, NothingToOfferExitsSilently) {
    // The force value is "1", but the offered version is not newer, so nothing is downloaded.
    server_.Serve("/Client/refresh", VersionServer::VersionDocument("1.1.3.0", server_.Url(kInstallerPath), "1"));
    QProcess updater;
    Start(updater, {"-auto"});
    ASSERT_TRUE(updater.waitForFinished(kWait));
    EXPECT_EQ(updater.exitCode(), 0);
    EXPECT_EQ(server_.Requests(kInstallerPath), 0);
}

TEST_F(UpdaterProgramTest, SecondInstanceExitsAtOnce) {
    // The first updater shows "up to date" and waits for the user.
    server_.Serve("/Client/refresh", VersionServer::VersionDocument("1.1.3.0", server_.Url(kInstallerPath), "0"));
    QProcess first;
    Start(first, {"-prompt"});
    QDeadlineTimer deadline(kWait);
    while (server_.Requests("/Client/refresh") == 0 && !deadline.hasExpired()) QThread::msleep(20);
    // The request is the sign that the first instance is past the lock. Starting the second one
    // earlier would leave open which of them gets it.
    ASSERT_EQ(server_.Requests("/Client/refresh"), 1) << "the first instance holds the lock before it asks";

    QProcess second;
    Start(second, {"-auto"});
    ASSERT_TRUE(second.waitForFinished(kWait));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(server_.Requests("/Client/refresh"), 1) << "the second did nothing";
    EXPECT_EQ(first.state(), QProcess::Running);

    // kill ends the process without giving it a chance to clean up, so the third run shows that
    // the lock does not outlive its holder.
    first.kill();
    ASSERT_TRUE(first.waitForFinished(kWait));

    // Once the first is gone, the lock is free again.
    QProcess third;
    Start(third, {"-auto"});
    ASSERT_TRUE(third.waitForFinished(kWait));
    // One request from the first instance and one from the third. The second never asked.
    EXPECT_EQ(server_.Requests("/Client/refresh"), 2);
}

}  // namespace
}  // namespace zavo::test
