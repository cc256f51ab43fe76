// The library panel while the service holds, fails or half-sends its answers: the window
// keeps answering, late answers of an older catalogue never show, searches end and the
// panel closes while the server still holds.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QLineEdit>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <utility>

#include "CImgTreeCtrl.h"
#include "CWndSearchBox.h"
#include "DemoTestService.h"
#include "FilmListMessages.h"
#include "FilmListTestKit.h"
#include "ImgTreeMessages.h"
#include "MessageRouter.h"
#include "RawHttpServer.h"
#include "ScratchFolder.h"
#include "WindowTestKit.h"

using namespace zavo;
using namespace zavo::testkit;
using zavo::test::kMainMessages;

namespace {

const bool kScratch = (zavo::test::UseScratchXdgFolders(), true);

// The number after "api_held = " on the faults page.
int HeldAtTheDemo() {
    const std::string text = zavo::test::SetDemoFaults("");
    const std::size_t at = text.find("api_held = ");
    return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + 11);
}

// Every test opens its panel on other days of the wall clock: nothing it asks for can be
// in the cache from an earlier test.
class FilmListStall : public zavo::test::FilmListFixture {
protected:
    void SetUp() override {
        static std::atomic<int> day{0};
        wallShift_ = 86400 * (10 + 3 * ++day);
        FilmListFixture::SetUp();
    }
    // Whether the node's only child is the "列表更新中" row, drawn in its colour.
    bool ShowsPlaceholder(NodeId node) {
        const CatalogueModel& m = panel_->Loader().LiveTree();
        const auto& children = m.Children(node);
        if (children.size() != 1 || m.Find(children[0])->kind != NodeKind::Placeholder)
            return false;
        CImgTreeCtrl* tree = panel_->LiveTree();
        const TreeItem row = panel_->LiveMirror().ItemOf(children[0]);
        tree->EnsureVisible(row);
        const QRect r = tree->GetItemRect(row, false);
        const QImage image = Grab(tree);
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x < r.right(); ++x)
                if (ColorDistance(PixelAt(image, QPoint(x, y)), QColor(10, 50, 100)) < 30)
                    return true;
        return false;
    }
    const SearchSummaryInfo* Summary() const {
        const CatalogueModel& m = panel_->Loader().SearchTree();
        const auto& top = m.Children(kNoNode);
        return top.empty() ? nullptr : m.Find(top[0])->As<SearchSummaryInfo>();
    }
    zavo::test::DemoFaultsCleared cleared_;
};

TEST_F(FilmListStall, ViewsAndPostsAnswerWhileASearchAndANodeListHangAndClosingReturns) {
    WaitForCatalogue();
    const NodeId series = FirstSeries();
    ASSERT_NE(series, kNoNode);
    zavo::test::SetDemoFaults("api_stall=/Client/");
    ClickLive(series);
    panel_->SearchBox()->Edit()->setText("held-keyword");
    panel_->SearchBox()->StartSearch();
    ASSERT_TRUE(WaitUntil([&] { return HeldAtTheDemo() >= 2; }, 10000));

    // The window answers: views switch, posts arrive, the opened row keeps its placeholder.
    for (int tab : {CDlgFilmList::kPlayListTabId, CDlgFilmList::kLibraryTabId}) {
        panel_->SendMessage(WM_COMMAND, static_cast<WParam>(tab), 0);
        EXPECT_EQ(panel_->View(),
                  tab == CDlgFilmList::kPlayListTabId ? FilmListView::PlayList : FilmListView::Library);
    }
    zavo::PostMessage(panel_->Handle(), UM_PLAYLIST_ORDER, 2, 0);
    ASSERT_TRUE(WaitUntil([&] { return panel_->Store().Order() == 2; }));
    EXPECT_TRUE(ShowsPlaceholder(series));
    EXPECT_TRUE(panel_->SearchBox()->IsBusy());
    EXPECT_FALSE(panel_->Loader().Idle());

    // Closing stops and joins the held transfers; the server still holds them.
    delete panel_;
    panel_ = nullptr;
    EXPECT_GE(HeldAtTheDemo(), 1);
    EXPECT_TRUE(main_->Of(UM_PLAY).empty());
}

