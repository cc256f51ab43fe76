// CMorvaneMenu: item records, sizes and the look of its items.
#include <gtest/gtest.h>

#include <QPainter>
#include <QStyle>
#include <QTimer>

#include "CMorvaneMenu.h"
#include "WindowTestKit.h"

namespace tk = zavo::testkit;

namespace {

// Checks a popup menu that paints its items from records holding a text and a command id. The
// fixture fills a menu, sets five colours and then calls MakeOwnerDrawn, which takes the records;
// ItemOf finds a record by its action. Tests either paint one record into an image through Draw or
// lay out a whole menu and grab it. Tests that add sub-menus call MakeOwnerDrawn again so that the
// new items are covered. The last two tests use menus of their own, for the program-wide look and
// for the blocking Run call.
const QColor kTextNormal(130, 124, 158), kTextSelected(255, 255, 255);
const QColor kBackNormal(247, 246, 252), kBackSelected(108, 80, 217), kSeparator(0, 0, 255);

class MorvaneMenuTest : public ::testing::Test {
protected:
    // The tests rely on this order: action 0 is command 111, action 1 the separator and action 2
    // command 222.
    void SetUp() override {
        menu.AppendItem("刷新", 111);
        menu.AppendSeparator();
        menu.AppendItem("系统设置", 222);
        menu.SetColors(kTextNormal, kTextSelected, kBackNormal, kBackSelected, kSeparator);
        menu.MakeOwnerDrawn();
    }
    // Paints one record without showing the menu. The image starts black, which is none of the
    // fixture's five colours, so an area left unpainted cannot pass for a background. Separators
    // are drawn with a height of 1 instead of 22.
    QImage Draw(const MorvaneMenuItem& item, bool selected, int height = 22) {
        QImage image(100, height, QImage::Format_ARGB32);
        image.fill(Qt::black);
        QPainter p(&image);
        menu.DrawItem(p, image.rect(), item, selected);
        return image;
    }
    // Glyph edges are blended with the background, so pixels are counted by nearness to the colour
    // instead of equality.
    static int CountColour(const QImage& image, const QColor& colour, int tolerance = 40) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (tk::ColorDistance(image.pixelColor(x, y), colour) <= tolerance)
                    ++n;
        return n;
    }
    CMorvaneMenu menu;
};

TEST_F(MorvaneMenuTest, RecordsHoldTextsAndCommandIdsIntoSubMenus) {
    QMenu source;
    source.addAction("a")->setData(1);
    QMenu* sub = source.addMenu("sub");
    sub->addAction("b")->setData(2);
    source.addSeparator();
    menu.MakeOwnerDrawn(&source);
    const QList<QAction*> actions = source.actions();
    // This must be an assertion, since the next lines dereference the same record.
    ASSERT_NE(menu.ItemOf(actions[0]), nullptr);
    EXPECT_EQ(menu.ItemOf(actions[0])->text, "a");
    EXPECT_EQ(menu.ItemOf(actions[0])->commandId, 1);
    EXPECT_EQ(menu.ItemOf(sub->actions()[0])->commandId, 2);
    // The sub-menu's own entry takes index 1, which puts the separator at 2.
    EXPECT_EQ(menu.ItemOf(actions[2])->commandId, -1) << "separators carry -1";
}

