// The library panel: its layout table, then the panel offscreen against the demo service
// under a recording main window.
#include <gtest/gtest.h>

#include <QFile>
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QTimer>
#include <chrono>
#include <cstdlib>

#include "CDlgFilmList.h"
#include "CImgTreeCtrl.h"
#include "CPictureButton.h"
#include "CWndFilmInfo.h"
#include "CWndPlayTypeSelectBox.h"
#include "CWndSearchBox.h"
#include "CWndToolbar.h"
#include "DemoTestService.h"
#include "FilmListTestKit.h"
#include "ImgTreeMessages.h"
#include "InputFilter.h"
#include "MainWindowMessages.h"
#include "RawHttpServer.h"
#include "RecordText.h"
#include "ScratchFolder.h"
#include "SearchBoxNotices.h"
#include "WebMessages.h"
#include "WindowTestKit.h"

using namespace zavo;
using namespace zavo::testkit;

namespace {

const bool kScratch = (zavo::test::UseScratchXdgFolders(), true);

// ---- Layout ---------------------------------------------------------------------------

TEST(FilmListLayout, PlacesEveryChildByViewAndStrip) {
    // stripWanted is the input and stripShown the result: they differ for the play list, which
    // never shows the strip even when it is wanted.
    struct Case {
        FilmListView view;
        bool stripWanted;
        bool stripShown;
        QRect liveTree;
    };
    const int w = 320, h = 600;
    // With the strip, the live tree starts at 68 and is 422 high, ending at 490, ten pixels above
    // the strip at 500. Without it the tree is 532 high and reaches the bottom edge at 600.
    for (const Case& c : {Case{FilmListView::Library, true, true, QRect(0, 68, w, h - 178)},
                          Case{FilmListView::Search, true, true, QRect(0, 68, w, h - 178)},
                          Case{FilmListView::Library, false, false, QRect(0, 68, w, h - 68)},
                          Case{FilmListView::PlayList, true, false, QRect(0, 68, w, h - 68)}}) {
        const FilmListLayout l = FilmListLayout::For(w, h, c.view, c.stripWanted);
        EXPECT_EQ(l.stripShown, c.stripShown);
        EXPECT_EQ(l.liveTree, c.liveTree);
        // The search tree takes the same place as the live tree, so switching between these views
        // moves nothing.
        EXPECT_EQ(l.searchTree, c.liveTree);
        EXPECT_EQ(l.searchBox, QRect(1, 0, w - 2, 29));
        // At a width of 320 the library tab covers columns 1 to 159 and the play list tab 161 to
        // 319, which leaves one free column between them.
        EXPECT_EQ(l.libraryTab, QRect(1, 30, w / 2 - 1, 35));
        EXPECT_EQ(l.playListTab, QRect(w / 2 + 1, 30, w / 2 - 1, 35));
        EXPECT_EQ(l.filterBox, QRect((w - 270) / 2, 68, 270, 25));
        // The filter box ends at 93 and the tree starts at 96; the tree ends at 566 and the
        // toolbar starts at 569. Both gaps are three pixels.
        EXPECT_EQ(l.playListTree, QRect(0, 96, w, h - 130));
        EXPECT_EQ(l.toolbar, QRect(1, h - 31, w - 2, 30));
        if (c.stripShown) {
            // The viewer sees the page's part (12, 17)-(312, 117) as 300 x 100 at the bottom left.
            EXPECT_EQ(l.stripHolder, QRect(0, h - 100, 300, 100));
            // The negative offset puts the page's point (12, 17) at the holder's corner. The view
            // is 361 x 138, larger than the holder on every side, so the holder does the clipping.
            EXPECT_EQ(l.stripView, QRect(-12, -17, w + 41, 138));
        } else {
            EXPECT_TRUE(l.stripHolder.isEmpty());
        }
    }
}

// ---- The panel against the demo -------------------------------------------------------

class FilmList : public zavo::test::FilmListFixture {};

TEST_F(FilmList, OpensOnTheLibraryWithTheDemoCatalogue) {
    // The checks down to WaitForCatalogue concern the state right after opening and must hold
    // before the service has answered.
    EXPECT_EQ(panel_->View(), FilmListView::Library);
    EXPECT_TRUE(panel_->LiveTree()->isVisible());
    EXPECT_FALSE(panel_->PlayListTree()->isVisible());
    EXPECT_FALSE(panel_->SearchTree()->isVisible());
    EXPECT_TRUE(panel_->Tab(CDlgFilmList::kLibraryTabId)->IsSelected());
    EXPECT_TRUE(panel_->HasTimer(CDlgFilmList::kRenewTimer));
    EXPECT_EQ(panel_->LiveTree()->ControlId(), 121);
    EXPECT_EQ(panel_->PlayListTree()->ControlId(), 1000);
    EXPECT_EQ(panel_->LiveTree()->geometry(), QRect(0, 68, 320, 600 - 178));
    EXPECT_TRUE(panel_->StripHolder()->isVisible());
    WaitForCatalogue();
    const ImgTreeRows& rows = panel_->LiveTree()->Rows();
    // Rows can be counted only after the wait, because they come from the service's answers.
    ASSERT_EQ(rows.Children(kTreeNone).size(), 5u);
    const TreeItem root = rows.Children(kTreeNone)[0];
    EXPECT_EQ(rows.Text(root), QString::fromUtf8(kLiveRootTitle));
    EXPECT_EQ(rows.Children(root).size(), 5u);
    // The search summary row is there from the start.
    EXPECT_EQ(panel_->SearchTree()->Rows().Children(kTreeNone).size(), 1u);
}

TEST_F(FilmList, ViewsFollowTabsAndSearchBoxAndTheStripStaysClosedUntilAResize) {
    struct Step {
        // The panel is passed in, so the table can be written without capturing the fixture.
        std::function<void(CDlgFilmList&)> act;
        FilmListView view;
        bool strip;
    };
    // Each step starts where the one before ended. The play list merely hides the strip, so the
    // search view brings it back. UM_EXPLORER_CLOSE closes it for good, and returning to the
    // library leaves it closed. Only the move to a height of 580, a real change from 600, opens it
    // again.
    const std::vector<Step> steps = {
        {[](CDlgFilmList& p) { p.SendMessage(WM_COMMAND, CDlgFilmList::kPlayListTabId, 0); },
         FilmListView::PlayList, false},
        {[](CDlgFilmList& p) { p.SendMessage(UM_SEARCH_SHOW); }, FilmListView::Search, true},
        {[](CDlgFilmList& p) { p.SendMessage(UM_EXPLORER_CLOSE); }, FilmListView::Search, false},
        {[](CDlgFilmList& p) { p.SendMessage(WM_COMMAND, CDlgFilmList::kLibraryTabId, 0); },
         FilmListView::Library, false},
        {[](CDlgFilmList& p) { p.MoveWindow(0, 0, 320, 580); }, FilmListView::Library, true},
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        steps[i].act(*panel_);
        ProcessEvents();
        EXPECT_EQ(panel_->View(), steps[i].view) << i;
        EXPECT_EQ(panel_->StripHolder()->isVisible(), steps[i].strip) << i;
        const bool list = steps[i].view == FilmListView::PlayList;
        EXPECT_EQ(panel_->PlayListTree()->isVisible(), list) << i;
        EXPECT_EQ(panel_->FilterBox()->isVisible(), list) << i;
        EXPECT_EQ(panel_->Toolbar()->isVisible(), list) << i;
        EXPECT_EQ(panel_->SearchTree()->isVisible(), steps[i].view == FilmListView::Search) << i;
    }
    // Closed strip: the live tree reaches the bottom.
    panel_->SendMessage(UM_EXPLORER_CLOSE);
    // The live tree is 512 high here: the new height of 580 less the 68 above it, with nothing
    // kept free for the strip.
    EXPECT_EQ(panel_->LiveTree()->geometry(), QRect(0, 68, 320, 580 - 68));
}

TEST_F(FilmList, ADoubleClickedChannelPlaysAndIsReplayedByTimerThree) {
    WaitForCatalogue();
    const CatalogueModel& m = panel_->Loader().LiveTree();
    const NodeId channel = FirstOfKind(m, NodeKind::LiveChannel);
    ASSERT_NE(channel, kNoNode);
    // A copy, not a pointer into the tree: the renewal further down replaces the catalogue, and
    // the title is still compared after it.
    const ChannelItem expected = *m.Find(channel)->As<ChannelItem>();
    const TreeItem item = panel_->LiveMirror().ItemOf(channel);
    ASSERT_NE(item, kTreeNone);
    panel_->SendMessage(UM_TREE_DBLCLICK, item, panel_->LiveTree()->Handle());
    ASSERT_TRUE(WaitUntil([&] { return !main_->Of(UM_PLAY).empty(); }));
    auto play = main_->Of(UM_PLAY)[0];
    EXPECT_EQ(play.lParam, kPlayKindChannel);
    // The message carries a pointer to the channel rather than the record, so it is read here,
    // before the wait below for PostedCopies to reach zero.
    EXPECT_STREQ(PointerFrom<ChannelItem>(play.wParam)->title, expected.title);
    EXPECT_EQ(main_->Of(UM_USAGE_EVENT).at(0).lParam, 1);
    // The replay timer runs only for channels whose switchMode is 0, so the expected value comes
    // from the channel the demo happens to list first.
    EXPECT_EQ(panel_->HasTimer(CDlgFilmList::kReplayTimer), expected.switchMode == 0);
    ASSERT_TRUE(WaitUntil([&] { return panel_->PostedCopies() == 0; }));

    // Each tick plays the remembered channel again, also after a renewal.
    main_->Clear();
    // The tick is sent by hand, which spares the test the timer's real interval.
    panel_->SendMessage(WM_TIMER, CDlgFilmList::kReplayTimer, 0);
    ASSERT_TRUE(WaitUntil([&] { return main_->Of(UM_PLAY).size() == 1; }));
    panel_->SendMessage(WM_TIMER, CDlgFilmList::kRenewTimer, 0);
    WaitForCatalogue();
    panel_->SendMessage(WM_TIMER, CDlgFilmList::kReplayTimer, 0);
    // The recorder was cleared once, before the first tick, so the second replay makes the count
    // two.
    ASSERT_TRUE(WaitUntil([&] { return main_->Of(UM_PLAY).size() == 2; }));
    EXPECT_STREQ(PointerFrom<ChannelItem>(main_->Of(UM_PLAY)[1].wParam)->title, expected.title);
}

TEST_F(FilmList, ADoubleClickedEpisodePostsItsSequenceAndIsPlayedInThePlayList) {
    WaitForCatalogue();
    const NodeId series = FirstSeries();
    ASSERT_NE(series, kNoNode);
    ClickLive(series);  // its first opening loads the episodes
    const CatalogueModel& m = panel_->Loader().LiveTree();
    // The series is given as the parent, so an episode of another series cannot end the wait.
    ASSERT_TRUE(WaitUntil([&] { return FirstOfKind(m, NodeKind::Video, series) != kNoNode; }, 30000));
    ProcessEvents(50);
    const NodeId episode = FirstOfKind(m, NodeKind::Video, series);
    // Both records are copied, since they are compared after the play and should not depend on
    // what the tree does meanwhile.
    const PlayItem clicked = *m.Find(episode)->As<PlayItem>();
    const SeriesInfo group = *m.Find(series)->As<SeriesInfo>();
    // The click that opened the series may have left messages; the list below is compared as a
    // whole and must start empty.
    main_->Clear();
    main_->videos.clear();
    panel_->SendMessage(UM_TREE_DBLCLICK, panel_->LiveMirror().ItemOf(episode), panel_->LiveTree()->Handle());
    ASSERT_TRUE(WaitUntil([&] { return main_->videos.size() == 1; }));
    // The last expected message follows UM_PLAY, so the wait for the video alone could end too
    // early. The extra time also lets an unexpected message show up.
    ProcessEvents(20);

    // The library's double click, the new group's page, then the play list's start.
    struct Posted {
        unsigned message;
        WParam w;
        LParam l;
    };
    // The order matters as well as the content: the page of the group is asked for first, and that
    // of the episode only after its play.
    const std::vector<Posted> expected = {
        {UM_PLAYER_KEYS, 1, 0},
        {UM_USAGE_EVENT, 0, 1},
        {UM_SHOW_INFO_PAGE, static_cast<WParam>(std::atoi(group.id)), 0},
        {UM_USAGE_EVENT, 0, 2},
        {UM_PLAYER_KEYS, 1, 0},
        {UM_PLAY, 0, kPlayKindVideo},
        {UM_SHOW_INFO_PAGE, static_cast<WParam>(std::atoi(clicked.id)), 0},
    };
    // The loop indexes both lists, so a different length has to end the test here.
    ASSERT_EQ(main_->entries.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(main_->entries[i].message, expected[i].message) << i;
        // The wParam of UM_PLAY is a pointer whose value cannot be known beforehand; the record
        // behind it is compared through videos[0] instead.
        if (expected[i].message != UM_PLAY) {
            EXPECT_EQ(main_->entries[i].wParam, expected[i].w) << i;
        }
        EXPECT_EQ(main_->entries[i].lParam, expected[i].l) << i;
    }
    EXPECT_STREQ(main_->videos[0].id, clicked.id);
    EXPECT_STREQ(main_->videos[0].title, clicked.title);
    EXPECT_STREQ(main_->videos[0].url, clicked.url);

    // The play list tab shows the series on top with the episode played, and the file has it.
    panel_->SendMessage(WM_COMMAND, CDlgFilmList::kPlayListTabId, 0);
    ASSERT_FALSE(panel_->Store().Entries().empty());
    const PlayListEntry& top = *panel_->Store().Entries().front();
    ASSERT_TRUE(top.IsSeries());
    EXPECT_STREQ(top.series->id, group.id);
    // The episode is found by its own id although it sits inside the series entry, and its key
    // leads to the selected row.
    const PlayListEntry* played = panel_->Store().FindVideoById(clicked.id);
    ASSERT_NE(played, nullptr);
    EXPECT_EQ(played->video->isplay, 1);
    EXPECT_EQ(panel_->PlayListTree()->GetSelectedItem(), panel_->PlayListMirror().ItemOf(played->key));
    const std::string file = zavo::test::ReadFile(folder_.File("PlayListInfoXML"));
    EXPECT_NE(file.find(std::string("<id>") + clicked.id + "</id>"), std::string::npos);
}

TEST_F(FilmList, SearchThenADoubleClickedHitPlaysAndIsSaved) {
    const QString keyword = QString::fromUtf8("山海");
    // The message carries the address of the keyword. That works because SendMessage returns only
    // after the panel has handled it, while the string is still alive.
    panel_->SendMessage(UM_SEARCH_START, PointerWParam(&keyword), panel_->SearchBox()->Handle());
    // The view switches at once, before any hit has arrived.
    EXPECT_EQ(panel_->View(), FilmListView::Search);
    const CatalogueModel& m = panel_->Loader().SearchTree();
    ASSERT_TRUE(WaitUntil([&] { return FirstOfKind(m, NodeKind::SearchHit) != kNoNode; }, 30000));
    ProcessEvents(50);
    const NodeId hit = FirstOfKind(m, NodeKind::SearchHit);
    const TreeItem item = panel_->SearchMirror().ItemOf(hit);
    ASSERT_NE(item, kTreeNone);
    panel_->SendMessage(UM_TREE_DBLCLICK, item, panel_->SearchTree()->Handle());
    ASSERT_TRUE(WaitUntil([&] { return !main_->Of(UM_PLAY).empty(); }));
    EXPECT_EQ(main_->Of(UM_PLAY)[0].lParam, kPlayKindVideo);
    // A play from the search tree is reported as 3, where a double click in the library tree gives
    // 1. at(0) throws if nothing was reported, which fails the test cleanly.
    EXPECT_EQ(main_->Of(UM_USAGE_EVENT).at(0).lParam, 3);
    EXPECT_FALSE(panel_->Store().Entries().empty());
    EXPECT_TRUE(QFile::exists(QString::fromStdString(folder_.File("PlayListInfoXML"))));
    // The play list tree shows what the store holds.
    EXPECT_EQ(panel_->PlayListTree()->Rows().Children(kTreeNone).size(),
              panel_->Store().Entries().size());
}

TEST_F(FilmList, EnterInTheSearchBoxSearchesThoughThePanelSwallowsIt) {
    QLineEdit* edit = panel_->SearchBox()->Edit();
    edit->setText(QString::fromUtf8("山海"));
    // The key goes to the edit itself, so this covers the way from the keyboard to the search,
    // which the test above skips by sending UM_SEARCH_START.
    KeyPress(edit, Qt::Key_Return);
    ASSERT_TRUE(WaitUntil([&] { return panel_->View() == FilmListView::Search; }));
    EXPECT_EQ(panel_->SearchBox()->LastKeyword(), QString::fromUtf8("山海"));
    const CatalogueModel& m = panel_->Loader().SearchTree();
    ASSERT_TRUE(WaitUntil([&] { return FirstOfKind(m, NodeKind::SearchHit) != kNoNode; }, 30000));
}

TEST_F(FilmList, MenuCommandsAndTheRefreshGuardCountedAtTheServer) {
    WaitForCatalogue();
    // The fixture answers the menu with this choice instead of showing it, so the right click
    // returns with the command already sent to the main window.
    menuChoice_ = CDlgFilmList::kMenuSettings;
    panel_->SendMessage(UM_TREE_RCLICK, 0, MakeLParam(20, 100));
    ASSERT_EQ(main_->Of(WM_COMMAND).size(), 1u);
    EXPECT_EQ(LoWord(main_->Of(WM_COMMAND)[0].wParam), 1008u);

    // Each step a minute later on the wall clock, so that a renewal cannot be answered
    // from the cache; the guard counts on its own clock.
    menuChoice_ = CDlgFilmList::kMenuRefresh;
    // Throws away the requests of the first load, so that each step counts only its own.
    zavo::test::TakeDemoRequests();
    struct Step {
        int guardSeconds;  // since the panel was made
        bool renews;
    };
    int renewals = 0;
    // At 10 seconds the first load is too recent, and at 20 a renewal goes through. At 30 only 10
    // have passed since then, so it is refused; at 36 it is 16. The refused click at 30 must not
    // restart the count, or 36 would be only 6 seconds after it.
    for (const Step& step : {Step{10, false}, Step{20, true}, Step{30, false}, Step{36, true}}) {
        // wallShift_ adds up from step to step, while steady_ is set to an absolute time since the
        // panel was made.
        wallShift_ += 60;
        steady_ = std::chrono::seconds(step.guardSeconds);
        const std::uint64_t generation = panel_->Loader().Generation();
        panel_->SendMessage(UM_TREE_RCLICK, 0, MakeLParam(20, 100));
        // The generation rises within the send, so it tells a renewal from a refusal before a
        // single answer is in.
        EXPECT_EQ(panel_->Loader().Generation(), generation + (step.renews ? 1 : 0))
            << step.guardSeconds;
        if (step.renews) {
            ++renewals;
            // The renewal has to finish before the requests are taken, or its lines could be
            // missing here and be counted in the next step.
            WaitForCatalogue();
        }
        EXPECT_EQ(zavo::test::CountLines(zavo::test::TakeDemoRequests(), "200 /Client/live"),
                  step.renews ? 1 : 0)
            << step.guardSeconds;
    }
    EXPECT_EQ(renewals, 2);
}

TEST_F(FilmList, TheSkinnedMenuRunsByKeys) {
    // The panel from SetUp uses the canned menu choice. realMenu_ is set before Open builds the
    // new panel, so that this one shows the real menu.
    delete panel_;
    realMenu_ = true;
    Open();
    // Down twice passes "刷新" and the separator to "系统设置"; Return takes it.
    std::vector<int> keys = {Qt::Key_Down, Qt::Key_Down, Qt::Key_Return};
    QTimer keyboard;
    int ticks = 0;
    // The right click below blocks until the menu closes, so the keys have to come from a timer
    // that the menu's own event loop keeps running.
    QObject::connect(&keyboard, &QTimer::timeout, [&] {
        QWidget* menu = QApplication::activePopupWidget();
        // Ticks are counted only while a menu is open: 250 of them at 20 ms make the 5 seconds.
        if (menu && ++ticks > 250) {
            menu->close();  // the keys did nothing for 5 s: end the menu, the test fails
            return;
        }
        // Until the menu is up the keys stay in the list, so none is lost to a tick that comes too
        // early.
        if (!menu || keys.empty())
            return;
        KeyPress(menu, keys.front());
        keys.erase(keys.begin());
    });
    keyboard.start(20);
    panel_->SendMessage(UM_TREE_RCLICK, 0, MakeLParam(20, 100));  // returns when the menu closes
    keyboard.stop();
    // Keys left over would mean that the menu closed before Return was sent.
    EXPECT_TRUE(keys.empty());
    ASSERT_EQ(main_->Of(WM_COMMAND).size(), 1u);
    EXPECT_EQ(LoWord(main_->Of(WM_COMMAND)[0].wParam), 1008u);
}

// A video record for the play list, its title given in UTF-8.
PlayItem Video(const char* id, const char* titleUtf8) {
    // Zeroing the record first leaves the fields not set here, such as isplay and islocal, at 0.
    PlayItem v{};
    CopyText(v.id, sizeof v.id, id);
    CopyText(v.title, sizeof v.title, Utf8ToGbk(titleUtf8).c_str());
    CopyText(v.url, sizeof v.url, "http://127.0.0.1:1/v.mp4");
    return v;
}

TEST_F(FilmList, PlayListRowsSelectThenTheDeleteMarkRemoves) {
    panel_->Store().AppendVideo(Video("91", "first"));
    panel_->Store().AppendVideo(Video("92", "second"));
    panel_->SendMessage(WM_COMMAND, CDlgFilmList::kPlayListTabId, 0);
    CImgTreeCtrl* tree = panel_->PlayListTree();
    const ImgTreeRows& rows = tree->Rows();
    ASSERT_EQ(rows.Children(kTreeNone).size(), 2u);
    const TreeItem top = rows.Children(kTreeNone)[0];
    // The rectangle is in the tree's own coordinates, so its centre serves both for the click and
    // for the pixel checks.
    const QPoint onTop = tree->GetItemRect(top, false).center();
    Click(tree, onTop);
    EXPECT_EQ(tree->GetSelectedItem(), top);
    ASSERT_NE(panel_->Store().Selected(), nullptr);
    // The selected row is black with "删除" near its right end; the other keeps the tree colour.
    const QImage image = Grab(tree);
    // Column 2 samples the row's background near the left edge; 23 pixels further down is the same
    // spot in the next row.
    EXPECT_EQ(PixelAt(image, QPoint(2, onTop.y())), QColor(0, 0, 0));
    EXPECT_EQ(PixelAt(image, QPoint(2, onTop.y() + 23)), QColor(25, 25, 25));
    const QRect mark = panel_->DeleteMark();
    ASSERT_FALSE(mark.isEmpty());
    EXPECT_GT(mark.left(), tree->width() / 2);
    // QRect::right() is the last column inside the rectangle, so 20 free columns remain between
    // the mark and the edge. In a tree 320 wide the mark ends at column 299.
    EXPECT_EQ(mark.right(), tree->width() - 1 - 20);
    // The hand over the mark, the arrow elsewhere.
    MouseMove(tree, mark.center());
    // The cursor is waited for, as it need not have changed by the time MouseMove returns.
    ASSERT_TRUE(WaitUntil([&] { return tree->cursor().shape() == Qt::PointingHandCursor; }));
    MouseMove(tree, QPoint(10, onTop.y()));
    ASSERT_TRUE(WaitUntil([&] { return tree->cursor().shape() == Qt::ArrowCursor; }));
    // A click on the mark of the selected row removes its entry.
    const std::size_t before = panel_->Store().Entries().size();
    // The mark acts only on the selected row. The mouse moves above did not change the selection,
    // so the position read earlier is still valid.
    Click(tree, mark.center());
    EXPECT_EQ(panel_->Store().Entries().size(), before - 1);
    EXPECT_EQ(rows.Children(kTreeNone).size(), before - 1);
    // Delete removes the selected row too.
    const TreeItem left = rows.Children(kTreeNone)[0];
    // The selected entry has just been removed, so the remaining row is clicked first to give the
    // Delete key something to act on.
    Click(tree, tree->GetItemRect(left, false).center());
    ASSERT_NE(panel_->Store().Selected(), nullptr);
    panel_->SendMessage(WM_KEYDOWN, VK_DELETE, 0);
    EXPECT_TRUE(panel_->Store().Entries().empty());
}

TEST_F(FilmList, TheInfoWindowShowsTitlesOfTwentyOneCharacters) {
    // The two titles have 20 and 21 characters, one on each side of the limit. Counted in GBK
    // bytes they would be 40 and 42, so the limit is one of characters.
    panel_->Store().AppendVideo(Video("93", "一二三四五六七八九十一二三四五六七八九十"));
    panel_->Store().AppendVideo(Video("94", "一二三四五六七八九十一二三四五六七八九十一"));
    panel_->SendMessage(WM_COMMAND, CDlgFilmList::kPlayListTabId, 0);
    const ImgTreeRows& rows = panel_->PlayListTree()->Rows();
    ASSERT_EQ(rows.Children(kTreeNone).size(), 2u);
    TreeItem longer = rows.Children(kTreeNone)[0];
    TreeItem shorter = rows.Children(kTreeNone)[1];
    // Which of the two is on top is not the point here, so the rows are told apart by length
    // rather than by position.
    if (rows.Text(longer).size() < rows.Text(shorter).size())
        std::swap(longer, shorter);
    ASSERT_EQ(rows.Text(shorter).size(), 20);
    ASSERT_EQ(rows.Text(longer).size(), 21);
    MouseMove(panel_->PlayListTree(), QPoint(30, 5));
    const QPoint pointer = CursorPos();
    // The shorter title comes first, while the window is still hidden; after the longer one a
    // window left open could not be told from one just shown.
    panel_->SendMessage(UM_TREE_HOVER, shorter, panel_->PlayListTree()->Handle());
    EXPECT_FALSE(panel_->InfoWindow()->isVisible());
    panel_->SendMessage(UM_TREE_HOVER, longer, panel_->PlayListTree()->Handle());
    ASSERT_TRUE(panel_->InfoWindow()->isVisible());
    // The window opens 40 pixels right of and 17 below the pointer, whose position was read before
    // the hover messages.
    EXPECT_EQ(panel_->InfoWindow()->GetWindowRect().topLeft(), pointer + QPoint(40, 17));
    EXPECT_EQ(panel_->InfoWindow()->Text(), rows.Text(longer));
    panel_->SendMessage(UM_TREE_HOVER_NONE, 0, panel_->PlayListTree()->Handle());
    EXPECT_FALSE(panel_->InfoWindow()->isVisible());
}

TEST(FilmListProgram, RendersTheDemoCatalogueToAPicture) {
    zavo::test::ScratchFolder folder;
    const std::string png = folder.File("library.png");
    const char* build = std::getenv("ZAVO_BUILD_DIR");
    // The single quotes keep paths with spaces in one piece for the shell, and the output is
    // dropped because only the exit code and the picture count. Without ZAVO_BUILD_DIR the program
    // is looked for under the current folder.
    const std::string command = "ZAVO_SETTINGS='" + zavo::demo::test::Service().SettingsPath() +
                                "' QT_QPA_PLATFORM=offscreen '" +
                                std::string(build != nullptr ? build : ".") +
                                "/bin/zavo-library' --png '" + png + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    QImage shot;
    ASSERT_TRUE(shot.load(QString::fromStdString(png)));
    EXPECT_EQ(shot.size(), QSize(300, 640));
    // The live tree's background under its rows, and the live root's row drawn over it.
    EXPECT_EQ(PixelAt(shot, QPoint(150, 68 + 23 * 8)), QColor(25, 25, 25));
    // Text is recognised by brightness: the background of 25 has a lightness far below 100, so the
    // light pixels in the first row, 200 x 23 of them sampled, belong to what is drawn on it.
    int text = 0;
    for (int x = 0; x < 200; ++x)
        for (int y = 68; y < 68 + 23; ++y)
            if (PixelAt(shot, QPoint(x, y)).lightness() > 100)
                ++text;
    EXPECT_GT(text, 10);
}

// The real check is that TearDown returns at all. The loader must still be busy at that point, or
// the test would show nothing about closing in the middle of a load.
TEST_F(FilmList, ClosingWhileTheCatalogueLoadsReturns) {
    // The panel is destroyed in TearDown right away, with its first passes under way.
    EXPECT_FALSE(panel_->Loader().Idle());
}

}  // namespace
