// The browser windows: the library browser's close band and picture, the
// counter page's refusals, and the page input the base swallows.
#include <gtest/gtest.h>

#include <memory>

#include <QFile>

#include "CExplorer1.h"
#include "CExplorer_count.h"
#include "CPictureButton.h"
#include "ProgramEnvironment.h"
#include "LocalPageServer.h"
#include "WebMessages.h"
#include "WebTestUtil.h"
#include "WindowTestKit.h"

namespace {

using zavo::test::WaitUntil;

// A parent window that records the messages its children send it.
class RecordingParent : public zavo::Window {
public:
    RecordingParent() : Window(nullptr, Kind::TopLevel) {
        On(UM_EXPLORER_CLOSE, [this](zavo::WParam w, zavo::LParam l) { closes.push_back({w, l}); });
    }
    std::vector<std::pair<zavo::WParam, zavo::LParam>> closes;
};

// A page that reports every press it sees through window.external.
const char kPressPage[] = R"(<html><body style="margin:0;height:100%"><script>
  document.addEventListener('mousedown', function (e) {
    window.external.report(e.button + '@' + e.clientX + ',' + e.clientY);
  });
</script></body></html>)";

class ExplorerTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        server_ = new zavo::test::LocalPageServer();
        server_->SetPage("/acRec", kPressPage);
    }
    static void TearDownTestSuite() { delete server_; }
    void SetUp() override {
        parent_ = std::make_unique<RecordingParent>();
        parent_->MoveWindow(0, 0, 500, 400);
        explorer_ = new CExplorer1(parent_.get());
        explorer_->View()->OriginPolicy().TrustOrigin(QUrl(server_->Url("/")));
        explorer_->AddExternalMethod("report", {zavo::BridgeArgKind::Text},
                                     [this](const std::vector<zavo::BridgeArgument>& a) { reports_.push_back(a[0].wide); });
        explorer_->MoveWindow(10, 10, 300, 200);
        parent_->ShowWindow(true);
    }
    void TearDown() override { parent_.reset(); }

    // Loads the press page and makes sure the engine takes input.
    void LoadPressPage() {
        ASSERT_TRUE(explorer_->Navigate(server_->Url("/acRec")));
        ASSERT_TRUE(WaitUntil([&] { return explorer_->View()->RenderWidget() != nullptr; }));
        ASSERT_TRUE(WaitUntil([&] {
            zavo::testkit::Click(Target(), QPoint(5, 150));
            return WaitUntil([&] { return !reports_.empty(); }, 100);
        }));
        zavo::test::Pump(100);
        reports_.clear();
        parent_->closes.clear();
    }
    QWidget* Target() const { return explorer_->View()->RenderWidget(); }

    static zavo::test::LocalPageServer* server_;
    std::unique_ptr<RecordingParent> parent_;
    CExplorer1* explorer_ = nullptr;
    std::vector<QString> reports_;
};
zavo::test::LocalPageServer* ExplorerTest::server_ = nullptr;

struct BandCase {
    int fromRight;
    int y;
    bool closes;
};

TEST(CExplorer1Band, EdgesAreIncluded) {
    const BandCase cases[] = {
        {40, 20, true},  {60, 20, false}, {53, 17, true},  {29, 37, true},  {54, 20, false},
        {28, 20, false}, {40, 16, false}, {40, 38, false}, {53, 37, true},  {29, 17, true},
    };
    for (const BandCase& c : cases) {
        EXPECT_EQ(CExplorer1::InCloseBand(300 - c.fromRight, c.y, 300), c.closes)
            << c.fromRight << " from the right, y " << c.y;
    }
}

TEST_F(ExplorerTest, PressInTheCloseBandAsksTheParentToClose) {
    LoadPressPage();
    // 40 left of the right edge, 20 from the top: the band; 60 left: not.
    zavo::testkit::MousePress(Target(), QPoint(300 - 40, 20));
    zavo::testkit::MouseRelease(Target(), QPoint(300 - 40, 20));
    zavo::testkit::MousePress(Target(), QPoint(300 - 60, 20));
    zavo::testkit::MouseRelease(Target(), QPoint(300 - 60, 20));
    ASSERT_TRUE(WaitUntil([&] { return reports_.size() >= 2; }));
    ASSERT_EQ(parent_->closes.size(), 1u);
    EXPECT_EQ(parent_->closes[0], (std::pair<zavo::WParam, zavo::LParam>{0, 0}));
    // Both presses reach the page: the band press is processed normally too.
    EXPECT_EQ(reports_, (std::vector<QString>{"0@260,20", "0@240,20"}));
}