TEST_F(MorvaneMenuTest, SubMenusAreDrawnInTheSameColours) {
    // Colours unlike anyone's defaults, set before and after the records are taken.
    const QColor text(10, 200, 30), textOn(250, 250, 0), back(40, 40, 90), backOn(200, 20, 20);
    menu.SetColors(text, textOn, back, backOn, kSeparator);
    QMenu* plain = menu.addMenu("更多");
    plain->addAction("甲组节目")->setData(3);
    plain->addAction("乙组节目")->setData(4);
    auto* own = new CMorvaneMenu(&menu);  // keeps its own default colours
    own->AppendItem("丙组节目", 5);
    own->AppendItem("丁组节目", 6);
    menu.addMenu(own)->setText("其他");
    menu.MakeOwnerDrawn();
    // Only the text colour changes, and only after the records were taken. Finding it in the
    // sub-menus below shows that SetColors reaches them without another MakeOwnerDrawn.
    const QColor lateText(0, 120, 255);
    menu.SetColors(lateText, textOn, back, backOn, kSeparator);
    // The cast gives both entries the type QMenu*, which the braced list needs to deduce its
    // element type.
    for (QMenu* sub : {plain, static_cast<QMenu*>(own)}) {
        SCOPED_TRACE(sub == plain ? "plain sub-menu" : "CMorvaneMenu sub-menu");
        // Polishing comes before sizing so that the item geometry is worked out with the menu's
        // final style.
        sub->ensurePolished();
        sub->adjustSize();
        const QList<QAction*> actions = sub->actions();
        ASSERT_EQ(actions.size(), 2);
        EXPECT_EQ(sub->actionGeometry(actions[0]), QRect(0, 0, 100, 22));
        EXPECT_EQ(sub->actionGeometry(actions[1]), QRect(0, 22, 100, 22));
        // One active item lets a single grab show both looks: the first row normal, the second
        // selected.
        sub->setActiveAction(actions[1]);
        const QImage shot = tk::Grab(sub);
        const QImage first = shot.copy(0, 0, 100, 22), second = shot.copy(0, 22, 100, 22);
        EXPECT_EQ(first.pixelColor(1, 1), back);
        EXPECT_GT(CountColour(first, lateText), 10);
        EXPECT_EQ(second.pixelColor(1, 1), backOn);
        EXPECT_GT(CountColour(second, textOn), 10);
    }
}

TEST_F(MorvaneMenuTest, AMenuGivenToMakeOwnerDrawnIsDrawnUntilTheNextCall) {
    QMenu source;
    source.addAction("a")->setData(1);
    menu.MakeOwnerDrawn(&source);
    source.ensurePolished();
    source.adjustSize();
    // Pixel (1, 1) lies in the corner of the first item, clear of its centred text, so it shows
    // the background alone.
    EXPECT_EQ(tk::Grab(&source).pixelColor(1, 1), kBackNormal);
    menu.MakeOwnerDrawn();  // back to its own items: the other menu draws itself again
    EXPECT_NE(tk::Grab(&source).pixelColor(1, 1), kBackNormal);
}

TEST_F(MorvaneMenuTest, ItemsAre100By22AndSeparatorsOnePixel) {
    menu.ensurePolished();
    menu.adjustSize();
    const QList<QAction*> actions = menu.actions();
    EXPECT_EQ(menu.actionGeometry(actions[0]).size(), QSize(100, 22));
    EXPECT_EQ(menu.actionGeometry(actions[1]).height(), 1);
    // The third item starts after one item and the separator, 22 + 1 = 23, and the menu ends at 23
    // + 22 = 45, the height in the size hint.
    EXPECT_EQ(menu.actionGeometry(actions[2]).top(), 23) << "no frame or margin between items";
    EXPECT_EQ(menu.sizeHint(), QSize(100, 45));
}

TEST_F(MorvaneMenuTest, ItemsUseTheirNormalOrSelectedColoursWithCentredText) {
    const MorvaneMenuItem* item = menu.ItemOf(menu.actions()[0]);
    ASSERT_NE(item, nullptr);
    const QImage normal = Draw(*item, false);
    EXPECT_EQ(normal.pixelColor(1, 1), kBackNormal);
    // The exact number of text pixels depends on the font, so a low threshold is used.
    EXPECT_GT(CountColour(normal, kTextNormal), 10);
    // The text sits in the middle: the outer fifths hold no text pixels.
    EXPECT_EQ(CountColour(normal.copy(0, 0, 20, 22), kTextNormal), 0);
    EXPECT_EQ(CountColour(normal.copy(80, 0, 20, 22), kTextNormal), 0);
    const QImage selected = Draw(*item, true);
    EXPECT_EQ(selected.pixelColor(1, 1), kBackSelected);
    EXPECT_GT(CountColour(selected, kTextSelected), 10);
}

