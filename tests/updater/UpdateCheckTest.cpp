/*
 * Checks what DecideUpdate concludes from the command line and the version service's answer.
 * Decide builds an argument list, parses it and passes the result on with the test server's
 * address and a temporary cache folder. The main table crosses prompt and silent starts with
 * newer, equal, older, unreadable and unreachable answers. Further tests cover a source given on
 * the command line, fields too long for their fixed buffers, and the version rule in MayInstall.
 */
#include "UpdateCheck.h"

#include <QFile>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "VersionServer.h"

namespace zavo {
namespace {

using Action = UpdateDecision::Action;

enum class Answer { kDocument, kErrorPage, kNoServer };

struct CheckCase {
    const char* name;
    std::vector<const char*> args;
    Answer answer;
    const char* version;
    const char* force;
    Action action;
    UpdateState state;  // for kShowState
};

const char kInstallerPath[] = "/download/ZavoTV-setup.sh";

class UpdateCheckTest : public ::testing::TestWithParam<CheckCase> {
protected:
    void SetUp() override { ASSERT_TRUE(cache_.isValid()); }

    UpdateDecision Decide(const std::vector<const char*>& args, const std::string& host) {
        // The first entry stands for the program name, as in a real argv, so the arguments under
        // test begin at index 1.
        std::vector<const char*> argv = {"ZavoVEZiRovozo"};
        argv.insert(argv.end(), args.begin(), args.end());
        const UpdaterCommandLine line = ParseUpdaterCommandLine(static_cast<int>(argv.size()), argv.data());
        return DecideUpdate(line, UpdateCheckConfig{host, cache_.path().toStdString()});
    }

