// The control bar offscreen under a stand-in player and main window: each
// button's command, the layout at two widths, the seek bar's drag rules, the
// mute column's hover, swallowed keys, wheel forwarding, text links, pixels.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QLabel>
#include <algorithm>
#include <memory>

#include "CDlgPlayCtrl.h"
#include "CPictureButton.h"
#include "CPlayProgressCtrl.h"
#include "ControlBarLayout.h"
#include "MainWindowMessages.h"
#include "PlayerRecorder.h"
#include "RawHttpServer.h"
#include "ScratchFolder.h"
#include "WindowTestKit.h"

namespace zavo {
namespace {

using testkit::Grab;
using testkit::MessageRecorder;
using testkit::PixelAt;
using testkit::ProcessEvents;
using testkit::WaitUntil;

class ControlBarTest : public ::testing::Test {
protected:
    ControlBarTest() : main({UM_PLAYER_KEYS, UM_WINDOW_COMMAND}) {
        test::UseScratchXdgFolders();
        parent.resize(840, 200);
        parent.SetBackgroundColor(Qt::white);
        parent.On(WM_KEYDOWN,
                  [this](WParam key, LParam) { parentKeys.push_back(static_cast<int>(key)); });
        PlayCtrlHost host;
        host.player = player.Handle();
        host.mainWindow = main.Handle();
        host.marquee = false;
        host.textLinkUrl = "http://" + test::ClosedHost() + "/afp/door/;/";
        host.textLinkFile = folder.File("HyperTextCategory");
        bar = std::make_unique<CDlgPlayCtrl>(&parent, host);
        bar->MoveWindow(0, 200 - kPlayCtrlHeight, 640, kPlayCtrlHeight);
        parent.show();
        WaitUntil([this] { return bar->isVisible(); }, 2000);
        bar->JoinTextLinks();
        ProcessEvents();
        player.entries.clear();
        main.Clear();
    }
    ~ControlBarTest() override { bar.reset(); }

    QPoint CentreOf(int id) const { return bar->GetDlgItem(id)->geometry().center(); }

