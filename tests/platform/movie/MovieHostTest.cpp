// Our movies in the movie host: each one loads by its ".swf" name, and the
// pre-roll movie's round trip of function calls and commands works.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>

#include "LocalPageServer.h"
#include "MovieHost.h"
#include "ServiceSettings.h"
#include "WebTestUtil.h"

namespace zavo {
namespace {

// Drives a real MovieHost through loading, calls and commands, with movies taken from the build's
// bin folder or from small local page servers. A page's commands reach the handler, which appends
// them to two lists, while calls go the other way as invoke text and are answered later through a
// callback. Nearly every step therefore ends in a wait that keeps the event loop running. The
// folder is read from the environment before main starts, so ZAVO_BUILD_DIR has to be set by then.
const QString kModule = QString::fromUtf8(qgetenv("ZAVO_BUILD_DIR")) + "/bin";

// The arguments go in as ready XML and are not escaped, so callers pass whole elements such as
// "<number>1</number>". Both places are filled by one arg() call, so a "%1" inside the name is not
// replaced again.
QString Invoke(const QString& name, const QString& arguments = QString()) {
    return QStringLiteral("<invoke name=\"%1\" returntype=\"xml\"><arguments>%2</arguments></invoke>")
        .arg(name, arguments);
}

class MovieHostTest : public testing::Test {
protected:
    void SetUp() override {
        host_ = std::make_unique<MovieHost>(nullptr, kModule);
        host_->resize(320, 240);
        host_->show();
        // Installed before any test loads a movie, so a command sent as soon as a page runs is
        // recorded too.
        host_->SetCommandHandler([this](const QString& command, const QString& argument) {
            commands_.push_back(command);
            arguments_.push_back(argument);
        });
    }
    // The host goes first because its handler writes to the lists below, which would otherwise be
    // destroyed before it as later members.
    void TearDown() override { host_.reset(); }

    bool WaitForCommand(const QString& command) {
        // Searches everything received so far, so a command that came before the wait counts, and
        // waiting twice for one name returns at once the second time.
        return test::WaitUntil([&] {
            return std::find(commands_.begin(), commands_.end(), command) != commands_.end();
        });
    }
    // The answer of one call, or nullopt when the call reported failure.
    std::optional<QString> CallAndWait(const QString& request) {
        bool answered = false, ok = false;
        QString xml;
        // CallFunction's own result only says that the request was accepted. The outcome comes
        // through the callback, which fills these locals and so has to be waited for here.
        EXPECT_TRUE(host_->CallFunction(request, [&](bool success, const QString& result) {
            answered = true;
            ok = success;
            xml = result;
        }));
        EXPECT_TRUE(test::WaitUntil([&] { return answered; }));
        if (!ok) return std::nullopt;
        return xml;
    }