TEST_F(FilmListStall, ARenewalHidesANodeListThatArrivesLate) {
    WaitForCatalogue();
    const NodeId series = FirstSeries();
    ASSERT_NE(series, kNoNode);
    const std::string title = panel_->Loader().LiveTree().Find(series)->Text();
    const std::string path =
        "/Client/videoList/get/" +
        std::string(panel_->Loader().LiveTree().Find(series)->As<SeriesInfo>()->id);
    zavo::test::SetDemoFaults("api_stall=" + path);
    ClickLive(series);
    ASSERT_TRUE(WaitUntil([&] { return HeldAtTheDemo() == 1; }, 10000));

    // The hourly renewal, a minute later; then the old list is let go.
    wallShift_ += 60;
    panel_->SendMessage(WM_TIMER, CDlgFilmList::kRenewTimer, 0);
    WaitForCatalogue();
    const NodeId renewed = FirstSeries();
    ASSERT_NE(renewed, kNoNode);
    ASSERT_EQ(panel_->Loader().LiveTree().Find(renewed)->Text(), title);
    EXPECT_NE(renewed, series);
    zavo::test::TakeDemoRequests();
    zavo::test::SetDemoFaults("api_stall=");
    std::string answered;
    ASSERT_TRUE(WaitUntil(
        [&] {
            answered += zavo::test::TakeDemoRequests();
            return zavo::test::CountLines(answered, "200 " + path) == 1 && panel_->Loader().Idle();
        },
        10000));
    ProcessEvents(100);
    // The new catalogue's series is still unopened, showing only its placeholder.
    EXPECT_TRUE(panel_->Loader().LiveTree().Find(renewed)->unopened);
    // Expanded by the owner (not the viewer): no first opening, the row shows what it holds.
    panel_->LiveTree()->Expand(panel_->LiveMirror().ItemOf(renewed), CImgTreeCtrl::ExpandAction::Expand);
    EXPECT_TRUE(ShowsPlaceholder(renewed));
}

TEST_F(FilmListStall, SearchesThatFailEndWithTheFailureRowAndAnIdleBox) {
    struct Case {
        const char* faults;
        QString keyword;
    };
    const Case cases[] = {
        {"api_error=/Client/search/", QStringLiteral("error-page")},
        // A keyword of 5,000 characters: far past any address the service takes.
        {"", QString(5000, QChar(0x5C71))},
    };
    for (const Case& c : cases) {
        zavo::test::SetDemoFaults(c.faults);
        panel_->SearchBox()->Edit()->setText(c.keyword);
        panel_->SearchBox()->StartSearch();
        ASSERT_TRUE(WaitUntil([&] { return !panel_->SearchBox()->IsBusy(); }, 30000)) << c.faults;
        ProcessEvents(50);
        const SearchSummaryInfo* summary = Summary();
        ASSERT_NE(summary, nullptr);
        EXPECT_FALSE(summary->succeeded) << c.faults;
        EXPECT_EQ(panel_->View(), FilmListView::Search);
        // The row reads the keyword in orange, then "查找失败".
        const QImage image = Grab(panel_->SearchTree());
        int orange = 0;
        for (int x = 0; x < 200; ++x)
            for (int y = 0; y < 23; ++y)
                if (ColorDistance(PixelAt(image, QPoint(x, y)), QColor(240, 140, 0)) < 60)
                    ++orange;
        EXPECT_GT(orange, 5) << c.faults;
        zavo::test::SetDemoFaults("api_error=");
    }
}

