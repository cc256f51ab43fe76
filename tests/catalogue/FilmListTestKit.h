// The library panel under a recording main window, against the test program's demo
// service: the fixture the panel's tests share, and switches of the service's faults.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <memory>
#include <string>

#include "CDlgFilmList.h"
#include "CImgTreeCtrl.h"
#include "DemoTestService.h"
#include "ImgTreeMessages.h"
#include "MainWindowMessages.h"
#include "RecordText.h"
#include "ScratchFolder.h"
#include "WindowTestKit.h"

namespace zavo::test {

inline const std::initializer_list<unsigned> kMainMessages = {
    UM_PLAY, UM_PLAYER_KEYS, UM_SHOW_INFO_PAGE, UM_SWITCH_END_PANEL, UM_USAGE_EVENT,
    zavo::WM_COMMAND};

// A GET to the demo's faults page ("api_stall=/Client/..."); the page's text.
inline std::string SetDemoFaults(const std::string& query) {
    auto r = zavo::demo::test::Get(zavo::demo::test::Keys().clientApiHost, "/demo/faults?" + query);
    return r ? r->body : std::string();
}

// Clears the client API faults when it goes, also when a test fails half-way.
struct DemoFaultsCleared {
    ~DemoFaultsCleared() { SetDemoFaults("api_stall=&api_error=&big_list=0"); }
};

// The client API requests the demo answered since the last call, one "<status> <target>"
// a line.
inline std::string TakeDemoRequests() {
    auto r = zavo::demo::test::Get(zavo::demo::test::Keys().clientApiHost, "/demo/requests?clear=1");
    return r ? r->body : std::string();
}

// How many lines of the text are exactly this line.
inline int CountLines(const std::string& text, const std::string& line) {
    int n = 0;
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t end = text.find('\n', from);
        if (end == std::string::npos)
            end = text.size();
        if (text.compare(from, end - from, line) == 0)
            ++n;
        from = end + 1;
    }
    return n;
}

// The main window's stand-in: records what it is sent, and keeps a copy of every record
// UM_PLAY carries (the panel frees its copy right after the message).
class MainRecorder : public zavo::testkit::MessageRecorder {
public:
    MainRecorder() : MessageRecorder(kMainMessages) {}
    zavo::LResult WindowProc(unsigned message, zavo::WParam w, zavo::LParam l) override {
        if (message == UM_PLAY && w != 0) {
            if (l == kPlayKindVideo)
                videos.push_back(*zavo::PointerFrom<PlayItem>(w));
            else
                channels.push_back(*zavo::PointerFrom<ChannelItem>(w));
        }
        return MessageRecorder::WindowProc(message, w, l);
    }
    std::vector<PlayItem> videos;
    std::vector<ChannelItem> channels;
};

class FilmListFixture : public testing::Test {
protected:
    void SetUp() override {
        main_ = std::make_unique<MainRecorder>();
        main_->resize(320, 600);
        Open();
        main_->show();
    }
    void TearDown() override {
        delete panel_;
        panel_ = nullptr;
        main_.reset();
    }
    // Makes the panel (SetUp does it once; a test may close and open again).
    void Open() {
        FilmListOptions o;
        o.apiHost = zavo::demo::test::Keys().clientApiHost;
        o.playListPath = folder_.File("PlayListInfoXML");
        if (!realMenu_)
            o.runMenu = [this](QPoint) { return menuChoice_; };
        o.clock = [this] { return std::time(nullptr) + wallShift_; };
        o.monotonic = [this] { return std::chrono::steady_clock::time_point(steady_); };
        panel_ = new CDlgFilmList(main_.get(), o);
        panel_->MoveWindow(0, 0, 320, 600);
        panel_->show();
    }
    // Waits until the live root's five categories hold their channels.
    void WaitForCatalogue() {
        ASSERT_TRUE(zavo::testkit::WaitUntil(
            [&] {
                const CatalogueModel& m = panel_->Loader().LiveTree();
                if (m.Children(kNoNode).size() != 5)
                    return false;
                std::size_t channels = 0;
                for (NodeId c : m.Children(m.Children(kNoNode)[0])) {
                    for (NodeId ch : m.Children(c))
                        if (m.Find(ch)->kind == NodeKind::LiveChannel)
                            ++channels;
                }
                return channels == 30;
            },
            30000));
        zavo::testkit::ProcessEvents(50);
    }
    // The first node of that kind in a model, found depth first.
    static NodeId FirstOfKind(const CatalogueModel& m, NodeKind kind, NodeId from = kNoNode) {
        for (NodeId child : m.Children(from)) {
            if (m.Find(child)->kind == kind)
                return child;
            if (NodeId deeper = FirstOfKind(m, kind, child))
                return deeper;
        }
        return kNoNode;
    }
    // Waits until the on-demand categories show their sub-categories too.
    void WaitForSubcategory(const char* utf8) {
        ASSERT_TRUE(zavo::testkit::WaitUntil([&] { return LiveNodeTitled(utf8) != kNoNode; }, 30000));
        zavo::testkit::ProcessEvents(50);
    }
    // The first node of the live tree with this title (UTF-8).
    NodeId LiveNodeTitled(const char* utf8) const { return LiveNodeWithText(Utf8ToGbk(utf8)); }
    NodeId LiveNodeWithText(const std::string& gbk, NodeId from = kNoNode) const {
        const CatalogueModel& m = panel_->Loader().LiveTree();
        for (NodeId child : m.Children(from)) {
            if (m.Find(child)->Text() == gbk)
                return child;
            if (NodeId deeper = LiveNodeWithText(gbk, child))
                return deeper;
        }
        return kNoNode;
    }

    // Opens a node of the live tree as the viewer's click does.
    void ClickLive(NodeId node) {
        const TreeItem item = panel_->LiveMirror().ItemOf(node);
        ASSERT_NE(item, kTreeNone);
        panel_->SendMessage(UM_TREE_CLICK, item, panel_->LiveTree()->Handle());
    }
    // Opens 电视剧 and its 古装传奇 (lists the category opening fetched ahead) and gives
    // the first series under it, not opened yet.
    NodeId FirstSeries() {
        const NodeId drama = LiveNodeTitled("电视剧");
        EXPECT_NE(drama, kNoNode);
        ClickLive(drama);
        WaitForSubcategory("古装传奇");
        const NodeId sub = LiveNodeTitled("古装传奇");
        ClickLive(sub);
        const CatalogueModel& m = panel_->Loader().LiveTree();
        EXPECT_TRUE(zavo::testkit::WaitUntil([&] { return FirstOfKind(m, NodeKind::Series, sub) != kNoNode; }, 30000));
        zavo::testkit::ProcessEvents(50);
        return FirstOfKind(m, NodeKind::Series, sub);
    }

    zavo::test::ScratchFolder folder_;
    std::unique_ptr<MainRecorder> main_;
    CDlgFilmList* panel_ = nullptr;
    int menuChoice_ = 0;
    bool realMenu_ = false;  // Open() with the panel's own skinned menu
    std::time_t wallShift_ = 0;                     // added to the wall clock of the stamps
    std::chrono::steady_clock::duration steady_{};  // the refresh guard's clock
};

}  // namespace zavo::test
