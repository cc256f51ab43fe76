// The control bar's marquee film: loaded by its ".swf" name into the movie
// host at 1103, in its place of the layout.
#include <gtest/gtest.h>

#include <QUrl>

#include "CDlgPlayCtrl.h"
#include "MovieHost.h"
#include "RawHttpServer.h"
#include "ScratchFolder.h"
#include "WebTestUtil.h"

namespace zavo {
namespace {

TEST(ControlBarMarquee, TheMarqueeFilmLoadsInItsPlace) {
    test::UseScratchXdgFolders();
    test::ScratchFolder folder;
    PlayCtrlHost host;
    host.marquee = true;
    host.textLinkUrl = "http://" + test::ClosedHost() + "/afp/door/;/";
    host.textLinkFile = folder.File("HyperTextCategory");
    Window parent;
    parent.resize(640, kPlayCtrlHeight);
    auto* bar = new CDlgPlayCtrl(&parent, host);
    bar->MoveWindow(0, 0, 640, kPlayCtrlHeight);
    parent.show();
    auto* movie = dynamic_cast<MovieHost*>(bar->GetDlgItem(kIdPlayCtrlMarquee));
    ASSERT_NE(movie, nullptr);
    EXPECT_TRUE(
        movie->MovieUrl().toString(QUrl::FullyDecoded).contains(QStringLiteral("Zavo走马灯")))
        << movie->MovieUrl().toString().toStdString();
    ASSERT_TRUE(test::WaitUntil([&] { return movie->IsLoaded(); }));
    EXPECT_EQ(movie->geometry(), QRect(225, 17, 240, 24));
    EXPECT_TRUE(movie->isVisible());
    bar->JoinTextLinks();
}

}  // namespace
}  // namespace zavo