TEST_F(ExplorerTest, RightButtonNeverReachesThePage) {
    LoadPressPage();
    zavo::testkit::MousePress(Target(), QPoint(100, 100), Qt::RightButton);
    zavo::testkit::MouseRelease(Target(), QPoint(100, 100), Qt::RightButton);
    zavo::testkit::MousePress(Target(), QPoint(300 - 40, 20), Qt::RightButton);
    zavo::testkit::MousePress(Target(), QPoint(120, 100));
    ASSERT_TRUE(WaitUntil([&] { return !reports_.empty(); }));
    zavo::test::Pump(100);
    EXPECT_EQ(reports_, std::vector<QString>{"0@120,100"});
    EXPECT_TRUE(parent_->closes.empty());
}

TEST_F(ExplorerTest, ClosePictureSitsOverTheBandAndFollowsTheEdge) {
    if (!QFile::exists(zavo::SkinFile("skin/AD_Close.png"))) GTEST_SKIP() << "skin artwork not built";
    explorer_->CreateCloseButton();
    CPictureButton* close = explorer_->CloseButton();
    ASSERT_NE(close, nullptr);
    EXPECT_TRUE(close->isVisible());
    EXPECT_EQ(close->geometry(), QRect(300 - 53, 16, 24, 19));
    EXPECT_FALSE(close->StateImage(false, false).isNull());
    explorer_->MoveWindow(10, 10, 400, 200);
    ASSERT_TRUE(WaitUntil([&] { return close->geometry().x() == 400 - 53; }));
    EXPECT_EQ(close->geometry(), QRect(400 - 53, 16, 24, 19));
    EXPECT_TRUE(close->testAttribute(Qt::WA_TransparentForMouseEvents));
}

TEST_F(ExplorerTest, ClosePictureBlendsOverThePage) {
    if (!QFile::exists(zavo::SkinFile("skin/AD_Close.png"))) GTEST_SKIP() << "skin artwork not built";
    const QColor page(0, 150, 70);
    server_->SetPage("/green.html", "<html><body style='margin:0;background:rgb(0,150,70)'></body></html>");
    bool loaded = false;
    QObject::connect(explorer_->View(), &zavo::WebView::loadFinished, [&](bool ok) { loaded = ok; });
    ASSERT_TRUE(explorer_->Navigate(server_->Url("/green.html")));
    ASSERT_TRUE(WaitUntil([&] { return loaded; }));
    explorer_->CreateCloseButton();
    CPictureButton* close = explorer_->CloseButton();
    const QImage picture = close->StateImage(false, false).convertToFormat(QImage::Format_ARGB32);
    const QRect at = close->geometry();
    // Where the picture is transparent the page shows; where it is opaque, the picture.
    std::vector<QPoint> clear, solid;
    for (int y = 0; y < at.height(); ++y) {
        for (int x = 0; x < at.width(); ++x) {
            const int alpha = zavo::testkit::PixelAt(picture, {x, y}).alpha();
            if (alpha == 0) clear.push_back({x, y});
            if (alpha == 255) solid.push_back({x, y});
        }
    }
    ASSERT_FALSE(clear.empty()) << "the close picture has transparent parts";
    ASSERT_FALSE(solid.empty());
    // The engine paints the page a little after the load.
    ASSERT_TRUE(WaitUntil([&] {
        const QImage shot = zavo::testkit::Grab(explorer_);
        return zavo::testkit::ColorDistance(zavo::testkit::PixelAt(shot, {10, 100}), page) <= 8;
    }));
    const QImage shot = zavo::testkit::Grab(explorer_);
    int wrongClear = 0, wrongSolid = 0;
    for (const QPoint& p : clear)
        if (zavo::testkit::ColorDistance(zavo::testkit::PixelAt(shot, at.topLeft() + p), page) > 8) ++wrongClear;
    for (const QPoint& p : solid) {
        QColor expected = zavo::testkit::PixelAt(picture, p);
        if (zavo::testkit::ColorDistance(zavo::testkit::PixelAt(shot, at.topLeft() + p), expected) > 8) ++wrongSolid;
    }
    EXPECT_EQ(wrongClear, 0) << "of " << clear.size() << " transparent pixels";
    EXPECT_EQ(wrongSolid, 0) << "of " << solid.size() << " opaque pixels";
    // The four corners, named: the usual place of a grey box.
    for (const QPoint& corner : {QPoint(0, 0), QPoint(at.width() - 1, 0), QPoint(0, at.height() - 1),
                                 QPoint(at.width() - 1, at.height() - 1)}) {
        if (zavo::testkit::PixelAt(picture, corner).alpha() != 0) continue;
        EXPECT_LE(zavo::testkit::ColorDistance(zavo::testkit::PixelAt(shot, at.topLeft() + corner), page), 8)
            << corner.x() << "," << corner.y();
    }
}

