// The library panel's stand-in keeps the real play list: what the pages add is in the
// file, and a new panel on the same file (the next start) finds it again.
#include "CStoreLibraryPanel.h"

#include <gtest/gtest.h>

#include "BoundedCopy.h"
#include "MainWindowMessages.h"
#include "ScratchFolder.h"
#include "WindowTestKit.h"

namespace zavo {
namespace {

PlayItem Video(const char* id) {
    // Value-initialised, so fields not set here are zero. The id doubles as title and file name:
    // "501" gives a url ending in 501.mp4.
    PlayItem v{};
    CopyText(v.id, id);
    CopyText(v.title, id);
    CopyText(v.url, (std::string("http://media/") + id + ".mp4").c_str());
    return v;
}

TEST(StoreLibraryPanelTest, PageAdditionsReachThePlayListFile) {
    test::ScratchFolder dir;
    const std::string file = dir.File("PlayListInfoXML");
    {
        // The inner block destroys this panel before the second one opens the same file, so what
        // is found afterwards was read from disk and not kept in memory.
        testkit::MessageRecorder main({UM_PLAY, UM_SHOW_INFO_PAGE});
        CStoreLibraryPanel panel(&main, kIdLibraryPanel, file);
        PlayItem played = Video("501");
        played.isplay = 1;
        panel.AddVideo(played);
        panel.AddSeries("3001", "Series", {Video("11"), Video("12")});
        panel.AddSeries("3001", "Series", {Video("11"), Video("12"), Video("13")});  // replaced
        // One video plus one series: adding 3001 again swaps its two episodes for three instead of
        // making a third entry. The call log still counts all three additions.
        ASSERT_EQ(panel.Store().Entries().size(), 2u);
        EXPECT_EQ(panel.Calls().filter("Add").size(), 3);
    }
    testkit::MessageRecorder main({UM_PLAY});
    CStoreLibraryPanel again(&main, kIdLibraryPanel, file);
    ASSERT_NE(again.Store().FindVideoById("501"), nullptr);
    const PlayListEntry* series = again.Store().FindSeriesById("3001");
    ASSERT_NE(series, nullptr);
    EXPECT_EQ(series->episodes.size(), 3u);
}

TEST(StoreLibraryPanelTest, NoticesGoToTheMainWindow) {
    test::ScratchFolder dir;
    testkit::MessageRecorder main({UM_PLAY, UM_SHOW_INFO_PAGE, UM_USAGE_EVENT});
    CStoreLibraryPanel panel(&main, kIdLibraryPanel, dir.File("PlayListInfoXML"));
    // A named local that lives to the end of the test, because UM_PLAY carries the item's address
    // and the check below compares that pointer.
    const PlayItem v = Video("42");
    panel.Play(v);
    panel.ShowInfoPage(42, 0);
    panel.UsageEvent(2);
    // The usage event is the last notice sent and need not have arrived when UsageEvent returns,
    // so the checks start after this wait.
    testkit::WaitUntil([&] { return main.Of(UM_USAGE_EVENT).size() == 1; });
    ASSERT_EQ(main.Of(UM_PLAY).size(), 1u);
    EXPECT_EQ(main.Of(UM_PLAY)[0].wParam, PointerWParam(&v));
    EXPECT_EQ(main.Of(UM_PLAY)[0].lParam, kPlayKindVideo);
    ASSERT_EQ(main.Of(UM_SHOW_INFO_PAGE).size(), 1u);
    EXPECT_EQ(main.Of(UM_SHOW_INFO_PAGE)[0].wParam, 42u);
    EXPECT_EQ(main.Of(UM_USAGE_EVENT)[0].lParam, 2);
}

}  // namespace
}  // namespace zavo
