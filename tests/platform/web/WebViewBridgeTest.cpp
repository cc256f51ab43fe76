// window.external as pages see it: calls with texts, numbers and omitted
// arguments arrive converted, inline calls at load arrive, and documents of
// other origins (pages, frames, the next page after a navigation) cannot call.
#include <gtest/gtest.h>

#include <memory>

#include <QTemporaryDir>

#include "LocalPageServer.h"
#include "WebTestUtil.h"
#include "WebView.h"

namespace zavo {
namespace {

struct Call {
    QString method;
    std::vector<BridgeArgument> args;
};

class BridgeTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        portal_ = new test::LocalPageServer();
        foreign_ = new test::LocalPageServer();
        local_ = new QTemporaryDir();
    }
    static void TearDownTestSuite() {
        delete portal_;
        delete foreign_;
        delete local_;
    }
    void SetUp() override {
        view_ = std::make_unique<WebView>(BridgeOriginPolicy(portal_->Host(), local_->path()), nullptr);
        view_->resize(400, 300);
        view_->show();
        view_->AddExternalMethod("js_call_vod", {BridgeArgKind::Text}, Recorder("js_call_vod"));
        view_->AddExternalMethod("js_call_live", {BridgeArgKind::Number, BridgeArgKind::Text},
                                 Recorder("js_call_live"));
        QObject::connect(view_.get(), &WebView::bridgeCallRefused,
                         [this](const QString& method, const QString&) { refused_.push_back(method); });
    }
    void TearDown() override { view_.reset(); }

    BridgeHandler Recorder(const QString& name) {
        return [this, name](const std::vector<BridgeArgument>& args) { calls_.push_back(Call{name, args}); };
    }
    bool WaitForCalls(size_t n) {
        return test::WaitUntil([&] { return calls_.size() >= n; });
    }
    bool WaitForRefusal(const QString& method) {
        return test::WaitUntil([&] {
            return std::find(refused_.begin(), refused_.end(), method) != refused_.end();
        });
    }
    std::vector<QString> VodIds() const {
        std::vector<QString> ids;
        for (const Call& c : calls_)
            if (c.method == "js_call_vod") ids.push_back(c.args[0].wide);
        return ids;
    }

    static test::LocalPageServer* portal_;
    static test::LocalPageServer* foreign_;
    static QTemporaryDir* local_;
    std::unique_ptr<WebView> view_;
    std::vector<Call> calls_;
    std::vector<QString> refused_;
};
test::LocalPageServer* BridgeTest::portal_ = nullptr;
test::LocalPageServer* BridgeTest::foreign_ = nullptr;
QTemporaryDir* BridgeTest::local_ = nullptr;

TEST_F(BridgeTest, CallsArriveWithConvertedArguments) {
    portal_->SetPage("/args.html", R"(<html><body><script>
      window.addEventListener('load', function () {
        setTimeout(function () {
          window.external.js_call_live(3, 'cctv1');
          window.external.js_call_live('7');
          window.external.js_call_live(-1, 42);
          window.external.js_call_vod('视频12');
          window.external.js_call_vod();
          window.external.js_call_vod(null, 'extra');
          window.external.js_call_vod('done');
        }, 0);
      });
    </script></body></html>)");
    ASSERT_TRUE(view_->Navigate(portal_->Url("/args.html")));
    ASSERT_TRUE(WaitForCalls(7));
    ASSERT_EQ(calls_.size(), 7u);
    EXPECT_EQ(calls_[0].method, "js_call_live");
    EXPECT_EQ(calls_[0].args[0].number, 3u);
    EXPECT_EQ(calls_[0].args[1].text, "cctv1");
    EXPECT_EQ(calls_[1].args[0].number, 7u);
    EXPECT_EQ(calls_[1].args[1].text, "");
    EXPECT_EQ(calls_[2].args[0].number, 4294967295u);
    EXPECT_EQ(calls_[2].args[1].text, "42");
    EXPECT_EQ(calls_[3].args[0].text, std::string("\xCA\xD3\xC6\xB5") + "12");
    EXPECT_EQ(calls_[4].args[0].text, "");
    EXPECT_EQ(calls_[5].args[0].text, "");
    ASSERT_EQ(calls_[5].args.size(), 1u);
    EXPECT_EQ(calls_[6].args[0].text, "done");
    EXPECT_TRUE(refused_.empty());
}

