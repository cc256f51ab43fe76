// The library panel's local files (the open dialog and drops from a file manager) and the
// viewer's odd inputs: double clicks on rows without a programme, the playing entry
// removed, the arrow keys.
#include <gtest/gtest.h>

#include <QDir>
#include <QUrl>
#include <filesystem>
#include <string>

#include "CImgTreeCtrl.h"
#include "CSkinScrollBar.h"
#include "FilmListMessages.h"
#include "FilmListTestKit.h"
#include "ImgTreeMessages.h"
#include "OpenFileDialog.h"
#include "RecordText.h"
#include "ScratchFolder.h"
#include "WindowTestKit.h"

using namespace zavo;
using namespace zavo::testkit;

namespace {

// The comma operator runs the call while the globals are initialised, so the scratch folders are
// in place before a fixture opens a panel. The flag itself only carries the call.
const bool kScratch = (zavo::test::UseScratchXdgFolders(), true);

// Keeps the media in a folder apart from folder_, where the play list file is written, so dropped
// files and saved records do not mix.
class FilmListFiles : public zavo::test::FilmListFixture {
protected:
    // An empty file in the media folder (sub-folders made); its path.
    std::string MediaFile(const std::string& name) {
        const std::string path = media_.File(name);
        // A name may carry sub-folders, such as "many/0.ts", and the file cannot be written until
        // they exist.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        EXPECT_TRUE(zavo::test::WriteFile(path, "media"));
        return path;
    }
    // fromLocalFile gives a file: URL as a file manager would send it, so spaces and Chinese
    // characters in a name survive the trip.
    static QUrl Url(const std::string& path) {
        return QUrl::fromLocalFile(QString::fromStdString(path));
    }
    // The local entries' urls, top first.
    std::vector<std::string> LocalUrls() const {
        std::vector<std::string> urls;
        // The video record is read without a null check: the tests that call this fill the list
        // with single files only, never with a series.
        for (const auto& e : panel_->Store().Entries())
            if (e->video->islocal == 1)
                urls.push_back(e->video->url);
        return urls;
    }
    // Points into the recorder's vector, so the result must not be used after videos is cleared or
    // grows. Null means that no video play was recorded.
    const PlayItem* LastPlayed() const {
        return main_->videos.empty() ? nullptr : &main_->videos.back();
    }
    zavo::test::ScratchFolder media_;
};

TEST_F(FilmListFiles, DropsAddMediaFilesOnceAndPlayTheFirst) {
    const std::string a = MediaFile("a.mp4");
    const std::string b = MediaFile("影片 二.rmvb");
    const std::string capital = MediaFile("c.MP4");
    const std::string text = MediaFile("notes.txt");
    // The extension is one the dialog's filter lists, so only its being a folder can keep this
    // path out.
    const std::string folder = media_.File("folder.avi");
    std::filesystem::create_directories(folder);
    struct Case {
        const char* what;
        QList<QUrl> urls;
        std::vector<std::string> after;  // local urls, top first
        std::string played;              // "" nothing
    };
    // The cases share one panel and run in order, so "after" is the whole list so far. Dropping a
    // then b gives {b, a}, since each new file goes on top, yet a is played as the first of the
    // drop. The third case relies on the second having added both.
    const Case cases[] = {
        {"capitals, other extensions, a folder and http URLs add nothing",
         {Url(capital), Url(text), Url(folder), QUrl("http://127.0.0.1/x.mp4")},
         {},
         ""},
        {"two media files: both on top, the first played", {Url(a), Url(b)}, {b, a}, a},
        {"the same file twice more: still one entry, played", {Url(a), Url(a)}, {b, a}, a},
    };
    for (const Case& c : cases) {
        // Only the recorded messages are reset between cases; the store keeps its entries.
        main_->Clear();
        main_->videos.clear();
        DropUrls(panel_, c.urls);
        ProcessEvents(20);
        EXPECT_EQ(LocalUrls(), c.after) << c.what;
        if (c.played.empty()) {
            EXPECT_TRUE(main_->Of(UM_PLAY).empty()) << c.what;
        } else {
            // Stops the test here on a missing play, as the next lines read through the pointer.
            ASSERT_NE(LastPlayed(), nullptr) << c.what;
            EXPECT_EQ(std::string(LastPlayed()->url), c.played) << c.what;
            EXPECT_EQ(LastPlayed()->islocal, 1);
        }
    }
    // The title is the name after the last "/", in the records' code page.
    const PlayListEntry* entry = panel_->Store().FindVideoByUrl(b.c_str());
    ASSERT_NE(entry, nullptr);
    // The name holds Chinese characters and a space, so a title left in UTF-8 or cut at the space
    // would differ.
    EXPECT_EQ(std::string(entry->video->title), Utf8ToGbk("影片 二.rmvb"));
    EXPECT_EQ(entry->video->id[0], '\0');
}

TEST_F(FilmListFiles, TwoHundredDroppedFilesBecomeTwoHundredEntriesAndOneSave) {
    QList<QUrl> urls;
    for (int i = 0; i < 200; ++i) urls.push_back(Url(MediaFile("many/" + std::to_string(i) + ".ts")));
    DropUrls(panel_, urls);
    ProcessEvents(20);
    ASSERT_EQ(LocalUrls().size(), 200u);
    // The list is read top first, so the first file dropped, 0.ts, ends up at the bottom, under
    // the 199 added after it.
    EXPECT_EQ(LocalUrls().back(), urls.front().toLocalFile().toStdString());
    EXPECT_EQ(main_->Of(UM_PLAY).size(), 1u);
    EXPECT_EQ(panel_->PlayListTree()->Rows().Children(kTreeNone).size(), 200u);
    // The file holds them all.
    const std::string file = zavo::test::ReadFile(folder_.File("PlayListInfoXML"));
    // The slash and the "<" pin the whole name: "/0.ts<" is not matched by "/10.ts<". Finding
    // 199.ts, the last one added, shows that the save includes the end of the drop.
    for (const char* name : {"/0.ts<", "/199.ts<"})
        EXPECT_NE(file.find(name), std::string::npos) << name;
}

TEST_F(FilmListFiles, PathsThatCouldNeverBeOpenedAgainAreNotAdded) {
    // A name GBK cannot write, and a path past the record's 1,023 bytes.
    const std::string emoji = MediaFile("\U0001F600.mp4");
    std::string deep;
    // Five parts of 201 characters make 1,005, and "long.mp4" brings it to 1,013, so the scratch
    // folder's own path has to add at least 11 more. The assertion below checks that it does.
    // Parts of 200 stay within the usual 255-byte limit for one name.
    for (int i = 0; i < 5; ++i) deep += std::string(200, 'd') + "/";
    const std::string longPath = MediaFile(deep + "long.mp4");
    ASSERT_GT(longPath.size(), 1023u);
    const std::string fine = MediaFile("fine.mp4");
    // The two refused files come first, so the play expected below is that of the first file
    // accepted, not of the first one dropped.
    DropUrls(panel_, {Url(emoji), Url(longPath), Url(fine)});
    ProcessEvents(20);
    EXPECT_EQ(LocalUrls(), std::vector<std::string>{fine});
    ASSERT_NE(LastPlayed(), nullptr);
    EXPECT_EQ(std::string(LastPlayed()->url), fine);
}

TEST_F(FilmListFiles, TheOpenButtonAsksTheDialogWithTheMediaFilter) {
    const std::string chosen = MediaFile("opened.mkv.ogg");
    std::string answer = chosen;
    QString filter;
    bool flagged = false;
    // The hook stands in for the dialog and captures locals by reference, so it has to be taken
    // out before they go. It reads FileDialogOpen() during the call; the check after the send
    // shows that the flag falls again.
    SetOpenFileDialogHook([&](QWidget*, const QString& f) {
        filter = f;
        flagged = FileDialogOpen();
        return answer;
    });
    // The filter box on local entries only: the panel shows everything first.
    panel_->SendMessage(UM_PLAYLIST_FILTER, 1, 0);
    panel_->SendMessage(UM_PLAYLIST_OPEN, 0, 0);
    SetOpenFileDialogHook({});
    ProcessEvents(20);
    EXPECT_TRUE(flagged);
    EXPECT_FALSE(FileDialogOpen());
    EXPECT_TRUE(filter.startsWith(QString::fromUtf8("媒体文件(所有文件) (*.ts *.mpeg *.avi")));
    // Each pattern in the filter contributes one "*.", so adding or losing an extension changes
    // the count.
    EXPECT_EQ(filter.count(QStringLiteral("*.")), 17);
    EXPECT_EQ(LocalUrls(), std::vector<std::string>{chosen});
    ASSERT_NE(LastPlayed(), nullptr);
    EXPECT_EQ(std::string(LastPlayed()->url), chosen);

    // Cancelled: nothing changes.
    main_->Clear();
    main_->videos.clear();
    // An empty path from the hook stands for a cancelled dialog.
    answer.clear();
    SetOpenFileDialogHook([&](QWidget*, const QString&) { return answer; });
    panel_->SendMessage(UM_PLAYLIST_OPEN, 0, 0);
    SetOpenFileDialogHook({});
    ProcessEvents(20);
    EXPECT_EQ(LocalUrls().size(), 1u);
    EXPECT_TRUE(main_->Of(UM_PLAY).empty());
}

TEST_F(FilmListFiles, RemovingThePlayingEntryThenItsEndShowsTheEndPanel) {
    const std::string a = MediaFile("playing.mp4");
    DropUrls(panel_, {Url(a)});
    ProcessEvents(20);
    ASSERT_NE(LastPlayed(), nullptr);
    // The panel is told what plays while the entry still exists. Removing the entry next leaves it
    // with a current item that the store can no longer find.
    panel_->SetCurrentPlayItem(*LastPlayed());
    panel_->Store().RemoveEntry(panel_->Store().FindVideoByUrl(a.c_str()));
    // Drops the messages of the first play, so that the counts below cover only what the end of
    // the programme causes.
    main_->Clear();
    panel_->SendMessage(UM_PLAYLIST_ENDED, 0, 0);
    ProcessEvents(20);
    ASSERT_EQ(main_->Of(UM_SWITCH_END_PANEL).size(), 1u);
    EXPECT_EQ(main_->Of(UM_SWITCH_END_PANEL)[0].wParam, 1u);
    EXPECT_TRUE(main_->Of(UM_PLAY).empty());
}

TEST_F(FilmListFiles, DoubleClicksOnRowsWithoutAProgrammePlayNothing) {
    WaitForCatalogue();
    const CatalogueModel& live = panel_->Loader().LiveTree();
    const NodeId placeholder = FirstOfKind(live, NodeKind::Placeholder);
    ASSERT_NE(placeholder, kNoNode);
    const NodeId summary = FirstOfKind(panel_->Loader().SearchTree(), NodeKind::SearchSummary);
    ASSERT_NE(summary, kNoNode);
    const std::pair<CImgTreeCtrl*, TreeItem> rows[] = {
        {panel_->LiveTree(), panel_->LiveMirror().ItemOf(placeholder)},
        {panel_->SearchTree(), panel_->SearchMirror().ItemOf(summary)},
    };
    for (const auto& [tree, item] : rows) {
        // Without a row the double click would hit nothing and the test would pass for the wrong
        // reason.
        ASSERT_NE(item, kTreeNone);
        panel_->SendMessage(UM_TREE_DBLCLICK, item, tree->Handle());
    }
    ProcessEvents(20);
    EXPECT_TRUE(main_->Of(UM_PLAY).empty());
    EXPECT_TRUE(panel_->Store().Entries().empty());
}

TEST_F(FilmListFiles, UpAndDownBringTheShownTreesBarToItsPosition) {
    QList<QUrl> urls;
    // Sixty rows of 23 pixels need 1,380, while the play list tree of a 600 pixel panel is 470
    // high, so the bar has to appear.
    for (int i = 0; i < 60; ++i) urls.push_back(Url(MediaFile("rows/" + std::to_string(i) + ".ts")));
    DropUrls(panel_, urls);
    panel_->SendMessage(WM_COMMAND, CDlgFilmList::kPlayListTabId, 0);
    CImgTreeCtrl* tree = panel_->PlayListTree();
    tree->UpdateScrollBar(Qt::Vertical);
    ASSERT_TRUE(tree->VerticalBar()->isVisible());
    // The rows move under the bar (as the platform tree's own scrolling does); the bar
    // lags until a key.
    tree->Rows().EnsureVisible(tree->Rows().Children(kTreeNone).back());
    const int moved = tree->Rows().FirstVisibleRow();
    ASSERT_GT(moved, 0);
    for (int key : {VK_UP, VK_DOWN}) {
        // The bar is pulled back to 0 before each key; otherwise VK_DOWN would pass on the
        // position VK_UP had already restored.
        tree->VerticalBar()->SetScrollPos(0);
        panel_->SendMessage(WM_KEYDOWN, static_cast<WParam>(key), 0);
        EXPECT_EQ(tree->VerticalBar()->GetScrollInfo().position, moved) << key;
        EXPECT_EQ(tree->Rows().FirstVisibleRow(), moved) << "the tree itself keeps its rows";
    }
}

}  // namespace