TEST(CExplorerCount, RefusesEveryNewWindowAndRecordsCallErrors) {
    zavo::test::LocalPageServer server;
    server.SetPage("/count.html", R"(<html><body><script>
      var seen = [];
      function Online(hour) { seen.push('Online:' + hour); return seen.length; }
      function Seen() { return seen.join(';'); }
      var w = window.open('/popup.html');
      alert('quiet');
    </script></body></html>)");
    auto parent = std::make_unique<RecordingParent>();
    auto* count = new CExplorer_count(parent.get());
    count->View()->OriginPolicy().TrustOrigin(QUrl(server.Url("/")));
    EXPECT_EQ(count->ControlId(), 1056);
    count->MoveWindow(0, 0, 0, 0);
    parent->ShowWindow(true);

    // Before any document, a call records the missing document.
    EXPECT_FALSE(count->CallCounterFunction("Online", "9"));
    EXPECT_EQ(count->LastError(), "JSCall Error:\nCannot GetScript");

    bool loaded = false;
    QObject::connect(count->View(), &zavo::WebView::loadFinished, [&](bool ok) { loaded = ok; });
    ASSERT_TRUE(count->Navigate(server.Url("/count.html")));
    ASSERT_TRUE(WaitUntil([&] { return loaded; }));
    EXPECT_EQ(server.RequestsFor("/popup.html"), 0);

    EXPECT_TRUE(count->CallCounterFunction("Online", QString::fromUtf8(" 9")));
    EXPECT_TRUE(count->CallCounterFunction("NoSuchFunction", "x"));
    ASSERT_TRUE(WaitUntil([&] { return !count->LastError().contains("GetScript"); }));
    EXPECT_EQ(count->LastError(), "JSCall Error:\nUnknown name.");
}

TEST(CExplorerCount, OurCounterPageBesideTheProgramTakesEveryCall) {
    // The default origin rule: our own folder (the build's bin) is trusted.
    auto parent = std::make_unique<RecordingParent>();
    auto* count = new CExplorer_count(parent.get());
    bool loaded = false;
    QObject::connect(count->View(), &zavo::WebView::loadFinished, [&](bool ok) { loaded = ok; });
    ASSERT_TRUE(count->Navigate(zavo::ModuleFolderPath() + "/ActiveCount.html"));
    ASSERT_TRUE(WaitUntil([&] { return loaded; }));
    const char* functions[] = {"Online", "Offline", "OnlinePlay0", "OnlinePlay1", "LineMonitor", "PlayTime"};
    for (const char* f : functions) EXPECT_TRUE(count->CallCounterFunction(f, QString::fromUtf8("10")));
    CWebPage page;
    ASSERT_TRUE(page.SetDocument(count->View()));
    QString log;
    ASSERT_TRUE(page.CallJScript("CounterLog", {}, [&](bool ok, const QVariant& r) { log = ok ? r.toString() : "failed"; }));
    ASSERT_TRUE(WaitUntil([&] { return !log.isEmpty(); }));
    EXPECT_EQ(log, "Online:10\nOffline:10\nOnlinePlay0:10\nOnlinePlay1:10\nLineMonitor:10\nPlayTime:10");
    EXPECT_EQ(count->LastError(), "");
}

