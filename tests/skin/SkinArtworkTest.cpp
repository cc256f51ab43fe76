// The skin artwork in the build tree: every file the programs load, at its size, at 2x,
// with hover and selected variants that look different.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QImage>

#include "ProgramEnvironment.h"
#include "WindowTestKit.h"

namespace {

// Every image the two programs load by name from skin/ and skin/update/.
// clang-format off
const char* const kLoaded[] = {"AD_Close.png", "HScrollBar_L.png", "HScrollBar_R.png", "HScrollBar_bg.png", "HScrollBar_main.png", "IsLocal.png", "Mini.png", "Mini_NotSelected.png", "Mini_关闭-选中.png", "Mini_关闭.png", "Mini_最大化-选中.png", "Mini_最大化.png", "Mini_最小化-选中.png", "Mini_最小化.png", "Normol.png", "Normol_notSelected.png", "NotSetTop.png", "NotSetTop_NotSelected.png", "Point.png", "Push推送_背景.png", "SetTop.png", "SetTop_Seleted.png", "Tree-展开-选中.png", "Tree-展开.png", "Tree-收缩-选中.png", "Tree-收缩.png", "VScrollBar_B.png", "VScrollBar_T.png", "VScrollBar_bg.png", "VScrollBar_main.png", "bot播放.png", "cancel.png", "check.png", "check2.png", "check3.png", "check4.png", "left-减.png", "left-加.png", "logo.png", "ok.png", "set.png", "update/关闭_hover.png", "update/分割线.png", "update/升级失败.png", "update/升级背景.png", "update/发现新版本.png", "update/取消.png", "update/在线问题反馈.png", "update/建议.png", "update/当前进度.png", "update/无需更新.png", "update/点击下载.png", "update/确定.png", "update/进度背景.png", "zhibo.png", "下一集.png", "下一集hover.png", "下拉按钮icon.png", "伸缩-右.png", "伸缩-左.png", "停止.png", "光底.png", "全屏.png", "关闭-选中.png", "关闭.png", "关闭进度条.png", "单循环icon.png", "单循环icon2.png", "即将播放.png", "反馈.png", "反馈我们.png", "在线片库.png", "在线片库2.png", "循环icon.png", "循环icon2.png", "微博.png", "快进.png", "快退.png", "恢复.png", "打开目录icon.png", "打开目录icon2.png", "搜索新.png", "播放列表.png", "播放列表2.png", "播放顺序icon.png", "播放顺序icon2.png", "播放顺序背景.png", "暂停-hover.png", "暂停.png", "暂停d.png", "最大化-选中.png", "最大化.png", "最小化-选中.png", "最小化.png", "未被选中圆形.png", "检查更新.png", "正在播放.png", "清空icon.png", "清空icon2.png", "滚动条-main.png", "皮肤_黑色.png", "箭头.png", "精简模式-选中.png", "精简模式.png", "缓冲.png", "网络出错背景.png", "背景底.png", "设置.png", "进度条-加载完.png", "进度条-总长.png", "进度条-播放完.png", "进度球.png", "迷你TV标题栏.png", "选中的圆形.png", "重播图标.png", "重播背景.png", "重新播放.png", "静音.png", "音量.png", "顺序icon.png", "顺序icon2.png", "首页看看.png"};
// clang-format on

QImage Load(const QString& name) {
    return QImage(zavo::SkinFile("skin/" + name));
}

TEST(SkinArtwork, EveryLoadedFileExistsAtOneAndTwoTimes) {
    for (const char* name : kLoaded) {
        const QString file = QString::fromUtf8(name);
        const QImage one = Load(file);
        ASSERT_FALSE(one.isNull()) << name;
        QString twoName = file;
        twoName.insert(twoName.lastIndexOf('.'), "@2x");
        const QImage two = Load(twoName);
        ASSERT_FALSE(two.isNull()) << name;
        EXPECT_EQ(two.size(), one.size() * 2) << name;
        EXPECT_TRUE(one.hasAlphaChannel()) << name;
        bool drawn = false;
        for (int y = 0; y < one.height() && !drawn; ++y)
            for (int x = 0; x < one.width() && !drawn; ++x)
                drawn = one.pixelColor(x, y).alpha() > 0;
        EXPECT_TRUE(drawn) << name << " is blank";
    }
}

TEST(SkinArtwork, SizesFitTheRectanglesTheWindowsGiveThem) {
    const struct {
        const char* name;
        int width, height;
    } sizes[] = {
        {"关闭.png", 24, 19},
        {"关闭-选中.png", 24, 19},
        {"最小化.png", 24, 19},
        {"SetTop.png", 24, 19},
        {"伸缩-右.png", 10, 58},
        {"伸缩-左.png", 10, 58},
        {"Tree-展开.png", 14, 14},
        {"Tree-收缩-选中.png", 14, 14},
        {"bot播放.png", 16, 16},
        {"暂停.png", 16, 16},
        {"停止.png", 16, 16},
        {"快进.png", 9, 9},
        {"快退.png", 9, 9},
        {"下一集.png", 45, 29},
        {"音量.png", 12, 13},
        {"设置.png", 15, 15},
        {"全屏.png", 15, 15},
        {"Push推送_背景.png", 313, 246},
        {"set.png", 313, 290},
        {"update/升级背景.png", 500, 200},
        {"暂停d.png", 64, 64},
        {"暂停-hover.png", 64, 64},
        {"ok.png", 76, 31},
        {"cancel.png", 76, 31},
        {"check.png", 18, 15},
        {"check3.png", 21, 21},
        {"update/确定.png", 76, 31},
        {"update/关闭_hover.png", 24, 21},
        {"update/点击下载.png", 54, 22},
        {"update/在线问题反馈.png", 79, 12},
        {"迷你TV标题栏.png", 300, 30},
        {"VScrollBar_main.png", 10, 100},
        {"VScrollBar_bg.png", 10, 234},
        {"HScrollBar_main.png", 100, 10},
        {"滚动条-main.png", 10, 100},
    };
    for (const auto& s : sizes) {
        EXPECT_EQ(Load(QString::fromUtf8(s.name)).size(), QSize(s.width, s.height)) << s.name;
    }
}

// Fraction of pixels whose colours differ clearly between two images of one size.
double Difference(const QImage& a, const QImage& b) {
    int differ = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (zavo::testkit::ColorDistance(a.pixelColor(x, y), b.pixelColor(x, y)) > 40)
                ++differ;
    return static_cast<double>(differ) / (a.width() * a.height());
}

TEST(SkinArtwork, HoverAndSelectedVariantsAreVisiblyDifferent) {
    const std::pair<const char*, const char*> pairs[] = {
        {"关闭.png", "关闭-选中.png"},
        {"最小化.png", "最小化-选中.png"},
        {"最大化.png", "最大化-选中.png"},
        {"SetTop.png", "SetTop_Seleted.png"},
        {"NotSetTop.png", "NotSetTop_NotSelected.png"},
        {"精简模式.png", "精简模式-选中.png"},
        {"Mini_NotSelected.png", "Mini.png"},
        {"Normol_notSelected.png", "Normol.png"},
        {"下一集.png", "下一集hover.png"},
        {"在线片库.png", "在线片库2.png"},
        {"播放列表.png", "播放列表2.png"},
        {"check.png", "check2.png"},
        {"check3.png", "check4.png"},
        {"Tree-展开.png", "Tree-展开-选中.png"},
        {"Tree-收缩.png", "Tree-收缩-选中.png"},
        {"暂停d.png", "暂停-hover.png"},
        {"顺序icon.png", "顺序icon2.png"},
        {"循环icon.png", "循环icon2.png"},
        {"单循环icon.png", "单循环icon2.png"},
        {"打开目录icon.png", "打开目录icon2.png"},
        {"清空icon.png", "清空icon2.png"},
        {"音量.png", "静音.png"},
        {"bot播放.png", "暂停.png"},
        {"Tree-展开.png", "Tree-收缩.png"},
        {"SetTop.png", "NotSetTop.png"},
        {"选中的圆形.png", "未被选中圆形.png"},
    };
    for (const auto& [a, b] : pairs) {
        const QImage first = Load(QString::fromUtf8(a)), second = Load(QString::fromUtf8(b));
        ASSERT_EQ(first.size(), second.size()) << a << " / " << b;
        EXPECT_GT(Difference(first, second), 0.05) << a << " / " << b;
    }
}

TEST(SkinArtwork, TheSettingsBackgroundCarriesTheOptionLabels) {
    const QImage set = Load("set.png");
    // The label of each option lies right of its mark; text pixels are bright on the dark body.
    const QRect labels[] = {{48, 71, 90, 15},
                            {48, 152, 40, 21},
                            {127, 152, 40, 21},
                            {48, 208, 40, 21},
                            {127, 208, 40, 21}};
    for (const QRect& r : labels) {
        int bright = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                bright += set.pixelColor(x, y).lightness() > 150;
        EXPECT_GT(bright, 20) << r.x() << "," << r.y();
    }
    // The marks' own places stay plain so the check buttons sit on an even ground.
    EXPECT_EQ(set.pixelColor(30, 160).lightness() < 60, true);
}

TEST(SkinArtwork, TheReplayPlateCentresItsIconAndLeavesTheWordToThePanel) {
    const QImage plate = Load("重播背景.png");
    const QImage icon = Load("重播图标.png");
    ASSERT_FALSE(plate.isNull());
    ASSERT_FALSE(icon.isNull());
    // The panel draws the icon 25 px right and 10 px below the plate's corner.
    EXPECT_EQ(plate.width(), icon.width() + 2 * 25);
    EXPECT_GE(plate.height(), icon.height() + 10);
    // No text of its own: the panel writes "重播" under it.
    int bright = 0;
    for (int y = 2; y < plate.height() - 2; ++y)
        for (int x = 2; x < plate.width() - 2; ++x)
            bright += plate.pixelColor(x, y).lightness() > 150;
    EXPECT_EQ(bright, 0);
}

}  // namespace
