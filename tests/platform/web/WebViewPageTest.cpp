// The page side of a web view: new windows and foreign schemes are refused,
// script dialogs stay silent, page functions are called by name, and the
// input filter sees the page's mouse and keys first.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include <csignal>

#include <QMouseEvent>
#include <QTest>

#include "LocalPageServer.h"
#include "WebTestUtil.h"
#include "WebView.h"

namespace zavo {
namespace {

// Gives each test its own 400 by 300 view, while one page server serves the whole suite. Pages and
// request counts therefore carry over from test to test, so a test that counts requests needs a
// path of its own. Whatever the view calls back ends up in reports_ and refusedNavigations_, which
// the tests read after running the event loop.
class PageTest : public testing::Test {
protected:
    static void SetUpTestSuite() { server_ = new test::LocalPageServer(); }
    static void TearDownTestSuite() { delete server_; }
    void SetUp() override {
        // The policy names the host together with its port, and the port is known only once the
        // server listens, so the server has to exist before any view does.
        view_ = std::make_unique<WebView>(BridgeOriginPolicy(server_->Host(), QString()), nullptr);
        view_->resize(400, 300);
        view_->show();
        // Pages reach this as window.external.report(...). It is the channel by which page script
        // tells a test what happened; the handler reads a[0], so it relies on the one declared
        // text argument.
        view_->AddExternalMethod("report", {BridgeArgKind::Text},
                                 [this](const std::vector<BridgeArgument>& a) { reports_.push_back(a[0].wide); });
        QObject::connect(view_.get(), &WebView::navigationRefused,
                         [this](const QUrl& url) { refusedNavigations_.push_back(url); });
    }
    // Members are destroyed in reverse order, which would take reports_ and refusedNavigations_
    // away before view_. Dropping the view here keeps its callbacks from writing into vectors that
    // are already gone.
    void TearDown() override { view_.reset(); }

    // True only if the view accepted the address, the load ended before the timeout and it ended
    // well. A refused navigation returns false at once without waiting.
    bool Load(const QString& path, const QByteArray& html) {
        server_->SetPage(path, html);
        bool finished = false, ok = false;
        auto c = QObject::connect(view_.get(), &WebView::loadFinished, [&](bool success) {
            finished = true;
            ok = success;
        });
        const bool started = view_->Navigate(server_->Url(path));
        const bool done = started && test::WaitUntil([&] { return finished; });
        // The handler holds references to locals of this call, and the view may load again later,
        // so the connection must not outlive the function.
        QObject::disconnect(c);
        return done && ok;
    }
    // Counts everything reported since the test began or last cleared reports_, so a second report
    // is awaited with n = 2, not 1.
    bool WaitForReports(size_t n, int timeoutMs = 20000) {
        return test::WaitUntil([&] { return reports_.size() >= n; }, timeoutMs);
    }
    // Turns the asynchronous call into a blocking one by running the event loop until the answer
    // comes. A timeout records a failure and yields a default result, so the caller's remaining
    // checks still run.
    ScriptCallResult CallAndWait(const QString& name, const QStringList& args) {
        std::optional<ScriptCallResult> answer;
        view_->CallFunction(name, args, [&](const ScriptCallResult& r) { answer = r; });
        EXPECT_TRUE(test::WaitUntil([&] { return answer.has_value(); }));
        return answer.value_or(ScriptCallResult{});
    }