TEST_F(BridgeTest, InlineCallsDuringLoadArriveInOrder) {
    portal_->SetPage("/inline.html", R"(<html><head><script>
      window.external.js_call_vod('head');
    </script></head><body><script>
      window.external.js_call_vod('body');
    </script><p>text</p></body></html>)");
    ASSERT_TRUE(view_->Navigate(portal_->Url("/inline.html")));
    ASSERT_TRUE(WaitForCalls(2));
    EXPECT_EQ(VodIds(), (std::vector<QString>{"head", "body"}));
}

TEST_F(BridgeTest, LocalDocumentInsideTheRootMayCall) {
    ASSERT_TRUE(test::WriteFile(local_->path() + "/ActiveCount.html",
                                "<html><body><script>window.external.js_call_vod('local');</script></body></html>"));
    ASSERT_TRUE(view_->Navigate(local_->path() + "/ActiveCount.html"));
    ASSERT_TRUE(WaitForCalls(1));
    EXPECT_EQ(VodIds(), std::vector<QString>{"local"});
}

TEST_F(BridgeTest, PageOfAnotherOriginCannotCall) {
    foreign_->SetPage("/foreign.html", R"(<html><body><script>
      window.external.js_call_vod('inline-foreign');
      setTimeout(function () { window.external.js_call_vod('later-foreign'); }, 50);
    </script></body></html>)");
    ASSERT_TRUE(view_->Navigate(foreign_->Url("/foreign.html")));
    ASSERT_TRUE(WaitForRefusal("attach"));
    // A trusted page loaded afterwards in the same view calls normally, and
    // nothing of the foreign page came through before it.
    portal_->SetPage("/after.html", "<html><body><script>window.external.js_call_vod('portal');</script></body></html>");
    ASSERT_TRUE(view_->Navigate(portal_->Url("/after.html")));
    ASSERT_TRUE(WaitForCalls(1));
    EXPECT_EQ(VodIds(), std::vector<QString>{"portal"});
}

TEST_F(BridgeTest, FrameOfAnotherOriginCannotReachTheBridge) {
    foreign_->SetPage("/frame.html", R"(<html><body><script>
      var result = [];
      try { top.external.js_call_vod('from-frame-top'); result.push('top-called'); }
      catch (e) { result.push('top-blocked'); }
      try { window.external.js_call_vod('from-frame-own'); result.push('own-called'); }
      catch (e) { result.push('own-blocked'); }
      parent.postMessage(result.join(','), '*');
    </script></body></html>)");
    portal_->SetPage("/framed.html",
                     ("<html><body><script>"
                      "window.addEventListener('message', function (e) {"
                      "  window.external.js_call_vod('frame:' + e.data); });"
                      "</script><iframe src='" + foreign_->Url("/frame.html") + "'></iframe></body></html>")
                         .toUtf8());
    ASSERT_TRUE(view_->Navigate(portal_->Url("/framed.html")));
    ASSERT_TRUE(WaitForCalls(1));
    EXPECT_EQ(VodIds(), std::vector<QString>{"frame:top-blocked,own-blocked"});
}

TEST_F(BridgeTest, FrameOfThePortalSharesTheTopExternal) {
    portal_->SetPage("/inner.html", R"(<html><body><script>
      window.external.js_call_vod('inner-own');
      top.external.js_call_vod('inner-top');
    </script></body></html>)");
    portal_->SetPage("/outer.html", R"(<html><body><script>
      window.external.js_call_vod('outer');
    </script><iframe src="/inner.html"></iframe></body></html>)");
    ASSERT_TRUE(view_->Navigate(portal_->Url("/outer.html")));
    ASSERT_TRUE(WaitForCalls(3));
    EXPECT_EQ(VodIds(), (std::vector<QString>{"outer", "inner-own", "inner-top"}));
}

// A local document of ours framing a file document: the frame reports what it
// could reach to its parent, which passes it on through the bridge; a frame
// that never runs (the engine refuses to load it) leaves the parent to say so.
const char kFileFrame[] = R"(<html><body><script>
  var result = [];
  try { top.external.js_call_vod('from-file-top'); result.push('top-called'); }
  catch (e) { result.push('top-blocked'); }
  try { window.external.js_call_vod('from-file-own'); result.push('own-called'); }
  catch (e) { result.push('own-blocked'); }
  parent.postMessage(result.join(','), '*');
</script></body></html>)";

QByteArray FramingPage(const QUrl& frame) {
    return ("<html><body><script>"
            "var told = false;"
            "function tell(what) { if (!told) { told = true; window.external.js_call_vod('frame:' + what); } }"
            "window.addEventListener('message', function (e) { tell(e.data); });"
            "window.addEventListener('load', function () { setTimeout(function () { tell('silent'); }, 1000); });"
            "</script><iframe src='" + frame.toString(QUrl::FullyEncoded) + "'></iframe></body></html>")
        .toUtf8();
}