    test::ScratchFolder folder;
    Window parent;
    test::PlayerRecorder player;
    MessageRecorder main;
    std::unique_ptr<CDlgPlayCtrl> bar;
    std::vector<int> parentKeys;  // keys the bar let through to its parent
};

TEST_F(ControlBarTest, EveryButtonSendsItsCommand) {
    struct {
        int id;
        WParam command;  // 0: a window command instead
        LParam argument;
        WParam windowCommand;
        bool activity;  // UM_PLAYER_KEYS (1) to the main window first
    } const cases[] = {
        {kIdPlayCtrlPlay, kPlayerCommandTogglePlay, 0, 0, true},
        {kIdPlayCtrlStop, kPlayerCommandStop, 0, 0, true},
        {kIdPlayCtrlNext, kPlayerCommandNextEpisode, 0, 0, false},
        {kIdPlayCtrlMute, kPlayerCommandMute, 0, 0, false},
        {kIdPlayCtrlSettings, kPlayerCommandToggleSettings, 0, 0, false},
        {kIdPlayCtrlFullScreen, kPlayerCommandFullScreen, 0, 0, false},
        {kIdPlayCtrlBack, kPlayerCommandSeek, 0, 0, false},
        {kIdPlayCtrlForward, kPlayerCommandSeek, 1, 0, false},
        {kIdPlayCtrlMini, 0, 0, 4, false},
    };
    for (const auto& c : cases) {
        player.entries.clear();
        main.Clear();
        testkit::Click(bar->GetDlgItem(c.id), QPoint(4, 4));
        ProcessEvents();
        if (c.command != 0) {
            ASSERT_EQ(player.Commands().size(), 1u) << c.id;
            EXPECT_EQ(player.Commands()[0], std::make_pair(c.command, c.argument)) << c.id;
        } else {
            EXPECT_TRUE(player.Commands().empty()) << c.id;
            ASSERT_EQ(main.Of(UM_WINDOW_COMMAND).size(), 1u) << c.id;
            EXPECT_EQ(main.Of(UM_WINDOW_COMMAND)[0].wParam, c.windowCommand);
        }
        EXPECT_EQ(main.Of(UM_PLAYER_KEYS).empty(), !c.activity) << c.id;
        if (c.activity) {
            EXPECT_EQ(main.Of(UM_PLAYER_KEYS)[0].wParam, 1u);
        }
    }
}

TEST_F(ControlBarTest, HiddenControlsTooltipsAndTheNormalModeButton) {
    for (int id : {kIdPlayCtrlDownload, kIdPlayCtrlOpen, kIdPlayCtrlTextLink, kIdPlayCtrlNormal}) {
        ASSERT_NE(bar->GetDlgItem(id), nullptr) << id;
        EXPECT_FALSE(bar->GetDlgItem(id)->isVisible()) << id;
    }
    EXPECT_TRUE(bar->GetDlgItem(kIdPlayCtrlMarquee)->isVisible());
    const std::pair<int, const char*> tips[] = {
        {kIdPlayCtrlBack, "快退"},         {kIdPlayCtrlForward, "快进"},
        {kIdPlayCtrlPlay, "播放/暂停"},    {kIdPlayCtrlStop, "停止"},
        {kIdPlayCtrlNext, "下一集"},       {kIdPlayCtrlMute, "音量"},
        {kIdPlayCtrlSettings, "画面设置"}, {kIdPlayCtrlFullScreen, "全屏"},
        {kIdPlayCtrlNormal, "正常模式"},   {kIdPlayCtrlMini, "迷你模式"},
    };
    for (const auto& [id, tip] : tips)
        EXPECT_EQ(bar->GetDlgItem(id)->toolTip(), QString::fromUtf8(tip)) << id;
    EXPECT_EQ(bar->TimeText(), QStringLiteral("00:00:00/00:00:00"));

    bar->SetMiniMode(true);
    EXPECT_TRUE(bar->GetDlgItem(kIdPlayCtrlNormal)->isVisible());
    EXPECT_FALSE(bar->GetDlgItem(kIdPlayCtrlMini)->isVisible());
    testkit::Click(bar->GetDlgItem(kIdPlayCtrlNormal), QPoint(4, 4));
    ProcessEvents();
    ASSERT_EQ(main.Of(UM_WINDOW_COMMAND).size(), 1u);
    EXPECT_EQ(main.Of(UM_WINDOW_COMMAND)[0].wParam, 3u);
}

TEST_F(ControlBarTest, LayoutFollowsTheTableAndTheKnobRescales) {
    bar->Progress()->SetActive(true);
    bar->Progress()->SetPositions(294, 294);
    for (int w : {640, 840}) {
        bar->MoveWindow(0, 200 - kPlayCtrlHeight, w, kPlayCtrlHeight);
        ProcessEvents();
        const ControlBarLayout l = ControlBarLayout::For(w, kPlayCtrlHeight);
        const std::pair<int, ControlRect> placed[] = {
            {kIdPlayCtrlBack, l.seekBack},         {kIdPlayCtrlForward, l.seekForward},
            {kIdPlayCtrlPlay, l.playPause},        {kIdPlayCtrlStop, l.stop},
            {kIdPlayCtrlNext, l.nextEpisode},      {kIdPlayCtrlTime, l.timeText},
            {kIdPlayCtrlMarquee, l.marquee},       {kIdPlayCtrlMute, l.mute},
            {kIdPlayCtrlSettings, l.settings},     {kIdPlayCtrlMini, l.miniMode},
            {kIdPlayCtrlFullScreen, l.fullScreen},
        };
        for (const auto& [id, r] : placed)
            EXPECT_EQ(bar->GetDlgItem(id)->geometry(), QRect(r.x, r.y, r.width, r.height))
                << id << " at " << w;
        EXPECT_EQ(bar->Progress()->geometry(), QRect(20, 2, w - 40, 12)) << w;
        EXPECT_EQ(bar->Progress()->Model().Range(), w - 52);
    }
    EXPECT_EQ(bar->Progress()->Model().Played(), 392);  // 294 at 640 becomes 392 at 840
}

// The time text keeps the table's rectangle; whatever face the bar's font
// resolves to, every time text fits it (the trailing blank may be cut).
TEST_F(ControlBarTest, EveryTimeTextFitsItsRectangle) {
    const char* const texts[] = {"00:00:00/00:00:00 ", "00:00:04/00:00:26 ",
                                 "88:88:88/88:88:88 ", "99:59:59/99:59:59 ",
                                 "44:44:44/44:44:44 "};
    for (int w : {640, 840}) {
        bar->MoveWindow(0, 200 - kPlayCtrlHeight, w, kPlayCtrlHeight);
        ProcessEvents();
        auto* time = static_cast<QLabel*>(bar->GetDlgItem(kIdPlayCtrlTime));
        ASSERT_NE(time, nullptr);
        EXPECT_EQ(time->width(), ControlBarLayout::For(w, kPlayCtrlHeight).timeText.width);
        EXPECT_GE(time->font().pixelSize(), 9) << "still readable";
        const QFontMetrics metrics(time->font());
        for (const char* text : texts) {
            bar->SetTimeText(QString::fromLatin1(text));
            EXPECT_LE(metrics.horizontalAdvance(bar->TimeText().trimmed()),
                      time->contentsRect().width())
                << text << " at " << w;
        }
    }
}

// The fitting itself, for rectangles from roomy to tight.
TEST(TimeTextFont, FitsTheWidestDigitsOrGivesTheNarrowestTried) {
    for (int width : {200, 110, 96, 80}) {
        const QFont font = TimeTextFont(width);
        const QFontMetrics metrics(font);
        int widest = 0;
        for (const char* t : {"00:00:00/00:00:00", "88:88:88/88:88:88", "44:44:44/44:44:44"})
            widest = std::max(widest, metrics.horizontalAdvance(QString::fromLatin1(t)));
        EXPECT_LE(widest, width) << width;
        if (width == 200) {
            EXPECT_EQ(font.pixelSize(), 12) << "a roomy rectangle keeps the bar's size";
        }
    }
}

TEST_F(ControlBarTest, SeekBarReleaseSeeksOnlyWhileActive) {
    CPlayProgressCtrl* seek = bar->Progress();
    // Not active (no duration): the drag ends, nothing is sent.
    testkit::MousePress(seek, QPoint(294, 6));
    testkit::MouseMove(seek, QPoint(300, 6), Qt::LeftButton);
    testkit::MouseRelease(seek, QPoint(294, 6));
    ProcessEvents();
    EXPECT_TRUE(player.Commands().empty());
    EXPECT_FALSE(seek->Model().Dragging());

    seek->SetActive(true);
    struct {
        int x;
        double fraction;
    } const cases[] = {{294, 0.5}, {0, 0.0}, {599, 1.0}};
    for (const auto& c : cases) {
        player.entries.clear();
        const int before = seek->Model().Played();
        testkit::MousePress(seek, QPoint(100, 6));
        EXPECT_EQ(seek->Model().Played(), before);  // a press alone moves no knob
        testkit::MouseRelease(seek, QPoint(c.x, 6));
        ProcessEvents();
        const auto sent = player.Of(UM_PLAYER_COMMAND);
        ASSERT_EQ(sent.size(), 1u) << c.x;
        EXPECT_EQ(sent[0].wParam, kPlayerCommandValueChange);
        EXPECT_EQ(sent[0].change.type, kValueChangeSeek);
        EXPECT_DOUBLE_EQ(sent[0].change.fraction, c.fraction) << c.x;
    }
}

TEST_F(ControlBarTest, TheTickIsIgnoredWhileDragging) {
    CPlayProgressCtrl* seek = bar->Progress();
    seek->SetActive(true);
    testkit::MousePress(seek, QPoint(50, 6));
    testkit::MouseMove(seek, QPoint(200, 6), Qt::LeftButton);
    EXPECT_EQ(seek->Model().Played(), 200);
    seek->SetPositions(10, 10);
    EXPECT_EQ(seek->Model().Played(), 200);
    testkit::MouseRelease(seek, QPoint(200, 6));
    seek->SetPositions(10, 10);
    EXPECT_EQ(seek->Model().Played(), 10);
}

TEST_F(ControlBarTest, MuteColumnOpensTheVolumePopupElsewhereCloses) {
    testkit::MouseMove(bar.get(), QPoint(640 - 115, 20));  // on the mute button's column
    ProcessEvents();
    auto popups = player.Of(UM_PLAYER_VOLUME_POPUP);
    ASSERT_FALSE(popups.empty());
    EXPECT_EQ(popups.back().wParam, 1u);
    ASSERT_FALSE(main.Of(UM_PLAYER_KEYS).empty());

    testkit::MouseMove(bar.get(), QPoint(300, 20));
    ProcessEvents();
    popups = player.Of(UM_PLAYER_VOLUME_POPUP);
    EXPECT_EQ(popups.back().wParam, 0u);

    // A move over the mute button itself counts too.
    testkit::MouseMove(bar->GetDlgItem(kIdPlayCtrlMute), QPoint(3, 3));
    ProcessEvents();
    EXPECT_EQ(player.Of(UM_PLAYER_VOLUME_POPUP).back().wParam, 1u);
}

TEST_F(ControlBarTest, KeysAreSwallowedAndTheWheelGoesToThePlayer) {
    bar->setFocus();
    for (int key : {Qt::Key_Return, Qt::Key_Escape, Qt::Key_Space})
        testkit::KeyPress(bar.get(), key);
    ProcessEvents();
    EXPECT_TRUE(parentKeys.empty());
    EXPECT_TRUE(player.entries.empty());
    EXPECT_TRUE(main.Messages().empty());
    testkit::KeyPress(bar.get(), Qt::Key_A);  // other keys pass on
    ProcessEvents();
    EXPECT_EQ(parentKeys, std::vector<int>{'A'});

    testkit::Wheel(bar.get(), QPoint(300, 20), -120);
    ProcessEvents();
    const auto wheel = player.Of(WM_MOUSEWHEEL);
    ASSERT_EQ(wheel.size(), 1u);
    EXPECT_EQ(WheelDelta(wheel[0].wParam), -120);
}

TEST_F(ControlBarTest, PlayAndMuteStatesPickTheirImages) {
    auto* play = bar->Button(kIdPlayCtrlPlay);
    bar->SetPlayState(true);
    EXPECT_TRUE(bar->PlayState());
    EXPECT_FALSE(play->IsHovered());
    EXPECT_FALSE(play->StateImage(false, true).isNull());
    EXPECT_NE(play->StateImage(false, true), play->StateImage(false, false));
    bar->SetMuteState(true);
    EXPECT_TRUE(bar->MuteState());
    bar->SetMuteState(false);
    EXPECT_FALSE(bar->MuteState());
}

TEST_F(ControlBarTest, TheBarIsDrawnDarkOverItsParent) {
    const QImage image = Grab(&parent);
    // An empty spot of the bar (between the time text and the marquee's right).
    const QColor bg = PixelAt(image, QPoint(500, 200 - 5));
    EXPECT_LT(bg.red(), 90);  // black at 200/255 over white
    EXPECT_GT(bg.red(), 20);
    const QColor above = PixelAt(image, QPoint(500, 50));
    EXPECT_EQ(above, QColor(Qt::white));
}

TEST(ControlBarTextLinks, ListsReachTheBarByMessage) {
    test::UseScratchXdgFolders();
    test::RawHttpServer server([](const test::RawRequest&) {
        test::RawReply r;
        r.contentType = "text/xml";
        r.body = "<root><g><i><txt>看点</txt><url>http://a/</url></i></g></root>";
        return r;
    });
    ASSERT_TRUE(server.IsListening());
    test::ScratchFolder folder;
    test::PlayerRecorder player;
    PlayCtrlHost host;
    host.player = player.Handle();
    host.marquee = false;
    host.textLinkUrl = server.Url("/afp/door/;ap=1;ct=xml;pu=2;/");
    host.textLinkFile = folder.File("HyperTextCategory");
    CDlgPlayCtrl bar(nullptr, host);
    ASSERT_TRUE(WaitUntil([&] { return !bar.TextLinkEntries().texts.empty(); }, 5000));
    EXPECT_EQ(bar.TextLinkEntries().texts[0], u"看点");
    EXPECT_EQ(bar.TextLinkEntries().urls[0], u"http://a/");
    EXPECT_EQ(server.Requests()[0].target, "/afp/door/;ap=1;ct=xml;pu=2;/");
}

}  // namespace
}  // namespace zavo