TEST_F(MorvaneMenuTest, SeparatorsAreOneLineInTheSeparatorColour) {
    const MorvaneMenuItem* separator = menu.ItemOf(menu.actions()[1]);
    QImage line = Draw(*separator, false, 1);
    EXPECT_EQ(line.pixelColor(0, 0), kSeparator);
    EXPECT_EQ(line.pixelColor(99, 0), kSeparator);
    // With icons on, the line starts to the right of the icon column: x = 10 is still background
    // and x = 30 is already line.
    menu.SetIcons(true);
    line = Draw(*separator, false, 1);
    EXPECT_EQ(line.pixelColor(10, 0), kBackNormal) << "the icon column keeps the background";
    EXPECT_EQ(line.pixelColor(30, 0), kSeparator);
}

TEST_F(MorvaneMenuTest, WithIconsTheSelectorChoosesTheIconAndTextMovesRight) {
    QImage red(25, 22, QImage::Format_ARGB32), green(25, 22, QImage::Format_ARGB32);
    red.fill(Qt::red);
    green.fill(Qt::green);
    menu.SetIcons(true);
    // Icons are attached by command id. The first image is shown for selector 0 and the second for
    // selector 1; (12, 11) is about the middle of a 25 by 22 icon.
    menu.SetItemIcons(222, red, green);
    const MorvaneMenuItem* item = menu.ItemOf(menu.actions()[2]);
    EXPECT_EQ(Draw(*item, false).pixelColor(12, 11), QColor(Qt::red));
    // The record pointer fetched above is drawn again afterwards, so the selector has to change in
    // that same record.
    menu.SetItemIconSelector(1, 222);
    EXPECT_EQ(Draw(*item, false).pixelColor(12, 11), QColor(Qt::green));
    EXPECT_EQ(menu.ItemOf(menu.actions()[0])->iconSelector, 0) << "other ids keep theirs";
}

}  // namespace

namespace {

// A plain QMenu is used on purpose: the hook has to reach menus that are not CMorvaneMenu. The
// test does not take the hook out again.
TEST(MenuWindowHook, GivesEveryPopupMenuTheFramelessLook) {
    CMorvaneMenu::InstallMenuWindowHook();
    CMorvaneMenu::InstallMenuWindowHook();  // once per program; a second call changes nothing
    QMenu plain;
    plain.addAction("y");
    plain.ensurePolished();
    EXPECT_EQ(plain.style()->pixelMetric(QStyle::PM_MenuPanelWidth, nullptr, &plain), 0);
    EXPECT_EQ(plain.style()->pixelMetric(QStyle::PM_MenuVMargin, nullptr, &plain), 0);
}

}  // namespace

namespace {

TEST(MorvaneMenuRun, ReturnsTheChosenCommandOrZeroWhenDismissed) {
    CMorvaneMenu menu;
    menu.AppendItem("刷新", 111);
    menu.AppendSeparator();
    menu.AppendItem("系统设置", 222);
    // Run blocks until the menu closes, so the keys are scheduled before it is called and arrive
    // while it waits. The first Down lands on command 111 and the second skips the separator to
    // 222.
    QTimer::singleShot(50, &menu, [&] {
        tk::KeyPress(&menu, Qt::Key_Down);
        tk::KeyPress(&menu, Qt::Key_Down);  // over the separator to the second item
        tk::KeyPress(&menu, Qt::Key_Return);
    });
    EXPECT_EQ(menu.Run(QPoint(10, 10)), 222);
    // The same menu is run a second time, which also shows that the earlier choice of 222 does not
    // linger in the result.
    QTimer::singleShot(50, &menu, [&] { tk::KeyPress(&menu, Qt::Key_Escape); });
    EXPECT_EQ(menu.Run(QPoint(10, 10)), 0);
}

}  // namespace