    static test::LocalPageServer* server_;
    std::unique_ptr<WebView> view_;
    std::vector<QString> reports_;
    std::vector<QUrl> refusedNavigations_;
};
test::LocalPageServer* PageTest::server_ = nullptr;

TEST_F(PageTest, WindowOpenIsRefused) {
    int refusedWindows = 0;
    QObject::connect(view_.get(), &WebView::newWindowRefused, [&] { ++refusedWindows; });
    ASSERT_TRUE(Load("/open.html", R"(<html><body><script>
      var w = window.open('/popup.html', '_blank');
      window.external.report(w === null ? 'null' : 'window');
    </script></body></html>)"));
    ASSERT_TRUE(WaitForReports(1));
    EXPECT_EQ(reports_[0], "null");
    EXPECT_EQ(view_->Url(), QUrl(server_->Url("/open.html")));
    // A null return alone would not show that the popup stayed unfetched; the server's count for
    // its path does.
    EXPECT_EQ(server_->RequestsFor("/popup.html"), 0);
}

TEST_F(PageTest, HostNavigationToOtherSchemesIsRefused) {
    for (const char* address : {"https://127.0.0.1/", "ftp://127.0.0.1/", "data:text/html,x",
                                "javascript:void(0)", "chrome://version"}) {
        EXPECT_FALSE(view_->Navigate(QString::fromUtf8(address))) << address;
    }
    // Checked without running the event loop, so the signal has to be emitted inside Navigate
    // itself, once for each of the five addresses.
    EXPECT_EQ(refusedNavigations_.size(), 5u);
    EXPECT_FALSE(view_->HasDocument());
}

TEST_F(PageTest, PageNavigationToOtherSchemesIsRefused) {
    // The page tries to leave 20 ms after its load event and reports at 300 ms. Timers end with
    // their document, so the report arrives only if the refused navigation left the page in place.
    ASSERT_TRUE(Load("/scheme.html", R"(<html><body><script>
      window.addEventListener('load', function () {
        setTimeout(function () { location.href = 'https://127.0.0.1:9/elsewhere'; }, 20);
        setTimeout(function () { window.external.report('still-here'); }, 300);
      });
    </script></body></html>)"));
    ASSERT_TRUE(WaitForReports(1));
    EXPECT_EQ(reports_[0], "still-here");
    EXPECT_EQ(view_->Url(), QUrl(server_->Url("/scheme.html")));
    ASSERT_FALSE(refusedNavigations_.empty());
    EXPECT_EQ(refusedNavigations_[0].scheme(), "https");
}

TEST_F(PageTest, ScriptDialogsAreSilent) {
    // A dialog that waited for a user would block the script before its report and run into the
    // timeout. Dismissed dialogs give false for confirm and null for prompt, joined as
    // "false,null"; the prompt's default 'x' must not come back.
    ASSERT_TRUE(Load("/dialogs.html", R"(<html><body><script>
      alert('hello');
      var c = confirm('sure?');
      var p = prompt('name?', 'x');
      window.external.report(String(c) + ',' + String(p));
    </script></body></html>)"));
    ASSERT_TRUE(WaitForReports(1));
    EXPECT_EQ(reports_[0], "false,null");
}

TEST_F(PageTest, CallsPageFunctionsByName) {
    ASSERT_TRUE(Load("/functions.html", R"(<html><body><script>
      function Join(a, b) { return a + '|' + b; }
      function Count() { return arguments.length; }
      function Nothing() {}
      function Fail() { throw new Error('boom'); }
      function FailSilently() { throw ''; }
      var notAFunction = 5;
    </script></body></html>)"));
    struct Case {
        const char* name;
        QStringList args;
        ScriptCallResult::Status status;
        QVariant value;
        QString message;
    };
    // A name that is absent and one that holds a plain value both count as unknown. A thrown empty
    // string still gives Failed with an empty message, so callers must judge by status, not by
    // message. The last name contains script text, which has to be looked up as a name and not
    // run.
    const Case cases[] = {
        {"Join", {"中", "2"}, ScriptCallResult::Status::Ok, QString::fromUtf8("中|2"), ""},
        {"Count", {"a", "b", "c"}, ScriptCallResult::Status::Ok, 3, ""},
        {"Nothing", {}, ScriptCallResult::Status::Ok, QVariant(), ""},
        {"Missing", {"x"}, ScriptCallResult::Status::UnknownName, QVariant(), ""},
        {"notAFunction", {}, ScriptCallResult::Status::UnknownName, QVariant(), ""},
        {"Fail", {}, ScriptCallResult::Status::Failed, QVariant(), "Error: boom"},
        {"FailSilently", {}, ScriptCallResult::Status::Failed, QVariant(), ""},
        {"Join\"); window.external.report('injected'); (\"", {}, ScriptCallResult::Status::UnknownName, QVariant(), ""},
    };
    for (const Case& c : cases) {
        const ScriptCallResult r = CallAndWait(QString::fromUtf8(c.name), c.args);
        EXPECT_EQ(r.status, c.status) << c.name;
        // Values are compared as text, so 3 matches whether the engine hands back an integer or a
        // double. Cases that expect no value skip the comparison.
        if (c.value.isValid()) {
            EXPECT_EQ(r.value.toString(), c.value.toString()) << c.name;
        }
        EXPECT_EQ(r.message, c.message) << c.name;
    }
    // Gives a report from the last case's script text time to arrive; without the wait the empty
    // check could pass too early.
    test::Pump(50);
    EXPECT_TRUE(reports_.empty());
}

TEST_F(PageTest, CallWithoutDocumentReportsNoDocumentLater) {
    bool answered = false;
    ScriptCallResult result;
    view_->CallFunction("Online", QStringList{"10"}, [&](const ScriptCallResult& r) {
        answered = true;
        result = r;
    });
    EXPECT_FALSE(answered);  // never from inside the call
    // The answer comes only through the event loop. Waiting for it also keeps the captured locals
    // alive until the callback has run.
    ASSERT_TRUE(test::WaitUntil([&] { return answered; }));
    EXPECT_EQ(result.status, ScriptCallResult::Status::NoDocument);
}

TEST_F(PageTest, PendingCallIsAnsweredWhenTheViewGoes) {
    ASSERT_TRUE(Load("/slow.html", "<html><body><script>function Slow() { return 1; }</script></body></html>"));
    int answers = 0;
    view_->CallFunction("Slow", QStringList(), [&](const ScriptCallResult&) { ++answers; });
    // The view goes before the event loop has run again, so the call is normally still open. Its
    // callback must run exactly once, neither dropped nor repeated, whether during destruction or
    // in the pump that follows.
    view_.reset();
    test::Pump(50);
    EXPECT_EQ(answers, 1);
}

TEST_F(PageTest, InputFilterSeesThePageEventsFirst) {
    ASSERT_TRUE(Load("/mouse.html", R"(<html><body style="margin:0;height:100%"><script>
      document.addEventListener('mousedown', function (e) { window.external.report('button' + e.button); });
    </script></body></html>)"));
    ASSERT_TRUE(test::WaitUntil([&] { return view_->RenderWidget() != nullptr; }));
    // The engine takes input only once its first frame is up: click until the
    // page has seen one, then start recording.
    ASSERT_TRUE(test::WaitUntil([&] {
        QTest::mouseClick(view_->RenderWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        return WaitForReports(1, 100);
    }));
    QWidget* target = view_->RenderWidget();
    // Several warm-up clicks may have been sent before the first report came back. Their late
    // reports must drain before the clear, or they would be counted with the recorded clicks.
    test::Pump(100);
    reports_.clear();
    std::vector<QPoint> seen;
    view_->SetInputFilter([&](QEvent* event) {
        // Returning false passes the event on to the page. Releases and moves take this path too,
        // so seen holds presses only.
        if (event->type() != QEvent::MouseButtonPress) return false;
        auto* mouse = static_cast<QMouseEvent*>(event);
        seen.push_back(mouse->position().toPoint());
        return mouse->button() == Qt::RightButton;  // right presses are swallowed
    });
    QTest::mouseClick(target, Qt::RightButton, Qt::NoModifier, QPoint(50, 60));
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, QPoint(70, 80));
    // Only the left press may report, as button0; a right press that slipped through would show up
    // as button2.
    ASSERT_TRUE(WaitForReports(1));
    test::Pump(100);
    // The page handles events in order: a right press that got through would
    // have reported before the left one.
    EXPECT_EQ(reports_, std::vector<QString>{"button0"});
    // The swallowed press is listed as well, which shows that the filter ran for both and got
    // positions relative to the render widget.
    EXPECT_EQ(seen, (std::vector<QPoint>{QPoint(50, 60), QPoint(70, 80)}));
}

// A shown view with no document must not hold a render process (one would
// stay for the view's life); its first navigation shows the page at the
// view's own size.
TEST_F(PageTest, ViewStartsItsRenderProcessAtItsFirstNavigation) {
    WebView idle(BridgeOriginPolicy(server_->Host(), QString()), nullptr);
    idle.resize(300, 200);
    idle.show();
    // The other view's whole load gives the engine time to start a process
    // for the idle one, as it would for a shown empty view.
    ASSERT_TRUE(Load("/size.html", R"(<html><body><script>
      window.external.report(window.innerWidth + 'x' + window.innerHeight);
    </script></body></html>)"));
    ASSERT_TRUE(WaitForReports(1));
    test::Pump(300);
    // Zero means that no render process is attached. The check on the loaded view below shows that
    // the number is positive once there is one.
    EXPECT_EQ(idle.RenderProcessId(), 0);
    EXPECT_FALSE(idle.HasDocument());
    EXPECT_GT(view_->RenderProcessId(), 0);
    // The page measures itself while it is being parsed, so the view's size must have reached the
    // engine before the script ran, not in a later resize.
    EXPECT_EQ(reports_[0], "400x300");
    ASSERT_NE(view_->RenderWidget(), nullptr);
    EXPECT_TRUE(view_->RenderWidget()->isVisible());
    EXPECT_EQ(view_->RenderWidget()->size(), QSize(400, 300));

    // Navigated while its window is hidden, a view shows with the window.
    WebView later(BridgeOriginPolicy(server_->Host(), QString()), nullptr);
    later.resize(320, 240);
    bool loaded = false;
    QObject::connect(&later, &WebView::loadFinished, [&](bool ok) { loaded = ok; });
    // The server still holds the page set by Load above, so this view can open it without setting
    // it again.
    ASSERT_TRUE(later.Navigate(server_->Url("/size.html")));
    ASSERT_TRUE(test::WaitUntil([&] { return loaded; }));
    later.show();
    // Loading finishes while the view is still hidden; the render widget has to become visible
    // only after show(), hence the second wait.
    ASSERT_TRUE(test::WaitUntil([&] { return later.RenderWidget() != nullptr && later.RenderWidget()->isVisible(); }));
    EXPECT_EQ(later.RenderWidget()->size(), QSize(320, 240));
}

// Last in this program: a killed render process is not reused by the tests
// that follow.
TEST_F(PageTest, PageIsReloadedWhenItsRenderProcessDies) {
    ASSERT_TRUE(Load("/crash.html", "<html><body><script>window.external.report('loaded');</script></body></html>"));
    ASSERT_TRUE(WaitForReports(1));
    // Taken before the kill, so that the last check can tell a new process from the old one.
    const qint64 pid = view_->RenderProcessId();
    ASSERT_GT(pid, 0);
    int lost = 0;
    QObject::connect(view_.get(), &WebView::renderProcessLost, [&] { ++lost; });
    ASSERT_EQ(::kill(static_cast<pid_t>(pid), SIGKILL), 0);
    // The test does not navigate again, so a second report can only come from the view reloading
    // the page and running its script afresh.
    ASSERT_TRUE(WaitForReports(2));
    EXPECT_EQ(lost, 1);
    EXPECT_EQ(reports_, (std::vector<QString>{"loaded", "loaded"}));
    EXPECT_NE(view_->RenderProcessId(), pid);
}

}  // namespace
}  // namespace zavo
