// The control bar's marquee film: loaded by its ".swf" name into the movie
// host at 1103, in its place of the layout, and running once started.
#include <gtest/gtest.h>

#include <QImage>
#include <QUrl>

#include "CDlgPlayCtrl.h"
#include "MovieHost.h"
#include "RawHttpServer.h"
#include "ScratchFolder.h"
#include "WebTestUtil.h"

namespace zavo {
namespace {

// A 640 px control bar with its marquee, shown; its text links fetch from a
// closed address.
class ControlBarMarquee : public ::testing::Test {
protected:
    void SetUp() override {
        PlayCtrlHost host;
        host.marquee = true;
        host.textLinkUrl = "http://" + test::ClosedHost() + "/afp/door/;/";
        host.textLinkFile = folder.File("HyperTextCategory");
        parent.resize(640, kPlayCtrlHeight);
        bar = new CDlgPlayCtrl(&parent, host);
        bar->MoveWindow(0, 0, 640, kPlayCtrlHeight);
        parent.show();
        movie = dynamic_cast<MovieHost*>(bar->GetDlgItem(kIdPlayCtrlMarquee));
    }
    void TearDown() override { bar->JoinTextLinks(); }

    const std::string& xdg = test::UseScratchXdgFolders();  // before the folder
    test::ScratchFolder folder;
    Window parent;
    CDlgPlayCtrl* bar = nullptr;  // the parent's child
    MovieHost* movie = nullptr;
};

TEST_F(ControlBarMarquee, TheMarqueeFilmLoadsInItsPlace) {
    ASSERT_NE(movie, nullptr);
    EXPECT_TRUE(
        movie->MovieUrl().toString(QUrl::FullyDecoded).contains(QStringLiteral("Zavo走马灯")))
        << movie->MovieUrl().toString().toStdString();
    ASSERT_TRUE(test::WaitUntil([&] { return movie->IsLoaded(); }));
    EXPECT_EQ(movie->geometry(), QRect(225, 17, 240, 24));
    EXPECT_TRUE(movie->isVisible());
}

// Whether `image` shows some of the marquee's gold letters on its black.
bool ShowsLetters(const QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 120 && c.green() > 80 && c.blue() < c.red() / 2)
                return true;
        }
    }
    return false;
}

TEST_F(ControlBarMarquee, TheStartedFilmRunsItsText) {
    ASSERT_NE(movie, nullptr);
    ASSERT_TRUE(test::WaitUntil([&] { return movie->IsLoaded(); }));
    // The text comes in from the right and moves on: two looks at the film
    // a moment apart both show letters, in different places.
    QImage first;
    ASSERT_TRUE(test::WaitUntil([&] {
        first = movie->grab().toImage();
        return ShowsLetters(first);
    }));
    QImage later;
    EXPECT_TRUE(test::WaitUntil([&] {
        later = movie->grab().toImage();
        return ShowsLetters(later) && later != first;
    }, 10000));
}

}  // namespace
}  // namespace zavo