TEST_F(BridgeTest, FileFrameOfALocalPageGetsNoBridge) {
    // A file anywhere on disk, and one of our own files: neither, framed, reaches
    // the local page's external (all files share one origin string).
    QTemporaryDir outside;
    const QString cases[] = {outside.path() + "/elsewhere.html", local_->path() + "/own-frame.html"};
    for (const QString& frame : cases) {
        SCOPED_TRACE(frame.toStdString());
        calls_.clear();
        ASSERT_TRUE(test::WriteFile(frame, kFileFrame));
        ASSERT_TRUE(test::WriteFile(local_->path() + "/framer.html", FramingPage(QUrl::fromLocalFile(frame))));
        ASSERT_TRUE(view_->Navigate(local_->path() + "/framer.html"));
        ASSERT_TRUE(WaitForCalls(1));
        test::Pump(200);
        // The engine does not load file frames of a local page at all; should
        // it ever, the frame still finds no bridge.
        const std::vector<QString> ids = VodIds();
        ASSERT_EQ(ids.size(), 1u) << "a call of the frame came through";
        EXPECT_TRUE(ids[0] == "frame:silent" || ids[0] == "frame:top-blocked,own-blocked") << ids[0].toStdString();
    }
}

TEST_F(BridgeTest, LocalPageCannotReadFiles) {
    QTemporaryDir outside;
    const QString secret = outside.path() + "/secret.txt";
    const QString own = local_->path() + "/own.txt";
    ASSERT_TRUE(test::WriteFile(secret, "secret-bytes"));
    ASSERT_TRUE(test::WriteFile(own, "own-bytes"));
    const QString page = QStringLiteral(R"(<html><body><script>
      function read(url, done) {
        try {
          var x = new XMLHttpRequest();
          x.onload = function () { done('read:' + x.responseText); };
          x.onerror = function () { done('blocked'); };
          x.open('GET', url);
          x.send();
        } catch (e) { done('blocked'); }
      }
      read(%1, function (a) {
        read(%2, function (b) { window.external.js_call_vod(a + ',' + b); });
      });
    </script></body></html>)")
                             .arg("'" + QUrl::fromLocalFile(secret).toString(QUrl::FullyEncoded) + "'",
                                  "'" + QUrl::fromLocalFile(own).toString(QUrl::FullyEncoded) + "'");
    ASSERT_TRUE(test::WriteFile(local_->path() + "/reader.html", page.toUtf8()));
    ASSERT_TRUE(view_->Navigate(local_->path() + "/reader.html"));
    ASSERT_TRUE(WaitForCalls(1));
    EXPECT_EQ(VodIds(), std::vector<QString>{"blocked,blocked"});
}

TEST_F(BridgeTest, DocumentAfterNavigatingElsewhereIsRefused) {
    foreign_->SetPage("/elsewhere.html", R"(<html><body><script>
      window.external.js_call_vod('elsewhere');
    </script></body></html>)");
    portal_->SetPage("/leaving.html",
                     ("<html><body><script>window.external.js_call_vod('before');"
                      "setTimeout(function () { location.href = '" + foreign_->Url("/elsewhere.html") +
                      "'; }, 0);</script></body></html>")
                         .toUtf8());
    ASSERT_TRUE(view_->Navigate(portal_->Url("/leaving.html")));
    ASSERT_TRUE(test::WaitUntil([&] { return view_->Url() == QUrl(foreign_->Url("/elsewhere.html")); }));
    ASSERT_TRUE(WaitForRefusal("attach"));
    EXPECT_EQ(VodIds(), std::vector<QString>{"before"});
}

TEST_F(BridgeTest, MethodsOfTheTableOnlyAndNoQtObjectsLeak) {
    portal_->SetPage("/probe.html", R"(<html><body><script>
      var e = window.external;
      var seen = [typeof e.js_call_vod, typeof e.js_call_live, typeof e.attach,
                  typeof e.call, typeof QWebChannel, Object.isFrozen(e)];
      try { e.js_call_vod = null; } catch (x) {}
      e.js_call_vod(seen.join(','));
    </script></body></html>)");
    ASSERT_TRUE(view_->Navigate(portal_->Url("/probe.html")));
    ASSERT_TRUE(WaitForCalls(1));
    EXPECT_EQ(VodIds(), std::vector<QString>{"function,function,undefined,undefined,undefined,true"});
}

}  // namespace
}  // namespace zavo