// The panel alone against a misbehaving server under a recording main window, its play list
// in a folder of its own; the test deletes the panel (also while the server still holds).
struct PanelOnServer {
    explicit PanelOnServer(zavo::test::RawHttpServer::Handler answer,
                           std::function<std::time_t()> clock = {})
        : server(std::move(answer)), main(kMainMessages) {
        main.resize(320, 600);
        FilmListOptions o;
        o.apiHost = server.Host();
        o.playListPath = folder.File("PlayListInfoXML");
        if (clock)
            o.clock = std::move(clock);
        panel = new CDlgFilmList(&main, o);
        panel->MoveWindow(0, 0, 320, 600);
        main.show();
    }

    zavo::test::ScratchFolder folder;
    zavo::test::RawHttpServer server;
    MessageRecorder main;
    CDlgFilmList* panel = nullptr;
};

// A service that holds every answer: the panel keeps answering, searches stay pending,
// rows keep their placeholder, and closing the panel returns.
TEST(FilmListSilent, AnswersWhileTheServiceHoldsAndClosesWhileItStillDoes) {
    PanelOnServer alone([](const zavo::test::RawRequest&) {
        zavo::test::RawReply reply;
        reply.behaviour = zavo::test::Behaviour::NeverAnswer;
        return reply;
    });
    zavo::test::RawHttpServer& server = alone.server;
    MessageRecorder& main = alone.main;
    CDlgFilmList* panel = alone.panel;
    // A keyword no other test searched: its answer cannot come from the cache.
    panel->SearchBox()->Edit()->setText("held-search");
    panel->SearchBox()->StartSearch();
    ASSERT_TRUE(WaitUntil([&] { return panel->View() == FilmListView::Search; }));
    ASSERT_TRUE(server.WaitForRequests(1, std::chrono::seconds(10)));
    EXPECT_TRUE(panel->SearchBox()->IsBusy());
    // The window answers: views switch, posts arrive, rows paint.
    panel->SendMessage(WM_COMMAND, CDlgFilmList::kPlayListTabId, 0);
    EXPECT_EQ(panel->View(), FilmListView::PlayList);
    panel->SendMessage(WM_COMMAND, CDlgFilmList::kLibraryTabId, 0);
    EXPECT_FALSE(Grab(panel).isNull());
    EXPECT_FALSE(panel->Loader().Idle());
    delete panel;  // stops and joins its transfers while the server still holds them
    EXPECT_TRUE(main.Of(UM_PLAY).empty());
}

// A server that sends half of every answer and closes: the search ends failed, the box
// idles again and no category row loses its placeholder to a cut document.
TEST(FilmListSilent, AHalfClosingServerFailsTheSearchAndTheBoxIdles) {
    const std::string half =
        "<root><total>1</total><size>1</size><list><item><itemTitle>x</itemTitle>"
        "<catName>y</catName><item><vid>1</vid><title>z</title></item></item></list></root>";
    PanelOnServer alone(
        [&](const zavo::test::RawRequest&) {
            zavo::test::RawReply reply;
            reply.behaviour = zavo::test::Behaviour::CloseAtFraction;
            reply.contentType = "text/xml";
            reply.body = half;
            reply.fraction = 0.5;
            return reply;
        },
        [] { return std::time(nullptr) + 400 * 86400; });  // nothing cached
    CDlgFilmList* panel = alone.panel;
    panel->SearchBox()->Edit()->setText("half-answer");
    panel->SearchBox()->StartSearch();
    ASSERT_TRUE(WaitUntil([&] { return !panel->SearchBox()->IsBusy(); }, 30000));
    ProcessEvents(50);
    const CatalogueModel& m = panel->Loader().SearchTree();
    ASSERT_EQ(m.Children(kNoNode).size(), 1u) << "only the summary row";
    const auto* summary = m.Find(m.Children(kNoNode)[0])->As<SearchSummaryInfo>();
    ASSERT_NE(summary, nullptr);
    EXPECT_FALSE(summary->succeeded);
    delete panel;
}

}  // namespace