// The counter page given for its first call: nothing loads before it; calls
// made while it loads wait and arrive in order; a page that cannot load
// answers the waiting calls as calls without a document.
TEST(CExplorerCount, ThePageLoadsAtTheFirstCallAndKeepsTheCallsMadeMeanwhile) {
    auto parent = std::make_unique<RecordingParent>();
    auto* count = new CExplorer_count(parent.get());
    int loads = 0;
    QObject::connect(count->View(), &zavo::WebView::loadFinished, [&](bool) { ++loads; });
    count->LoadOnFirstCall(zavo::ModuleFolderPath() + "/ActiveCount.html");
    parent->ShowWindow(true);
    zavo::test::Pump(300);
    EXPECT_FALSE(count->PageRequested());
    EXPECT_EQ(loads, 0);
    EXPECT_FALSE(count->View()->HasDocument());

    EXPECT_TRUE(count->CallCounterFunction("OnlinePlay0", QString::fromUtf8("第1集")));
    EXPECT_TRUE(count->PageRequested());
    EXPECT_TRUE(count->CallCounterFunction("PlayTime", "30"));
    EXPECT_EQ(count->WaitingCalls(), 2u);
    ASSERT_TRUE(WaitUntil([&] { return loads == 1 && count->WaitingCalls() == 0; }));
    EXPECT_TRUE(count->CallCounterFunction("Offline", "10"));  // after the load: at once
    CWebPage page;
    ASSERT_TRUE(page.SetDocument(count->View()));
    QString log;
    ASSERT_TRUE(WaitUntil([&] {
        page.CallJScript("CounterLog", {}, [&](bool ok, const QVariant& r) { log = ok ? r.toString() : ""; });
        zavo::test::Pump(50);
        return log.count('\n') == 2;
    }));
    EXPECT_EQ(log, QString::fromUtf8("OnlinePlay0:第1集\nPlayTime:30\nOffline:10"));
    EXPECT_EQ(count->LastError(), "");
    EXPECT_EQ(loads, 1);

    // A page that is not there: the waiting call is answered with the missing script.
    auto* missing = new CExplorer_count(parent.get());
    bool finished = false;
    QObject::connect(missing->View(), &zavo::WebView::loadFinished, [&](bool) { finished = true; });
    missing->LoadOnFirstCall(zavo::ModuleFolderPath() + "/NoSuchCounter.html");
    EXPECT_TRUE(missing->CallCounterFunction("Online", "9"));
    ASSERT_TRUE(WaitUntil([&] { return finished && missing->WaitingCalls() == 0; }));
    ASSERT_TRUE(WaitUntil([&] { return !missing->LastError().isEmpty(); }));
    EXPECT_TRUE(missing->LastError().startsWith("JSCall Error:\n"));

    // A refused address: the call is answered at once.
    auto* refused = new CExplorer_count(parent.get());
    refused->LoadOnFirstCall("javascript:alert(1)");
    EXPECT_FALSE(refused->CallCounterFunction("Online", "9"));
    EXPECT_EQ(refused->WaitingCalls(), 0u);
    EXPECT_EQ(refused->LastError(), "JSCall Error:\nCannot GetScript");
}

// A page window that swallows Esc and Enter key presses, as the portal's
// page windows do.
class KeyFilteringWindow : public zavo::BrowserWindow {
public:
    explicit KeyFilteringWindow(QWidget* parent) : BrowserWindow(parent, 0) {}
    std::vector<int> seenKeys;

protected:
    bool PreTranslatePageInput(unsigned message, zavo::WParam w, zavo::LParam l) override {
        if (message != zavo::WM_KEYDOWN) return BrowserWindow::PreTranslatePageInput(message, w, l);
        seenKeys.push_back(static_cast<int>(w));
        return w == zavo::VK_ESCAPE || w == zavo::VK_RETURN;
    }
};

TEST(BrowserWindowKeys, PageKeysArriveAsVirtualKeysAndCanBeSwallowed) {
    zavo::test::LocalPageServer server;
    server.SetPage("/keys.html", R"(<html><body><input id="box" autofocus><script>
      document.addEventListener('keydown', function (e) { window.external.report(e.key); });
    </script></body></html>)");
    auto parent = std::make_unique<RecordingParent>();
    parent->MoveWindow(0, 0, 300, 200);
    auto* page = new KeyFilteringWindow(parent.get());
    page->View()->OriginPolicy().TrustOrigin(QUrl(server.Url("/")));
    std::vector<QString> reports;
    page->AddExternalMethod("report", {zavo::BridgeArgKind::Text},
                            [&](const std::vector<zavo::BridgeArgument>& a) { reports.push_back(a[0].wide); });
    page->MoveWindow(0, 0, 300, 200);
    parent->ShowWindow(true);
    ASSERT_TRUE(page->Navigate(server.Url("/keys.html")));
    ASSERT_TRUE(WaitUntil([&] { return page->View()->RenderWidget() != nullptr; }));
    QWidget* target = page->View()->RenderWidget();
    ASSERT_TRUE(WaitUntil([&] {
        zavo::testkit::KeyPress(target, Qt::Key_B);
        return WaitUntil([&] { return !reports.empty(); }, 100);
    }));
    zavo::test::Pump(100);
    reports.clear();
    page->seenKeys.clear();
    zavo::testkit::KeyPress(target, Qt::Key_Escape);
    zavo::testkit::KeyPress(target, Qt::Key_Return);
    zavo::testkit::KeyPress(target, Qt::Key_A);
    ASSERT_TRUE(WaitUntil([&] { return !reports.empty(); }));
    zavo::test::Pump(100);
    EXPECT_EQ(reports, std::vector<QString>{"a"});
    EXPECT_EQ(page->seenKeys, (std::vector<int>{zavo::VK_ESCAPE, zavo::VK_RETURN, 'A'}));
}

}  // namespace
