// Files dropped from a file manager and the open-file dialog's stand-in.
#include <gtest/gtest.h>

#include <QMimeData>

#include "FileDrops.h"
#include "OpenFileDialog.h"
#include "Window.h"
#include "WindowTestKit.h"

using namespace zavo;
using namespace zavo::testkit;

namespace {

// Records every WM_DROPFILES it receives: one outer entry per message, holding that message's
// paths, so the outer size tells how many messages came.
class DropTarget : public Window {
public:
    DropTarget() : Window(nullptr, Kind::TopLevel, 0) {
        On(WM_DROPFILES, [this](WParam w, LParam) {
            // WParam carries a pointer to the dropped files; the paths are copied, so the record
            // does not depend on how long that object lives.
            drops.push_back(PointerFrom<const DroppedFiles>(w)->paths);
        });
    }
    std::vector<std::vector<std::string>> drops;
};

TEST(FileDrops, LocalFileUrlsArriveAsOneMessageAndOtherUrlsAreLeftOut) {
    DropTarget target;
    target.resize(100, 100);
    EXPECT_FALSE(DropUrls(&target, {QUrl::fromLocalFile("/tmp/a.mp4")})) << "not accepting yet";
    DragAcceptFiles(target);
    struct Case {
        QList<QUrl> urls;
        bool taken;
        std::vector<std::string> paths;
    };
    // A mixed drop is taken with its web address left out and the order kept; the space and the
    // Chinese characters arrive as plain UTF-8. A file URL naming another host is not local, and a
    // drop without local files sends no message.
    const Case cases[] = {
        {{QUrl::fromLocalFile("/tmp/a.mp4"), QUrl("http://127.0.0.1/b.mp4"),
          QUrl::fromLocalFile(QString::fromUtf8("/tmp/片 子.ts"))},
         true,
         {"/tmp/a.mp4", "/tmp/片 子.ts"}},
        {{QUrl("http://127.0.0.1/b.mp4"), QUrl("ftp://127.0.0.1/c.avi")}, false, {}},
        {{QUrl("file://elsewhere/share/d.mp4")}, false, {}},
        {{}, false, {}},
    };
    for (const Case& c : cases) {
        target.drops.clear();
        EXPECT_EQ(DropUrls(&target, c.urls), c.taken);
        if (c.taken) {
            ASSERT_EQ(target.drops.size(), 1u);
            EXPECT_EQ(target.drops[0], c.paths);
        } else {
            EXPECT_TRUE(target.drops.empty());
        }
    }
    DragAcceptFiles(target, false);
    target.drops.clear();
    EXPECT_FALSE(DropUrls(&target, {QUrl::fromLocalFile("/tmp/a.mp4")}));
    EXPECT_TRUE(target.drops.empty());
}

TEST(FileDrops, PlainTextIsNoFile) {
    QMimeData text;
    text.setText("/tmp/a.mp4");
    EXPECT_TRUE(LocalFilesOf(text).empty());
}

TEST(OpenFileDialog, TheStandInSeesTheQtFilterWhileTheProgramWideFlagIsSet) {
    QString seen;
    bool flagWhileShown = false;
    SetOpenFileDialogHook([&](QWidget*, const QString& filter) {
        seen = filter;
        // Read inside the hook, the only moment at which the flag should be set.
        flagWhileShown = FileDialogOpen();
        return std::string("/tmp/x.mp4");
    });
    EXPECT_FALSE(FileDialogOpen());
    EXPECT_EQ(OpenFileDialog(nullptr, QString::fromUtf8("媒体文件(所有文件)|*.ts;*.mp4|全部|*.*|||")),
              "/tmp/x.mp4");
    EXPECT_TRUE(flagWhileShown);
    EXPECT_FALSE(FileDialogOpen());
    // Names and patterns alternate between the bars: semicolons become spaces, pairs join with
    // ";;", and the empty parts at the end vanish.
    EXPECT_EQ(seen, QString::fromUtf8("媒体文件(所有文件) (*.ts *.mp4);;全部 (*.*)"));
    // The hook refers to this test's locals, so it is removed before they go.
    SetOpenFileDialogHook({});
}

}  // namespace