    test::VersionServer server_;
    QTemporaryDir cache_;
};

TEST_P(UpdateCheckTest, DecidesAsTheFailureTableSays) {
    const CheckCase& c = GetParam();
    std::string host = server_.Host();
    if (c.answer == Answer::kDocument) {
        server_.Serve("/Client/refresh", test::VersionServer::VersionDocument(c.version, server_.Url(kInstallerPath), c.force));
    } else if (c.answer == Answer::kErrorPage) {
        // The unclosed meta and br tags keep this from being well-formed XML, so it stands for a
        // reply that arrives but cannot be read as a version document.
        server_.Serve("/Client/refresh",
                      "<!DOCTYPE html><html><head><meta charset=utf-8><title>502</title></head>"
                      "<body>Bad Gateway<br></body></html>");
    } else {
        host = "127.0.0.1:" + std::to_string(test::ClosedLoopbackPort());
    }

    const UpdateDecision d = Decide(c.args, host);
    EXPECT_EQ(d.action, c.action);
    // The state has a meaning only when a window is shown, so rows with another action are not
    // compared on it.
    if (c.action == Action::kShowState) {
        EXPECT_EQ(d.state, c.state);
    }
    // A closed port cannot count requests. In the other cases exactly one is expected, so an
    // unreadable answer is not asked for again.
    if (c.answer != Answer::kNoServer) {
        EXPECT_EQ(server_.Requests("/Client/refresh"), 1);
    }
    // Source, version and status text are filled in whenever a document was read, even if the
    // decision is to close or to report that nothing is newer.
    if (c.answer == Answer::kDocument) {
        EXPECT_EQ(std::string(d.source), server_.Url(kInstallerPath));
        EXPECT_EQ(std::string(d.version), c.version);
        EXPECT_EQ(std::string(d.statusText), std::string("正在下载") + c.version + "版本，请稍后....");
        EXPECT_TRUE(QFile::exists(cache_.path() + "/version.xml"));
    }
}

// A filler for rows whose action is not kShowState. Its value is never compared.
constexpr UpdateState kAny = UpdateState::kInitial;

INSTANTIATE_TEST_SUITE_P(
    Rows, UpdateCheckTest,
    ::testing::Values(
        CheckCase{"UpToDatePrompt", {"-prompt"}, Answer::kDocument, "1.1.3.0", "0", Action::kShowState,
                  UpdateState::kUpToDate},
        CheckCase{"UpToDateSilent", {"-auto"}, Answer::kDocument, "1.1.3.0", "0", Action::kClose, kAny},
        CheckCase{"OlderPrompt", {"-prompt"}, Answer::kDocument, "1.1.2.9", "1", Action::kShowState,
                  UpdateState::kUpToDate},
        CheckCase{"OlderForcedSilent", {"-auto"}, Answer::kDocument, "1.0.9.9", "1", Action::kClose, kAny},
        CheckCase{"OlderUnderTestIsOffered", {"-test_update", "-prompt"}, Answer::kDocument, "1.0.0.0", "0",
                  Action::kShowState, UpdateState::kNewVersion},
        CheckCase{"NewerOptionalPrompt", {"-prompt"}, Answer::kDocument, "1.1.4.0", "0", Action::kShowState,
                  UpdateState::kNewVersion},
        CheckCase{"NewerOptionalUnderAuto", {"-auto"}, Answer::kDocument, "1.1.10.0", "", Action::kShowState,
                  UpdateState::kNewVersion},
        CheckCase{"NewerForcedUnderAuto", {"-auto"}, Answer::kDocument, "1.1.4.0", "1", Action::kStartDownload, kAny},
        CheckCase{"NewerForceOtherValue", {"-auto"}, Answer::kDocument, "1.1.4.0", "yes", Action::kShowState,
                  UpdateState::kNewVersion},
        CheckCase{"UnreadablePrompt", {"-prompt"}, Answer::kErrorPage, "", "", Action::kShowState,
                  UpdateState::kFailed},
        CheckCase{"UnreadableSilent", {"-auto"}, Answer::kErrorPage, "", "", Action::kClose, kAny},
        CheckCase{"FetchFailsPrompt", {"-prompt"}, Answer::kNoServer, "", "", Action::kShowState,
                  UpdateState::kFailed},
        CheckCase{"FetchFailsSilent", {}, Answer::kNoServer, "", "", Action::kClose, kAny}),
    [](const auto& info) { return std::string(info.param.name); });

// TEST_F works with this parameterized fixture as long as the test does not call GetParam, which
// has no value here.
TEST_F(UpdateCheckTest, TestSourceSkipsTheRequest) {
    const std::string url = server_.Url(kInstallerPath);
    UpdateDecision d = Decide({"-test_update", url.c_str(), "-prompt"}, server_.Host());
    EXPECT_EQ(d.action, Action::kShowState);
    EXPECT_EQ(d.state, UpdateState::kNewVersion);
    // No document was read, so the version is empty and the two halves of the sentence meet
    // without a gap.
    EXPECT_EQ(std::string(d.statusText), "正在下载版本，请稍后....");
    EXPECT_EQ(std::string(d.source), url);
    EXPECT_EQ(std::string(d.version), "");

    d = Decide({"-test_update", url.c_str()}, server_.Host());
    EXPECT_EQ(d.action, Action::kStartDownload);

    const QString file = cache_.path() + "/local-setup.sh";
    // An empty file is enough. That the path exists is what separates opening a local file from
    // downloading a URL.
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const std::string path = file.toStdString();
    d = Decide({"-test_update", path.c_str()}, server_.Host());
    EXPECT_EQ(d.action, Action::kOpenLocalFile);
    EXPECT_EQ(std::string(d.source), path);

    // Counts over all three decisions above, so none of them asked the service.
    EXPECT_EQ(server_.Requests("/Client/refresh"), 0);
}

TEST_F(UpdateCheckTest, SourceWithoutTestFlagStillAsksTheService) {
    server_.Serve("/Client/refresh", test::VersionServer::VersionDocument("1.1.3.0", "http://x/y.sh", "0"));
    const UpdateDecision d = Decide({"-prompt", "http://127.0.0.1/other.sh"}, server_.Host());
    EXPECT_EQ(server_.Requests("/Client/refresh"), 1);
    EXPECT_EQ(d.state, UpdateState::kUpToDate);
    // The source comes from the document. Without "-test_update", the URL on the command line has
    // no effect.
    EXPECT_EQ(std::string(d.source), "http://x/y.sh");
}

TEST_F(UpdateCheckTest, OverlongFieldsAreCutToTheirBuffers) {
    // 406 characters in all. The cut removes only trailing zeros from the last part, so what
    // remains still compares as newer than 1.1.3.0.
    const std::string version = "1.1.4." + std::string(400, '0');
    const std::string url = server_.Url("/") + std::string(3000, 'u');
    server_.Serve("/Client/refresh", test::VersionServer::VersionDocument(version, url, "1"));
    const UpdateDecision d = Decide({"-auto"}, server_.Host());
    EXPECT_EQ(d.action, Action::kStartDownload) << "the cut version still reads as newer";
    // One place in each buffer is taken by the terminating null, so at most size - 1 characters
    // survive.
    EXPECT_EQ(std::string(d.version), version.substr(0, kVersionFieldSize - 1));
    EXPECT_EQ(std::string(d.source), url.substr(0, kSourceSize - 1));
    EXPECT_LT(std::string(d.statusText).size(), kStatusTextSize);
}

TEST_F(UpdateCheckTest, StatusTextCutNeverEndsInABrokenCharacter) {
    // 12 bytes before the version, so the cut at 259 bytes falls one byte into "版".
    const std::string version = "1.1.4." + std::string(240, '0');
    server_.Serve("/Client/refresh", test::VersionServer::VersionDocument(version, "http://x/y.sh", "0"));
    const UpdateDecision d = Decide({"-auto"}, server_.Host());
    // 12 + 246 = 258 bytes fit whole. The 259th would be the first of the three UTF-8 bytes of
    // "版", so it is dropped and the text ends with the version.
    EXPECT_EQ(std::string(d.statusText), "正在下载" + version);
}

struct FloorCase {
    const char* version;
    // Stands for the test flag, which lifts the version rule altogether, even for an empty
    // version.
    bool test;
    bool allowed;
};

class VersionFloorTest : public ::testing::TestWithParam<FloorCase> {};

TEST_P(VersionFloorTest, OnlyNewerVersionsInstallWithoutTheTestFlag) {
    EXPECT_EQ(MayInstall(GetParam().version, GetParam().test), GetParam().allowed) << GetParam().version;
}

INSTANTIATE_TEST_SUITE_P(Floor, VersionFloorTest,
                         ::testing::Values(FloorCase{"1.1.4.0", false, true}, FloorCase{"1.1.3.0", false, false},
                                           FloorCase{"1.1.3", false, false}, FloorCase{"1.0.0.0", false, false},
                                           FloorCase{"", false, false}, FloorCase{"1.0.0.0", true, true},
                                           FloorCase{"", true, true}));

}  // namespace
}  // namespace zavo