    std::unique_ptr<MovieHost> host_;
    // Filled in step: arguments_[i] belongs to commands_[i].
    std::vector<QString> commands_;
    std::vector<QString> arguments_;
};

TEST_F(MovieHostTest, EachOfOurMoviesLoadsByItsSwfName) {
    for (const char* name : {"skin/AFP.swf", "skin/loading3.swf", "skin/Zavo走马灯.swf"}) {
        bool finished = false, ok = false;
        auto c = QObject::connect(host_.get(), &MovieHost::movieLoaded, [&](bool success) {
            finished = true;
            ok = success;
        });
        ASSERT_TRUE(host_->LoadMovie(0, QString::fromUtf8(name))) << name;
        host_->Play();
        ASSERT_TRUE(test::WaitUntil([&] { return finished; })) << name;
        // The slot refers to this round's locals, so it has to go before the next movie's load can
        // emit the signal again.
        QObject::disconnect(c);
        EXPECT_TRUE(ok) << name;
        EXPECT_TRUE(host_->IsLoaded()) << name;
        EXPECT_TRUE(host_->MovieUrl().path().endsWith(".html")) << name;
        // The movie's own script runs (local documents are self-contained).
        EXPECT_EQ(CallAndWait(Invoke("moviePlay")), std::optional<QString>("<true/>")) << name;
    }
}

TEST_F(MovieHostTest, PrerollRoundTrip) {
    // An absolute path this time, where the other tests give a name relative to the module folder.
    ASSERT_TRUE(host_->LoadMovie(0, kModule + "/skin/AFP.swf"));
    host_->Play();
    // The movie announces itself first, and only then is its idle state read.
    ASSERT_TRUE(WaitForCommand("load_complete"));
    EXPECT_EQ(CallAndWait(Invoke("movieState")), std::optional<QString>("<string>idle</string>"));
    EXPECT_EQ(CallAndWait(Invoke("playPreAD", "<number>1</number>")), std::optional<QString>("<true/>"));
    // The movie sends "play" when its pre-roll is over, so the state read next is "done" rather
    // than "playing".
    ASSERT_TRUE(WaitForCommand("play"));
    EXPECT_EQ(CallAndWait(Invoke("movieState")), std::optional<QString>("<string>done</string>"));
    // The whole list is compared, so a repeated or extra command fails the test as well.
    EXPECT_EQ(commands_, (std::vector<QString>{"load_complete", "play"}));
    EXPECT_EQ(arguments_, (std::vector<QString>{"", ""}));
}

TEST_F(MovieHostTest, StopAndPauseHaltTheCountdown) {
    ASSERT_TRUE(host_->LoadMovie(0, "skin/AFP.swf"));
    ASSERT_TRUE(WaitForCommand("load_complete"));
    EXPECT_TRUE(CallAndWait(Invoke("playPreAD")).has_value());
    // playPreAD answers at once and leaves the movie playing, which gives the next calls something
    // to halt.
    EXPECT_EQ(CallAndWait(Invoke("movieState")), std::optional<QString>("<string>playing</string>"));
    EXPECT_TRUE(CallAndWait(Invoke("stopHandler")).has_value());
    EXPECT_EQ(CallAndWait(Invoke("movieState")), std::optional<QString>("<string>stopped</string>"));
    // Pausing is asked of a movie already stopped, and the state still moves on to "paused".
    EXPECT_TRUE(CallAndWait(Invoke("pauseHandler")).has_value());
    EXPECT_EQ(CallAndWait(Invoke("movieState")), std::optional<QString>("<string>paused</string>"));
}

TEST_F(MovieHostTest, CallsMadeWhileLoadingRunAfterTheLoad) {
    ASSERT_TRUE(host_->LoadMovie(0, "skin/AFP.swf"));
    std::vector<QString> answers;
    // Sent straight after LoadMovie with no wait between, so both calls have to be held until the
    // page can run them.
    ASSERT_TRUE(host_->CallFunction(Invoke("playPreAD", "<number>1</number>"),
                                    [&](bool ok, const QString& xml) { answers.push_back(ok ? xml : "failed"); }));
    ASSERT_TRUE(host_->CallFunction(Invoke("movieState"),
                                    [&](bool ok, const QString& xml) { answers.push_back(ok ? xml : "failed"); }));
    ASSERT_TRUE(WaitForCommand("play"));
    // The order shows in the second answer: "playing" is possible only if playPreAD ran before
    // movieState, which would otherwise report "idle".
    EXPECT_EQ(answers, (std::vector<QString>{"<true/>", "<string>playing</string>"}));
}

TEST_F(MovieHostTest, BadRequestsAndMissingFunctionsFail) {
    EXPECT_FALSE(host_->CallFunction(Invoke("playPreAD")));  // no movie yet
    ASSERT_TRUE(host_->LoadMovie(0, "skin/AFP.swf"));
    ASSERT_TRUE(WaitForCommand("load_complete"));
    // Text that can't be parsed is refused on the spot, with no callback involved.
    EXPECT_FALSE(host_->CallFunction("<invoke><arguments/></invoke>"));
    EXPECT_FALSE(host_->CallFunction("playPreAD"));
    // This request is well formed, so it is accepted and fails only through its callback, once the
    // page turns out to have no such function.
    EXPECT_EQ(CallAndWait(Invoke("noSuchFunction")), std::nullopt);
}

TEST_F(MovieHostTest, MissingMovieReportsAFailedLoad) {
    // Starts as true so that the check below proves the signal carried false.
    bool finished = false, ok = true;
    QObject::connect(host_.get(), &MovieHost::movieLoaded, [&](bool success) {
        finished = true;
        ok = success;
    });
    std::optional<bool> queuedAnswer;
    ASSERT_TRUE(host_->LoadMovie(0, "skin/missing.swf"));
    // Accepted although the file does not exist, since the load has not failed yet at this point.
    ASSERT_TRUE(host_->CallFunction(Invoke("playPreAD"), [&](bool success, const QString&) { queuedAnswer = success; }));
    ASSERT_TRUE(test::WaitUntil([&] { return finished; }));
    EXPECT_FALSE(ok);
    EXPECT_FALSE(host_->IsLoaded());
    // A failed load has to answer the calls held for it, or their callers would wait forever.
    ASSERT_TRUE(queuedAnswer.has_value());
    EXPECT_FALSE(*queuedAnswer);
    EXPECT_TRUE(commands_.empty());
}

// A movie page that says where it came from as soon as it runs.
QByteArray CommandMovie(const QString& command) {
    // location.host includes the port, so the argument tells apart two servers on one machine. The
    // command is pasted between single quotes and must not contain one.
    return ("<html><body><script>window.external.FSCommand('" + command + "', location.host);</script></body></html>")
        .toUtf8();
}

TEST_F(MovieHostTest, OnlyThePortalAndTheCurrentMovieAreTrusted) {
    test::LocalPageServer first, second;
    first.SetPage("/m/first.html", CommandMovie("first"));
    first.SetPage("/m/later.html", CommandMovie("later"));
    // The second movie can lead the view back to the first movie's server.
    second.SetPage("/m/second.html",
                   "<html><body><script>window.external.FSCommand('second', location.host);"
                   "function leave(to) { setTimeout(function () { location.href = to; }, 0); return true; }"
                   "</script></body></html>");
    // Counts calls the view turned away. Without it, a refused command would look the same as one
    // that was never sent.
    std::vector<QString> refused;
    QObject::connect(host_->View(), &WebView::bridgeCallRefused,
                     [&](const QString& method, const QString&) { refused.push_back(method); });

    // Asked for as ".swf" but served as ".html", so the name mapping applies to remote movies too.
    ASSERT_TRUE(host_->LoadMovie(0, first.Url("/m/first.swf")));
    ASSERT_TRUE(WaitForCommand("first"));
    ASSERT_TRUE(host_->LoadMovie(0, second.Url("/m/second.swf")));
    ASSERT_TRUE(WaitForCommand("second"));
    // leave() moves the page from a timer, so its answer gets back before the document that gives
    // it is gone.
    EXPECT_TRUE(CallAndWait(Invoke("leave", "<string>" + first.Url("/m/later.html") + "</string>")).has_value());
    // Three steps make the absence of "later" meaningful: the page was fetched, a call was
    // refused, and 200 ms more passed in which a late command would have shown up.
    ASSERT_TRUE(test::WaitUntil([&] { return first.RequestsFor("/m/later.html") > 0; }));
    ASSERT_TRUE(test::WaitUntil([&] { return !refused.empty(); }));
    test::Pump(200);
    EXPECT_EQ(commands_, (std::vector<QString>{"first", "second"}));
    EXPECT_EQ(arguments_, (std::vector<QString>{first.Host(), second.Host()}));

    const BridgeOriginPolicy& policy = host_->View()->OriginPolicy();
    // Loading the second movie took the first server's place in the policy. The portal and our
    // local documents are accepted throughout, whichever movie is current.
    EXPECT_FALSE(policy.IsTrusted(QUrl(first.Url("/m/first.html"))));
    EXPECT_TRUE(policy.IsTrusted(QUrl(second.Url("/m/second.html"))));
    EXPECT_TRUE(policy.IsTrusted(QUrl(QString::fromStdString("http://" + Settings().portalHost + "/client"))));
    EXPECT_TRUE(policy.IsTrusted(QUrl::fromLocalFile(kModule + "/skin/AFP.html")));
}

TEST_F(MovieHostTest, OurOwnMovieAfterAnAdvertisersMovieStillCommands) {
    test::LocalPageServer vendor;
    vendor.SetPage("/p/ad.html", CommandMovie("vendor"));
    ASSERT_TRUE(host_->LoadMovie(0, vendor.Url("/p/ad.swf")));
    ASSERT_TRUE(WaitForCommand("vendor"));
    ASSERT_TRUE(host_->LoadMovie(0, "skin/AFP.swf"));
    ASSERT_TRUE(WaitForCommand("load_complete"));
    // Going back to a local movie also drops the advertiser's origin, so it does not linger after
    // its movie.
    EXPECT_FALSE(host_->View()->OriginPolicy().IsTrusted(QUrl(vendor.Url("/p/ad.html"))));
}

// A movie that waits hidden: nothing loads until the host (or its window) is
// first shown, and then it loads and plays as an eager one does.
TEST(MovieHostWhenShownTest, TheMovieLoadsAtTheFirstShowOfItsWindow) {
    QWidget window;
    window.resize(320, 240);
    // The window is the parent and deletes the host.
    auto* host = new MovieHost(&window, kModule);
    host->resize(320, 240);
    // Set before LoadMovie, which then only remembers the movie instead of starting it.
    host->SetLoadWhenShown(true);
    int started = 0;
    QObject::connect(host, &MovieHost::loadStarted, [&] { ++started; });
    std::vector<QString> commands;
    host->SetCommandHandler([&](const QString& command, const QString&) { commands.push_back(command); });
    ASSERT_TRUE(host->LoadMovie(0, "skin/AFP.swf"));
    host->Play();
    // Gives a load that wrongly started early the time to show itself before the checks.
    test::Pump(300);
    EXPECT_TRUE(host->LoadPending());
    EXPECT_FALSE(host->IsLoaded());
    EXPECT_EQ(started, 0);
    // The address is known while the load still waits, though the view has no document yet.
    EXPECT_TRUE(host->MovieUrl().path().endsWith("skin/AFP.html"));
    EXPECT_FALSE(host->View()->HasDocument());

    window.show();
    ASSERT_TRUE(test::WaitUntil([&] { return host->IsLoaded(); }));
    EXPECT_EQ(started, 1);
    EXPECT_FALSE(host->LoadPending());
    // The movie's command comes through the bridge, which may attach after the load.
    EXPECT_TRUE(test::WaitUntil([&] {
        return std::find(commands.begin(), commands.end(), "load_complete") != commands.end();
    }));

    // A later movie in a shown host loads at once; hiding and showing again loads nothing more.
    ASSERT_TRUE(host->LoadMovie(0, "skin/loading3.swf"));
    // Already 2 with no event loop run in between, so loadStarted is emitted from within
    // LoadMovie.
    EXPECT_EQ(started, 2);
    window.hide();
    window.show();
    ASSERT_TRUE(test::WaitUntil([&] { return host->IsLoaded(); }));
    // Still 2: the show above found no load pending and started none.
    EXPECT_EQ(started, 2);
    EXPECT_TRUE(host->View()->Url().path().endsWith("loading3.html"));
}

// A call needs the movie: it starts the load of a hidden one and is answered after it.
TEST(MovieHostWhenShownTest, ACallLoadsAHiddenMovieAndIsAnswered) {
    MovieHost host(nullptr, kModule);
    host.SetLoadWhenShown(true);
    ASSERT_TRUE(host.LoadMovie(0, "skin/AFP.swf"));
    std::vector<QString> answers;
    const auto record = [&](bool ok, const QString& xml) { answers.push_back(ok ? xml : "failed"); };
    ASSERT_TRUE(host.CallFunction(Invoke("movieState"), record));
    // Checked right after the call, so it was the call that started the load, not a later show.
    EXPECT_FALSE(host.LoadPending());
    ASSERT_TRUE(host.CallFunction(Invoke("stopHandler"), record));
    ASSERT_TRUE(test::WaitUntil([&] { return answers.size() == 2; }));
    // Answers come in the order of the calls: the state is still "idle" because it was read before
    // stopHandler ran.
    EXPECT_EQ(answers, (std::vector<QString>{"<string>idle</string>", "<true/>"}));
    // Loading for a call does not bring the host onto the screen.
    EXPECT_FALSE(host.isVisible());

    // A missing movie that waits answers its calls with failure once a call loads it.
    MovieHost missing(nullptr, kModule);
    missing.SetLoadWhenShown(true);
    ASSERT_TRUE(missing.LoadMovie(0, "skin/missing.swf"));
    std::optional<bool> answer;
    // Accepted like any other call. Failure is known only after the load it starts has been tried.
    ASSERT_TRUE(missing.CallFunction(Invoke("playPreAD"), [&](bool ok, const QString&) { answer = ok; }));
    ASSERT_TRUE(test::WaitUntil([&] { return answer.has_value(); }));
    EXPECT_FALSE(*answer);
}

}  // namespace
}  // namespace zavo
