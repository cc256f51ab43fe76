// The image tree: its rows without widgets, then the control under a recording owner.
#include <gtest/gtest.h>

#include <QPainter>

#include "CImgTreeCtrl.h"
#include "CSkinScrollBar.h"
#include "FilmTreeMirror.h"
#include "StrCoding.h"
#include "ImgTreeMessages.h"
#include "WindowTestKit.h"

using namespace zavo;
using namespace zavo::testkit;

namespace {

// ---- Rows ---------------------------------------------------------------------------------

TEST(GbkText, RecordTextsShowAsTheyWereWritten) {
    struct Case {
        const char* gbk;
        const char* shown;  // UTF-8
    };
    // The adjacent literals in the 山海 case keep "b" apart from \xA3, because a hex escape takes
    // every hex digit that follows it. In the "?x" case 0x30 is no valid trail byte, yet it is
    // consumed with its lead, so only "x" survives.
    const Case cases[] = {
        {"", ""},
        {"abc 12", "abc 12"},
        {"\xD6\xD0\xCE\xC4", "中文"},
        {"a\xC9\xBD\xBA\xA3" "b", "a山海b"},
        {"\x81\x30x", "?x"},     // no GBK pair: one "?" for both bytes
        {"ab\xD6", "ab?"},        // a lead byte cut off at the end
        {"\xFF\xFF\xD6\xD0", "?中"},
    };
    for (const Case& c : cases) EXPECT_EQ(GbkText(c.gbk), QString::fromUtf8(c.shown)) << c.shown;
}

// Sweeps 128 leads by 255 trails, 32640 pairs, valid or not, so both conversions must also agree
// on how bad pairs are replaced. Trail 0 is left out because it would end the C string after the
// lead.
TEST(GbkText, AgreesWithTheFoundationsConversionForEveryPair) {
    // Counting the mismatches gives one failure with a total instead of one message for each pair.
    int differing = 0;
    for (int lead = 0x80; lead <= 0xFF; ++lead) {
        for (int trail = 0x01; trail <= 0xFF; ++trail) {
            const char pair[3] = {static_cast<char>(lead), static_cast<char>(trail), 0};
            std::string utf8;
            // The length 2 leaves out the terminator, which is there for GbkText, as that is given
            // no length.
            StrCoding().GbkToUtf8(pair, 2, utf8);
            if (GbkText(pair) != QString::fromStdString(utf8))
                ++differing;
        }
    }
    EXPECT_EQ(differing, 0);
}

// The third argument names the sibling to follow. Left out, the row goes to the end; kTreeNone
// puts it first; an unknown handle falls back to the end. An unknown parent is different: nothing
// is inserted and kTreeNone comes back, so the count stays at five.
TEST(ImgTreeRows, InsertPlacesAfterTheNamedSibling) {
    ImgTreeRows rows;
    const TreeItem a = rows.InsertItem("a");
    const TreeItem c = rows.InsertItem("c");
    const TreeItem b = rows.InsertItem("b", kTreeNone, a);
    const TreeItem first = rows.InsertItem("first", kTreeNone, kTreeNone);
    const TreeItem unknownAfter = rows.InsertItem("last", kTreeNone, 999999999);
    EXPECT_EQ(rows.Children(kTreeNone), (std::vector<TreeItem>{first, a, b, c, unknownAfter}));
    EXPECT_EQ(rows.InsertItem("orphan", 999999999), kTreeNone);
    EXPECT_EQ(rows.Count(), 5u);
}

// A handle kept after its row is gone must not come to mean another row, in the same tree or in a
// second one. Both ways of removal are tried: DeleteItem in one tree, DeleteAllItems in the other.
TEST(ImgTreeRows, HandlesAreNeverGivenAgainInAnyTree) {
    ImgTreeRows one, two;
    const TreeItem a = one.InsertItem("a");
    const TreeItem b = two.InsertItem("b");
    EXPECT_NE(a, b);
    one.DeleteItem(a);
    two.DeleteAllItems();
    const TreeItem c = one.InsertItem("c");
    const TreeItem d = two.InsertItem("d");
    for (TreeItem old : {a, b}) {
        EXPECT_NE(c, old);
        EXPECT_NE(d, old);
    }
    // Queries with a stale handle are allowed and answer as for no row: false, and a null or empty
    // text.
    EXPECT_FALSE(one.Exists(a));
    EXPECT_EQ(one.Text(a), QString());
}

TEST(ImgTreeRows, VisibleRowsFollowExpansionAndRemoval) {
    ImgTreeRows rows;
    const TreeItem cat = rows.InsertItem("cat");
    const TreeItem sub = rows.InsertItem("sub", cat);
    const TreeItem leaf = rows.InsertItem("leaf", sub);
    const TreeItem other = rows.InsertItem("other");
    // Children stay hidden until their parent is expanded, so only the two top rows count at
    // first.
    EXPECT_EQ(rows.VisibleRows(), (std::vector<TreeItem>{cat, other}));
    EXPECT_TRUE(rows.SetExpanded(cat, true));
    EXPECT_FALSE(rows.SetExpanded(cat, true));  // nothing changed
    EXPECT_EQ(rows.VisibleRows(), (std::vector<TreeItem>{cat, sub, other}));
    rows.SetExpanded(sub, true);
    EXPECT_EQ(rows.VisibleRows(), (std::vector<TreeItem>{cat, sub, leaf, other}));
    EXPECT_EQ(rows.Level(leaf), 2);
    // Text starts one indent further right than the row's level, which leaves room for the expand
    // mark: level 2 gives 3 indents, and a top row gives 1.
    EXPECT_EQ(rows.TextLeft(leaf), 3 * rows.Indent());
    // A leaf cannot expand, unless it is marked as having children still to load.
    EXPECT_FALSE(rows.SetExpanded(other, true));
    // The mark makes a childless row answer true to HasChildren, so it can be expanded before its
    // children have been inserted.
    rows.SetChildrenMark(other, true);
    EXPECT_TRUE(rows.HasChildren(other));
    EXPECT_TRUE(rows.SetExpanded(other, true));

    // Selecting a row inside the branch about to go shows that DeleteItem takes the whole subtree
    // and drops a selection that was in it. "other" is still expanded here but has no children, so
    // it adds no rows.
    rows.Select(leaf);
    rows.DeleteItem(sub);
    EXPECT_FALSE(rows.Exists(leaf));
    EXPECT_EQ(rows.Selected(), kTreeNone);
    EXPECT_EQ(rows.VisibleRows(), (std::vector<TreeItem>{cat, other}));
    EXPECT_EQ(rows.RowOf(leaf), -1);
}

// With 25 rows and 10 a page the first visible row can be at most 25 - 10 = 15, so ScrollTo(100)
// stops at 15 and ScrollTo(-3) at 0.
TEST(ImgTreeRows, ScrollingKeepsTheLastPageFullAndHitTestsRows) {
    ImgTreeRows rows;
    rows.SetRowHeight(23);
    rows.SetViewHeight(230);  // ten rows
    std::vector<TreeItem> items;
    for (int i = 0; i < 25; ++i) items.push_back(rows.InsertItem(QString::number(i)));
    EXPECT_EQ(rows.PageRows(), 10);
    const TreeScrollInfo info = rows.VerticalInfo();
    // The maximum is the index of the last row, not the row count nor the furthest scroll
    // position.
    EXPECT_EQ(info.maximum, 24);
    EXPECT_TRUE(info.Scrolls());
    rows.ScrollTo(100);
    EXPECT_EQ(rows.FirstVisibleRow(), 15);
    rows.ScrollTo(-3);
    EXPECT_EQ(rows.FirstVisibleRow(), 0);
    rows.ScrollTo(4);
    EXPECT_EQ(rows.HitTest(0), items[4]);
    // Row edges with row 4 on top: y = 22 is the last pixel of that row and y = 23 the first of
    // row 5.
    EXPECT_EQ(rows.HitTest(22), items[4]);
    EXPECT_EQ(rows.HitTest(23), items[5]);
    EXPECT_EQ(rows.HitTest(-1), kTreeNone);
    EXPECT_EQ(rows.RowRect(items[5], 100), QRect(0, 23, 100, 23));
    // Rows outside the view still get a rectangle, by plain arithmetic: (0 - 4) * 23 = -92.
    EXPECT_EQ(rows.RowRect(items[0], 100), QRect(0, -92, 100, 23));  // above the view
    // EnsureVisible moves no further than it must. Row 20 is below the view and becomes the bottom
    // row, 20 - 10 + 1 = 11 on top; row 2 is then above the view and becomes the top row.
    rows.EnsureVisible(items[20]);
    EXPECT_EQ(rows.FirstVisibleRow(), 11);
    rows.EnsureVisible(items[2]);
    EXPECT_EQ(rows.FirstVisibleRow(), 2);
    // Removing rows pulls the position back so no empty page shows.
    rows.ScrollTo(15);
    // Thirteen rows go and twelve stay, so the furthest position shrinks from 15 to 12 - 10 = 2.
    for (int i = 24; i >= 12; --i) rows.DeleteItem(items[static_cast<std::size_t>(i)]);
    EXPECT_EQ(rows.FirstVisibleRow(), 2);
    // Rows 2 to 11 fill exactly 230 px, so y = 230 is already past the last one.
    EXPECT_EQ(rows.HitTest(230), kTreeNone);
}

// The row height is left at its default, at which ten rows fit in 230 px and an eleventh does not.
// Exactly one full page must still count as fitting.
TEST(ImgTreeRows, ContentThatFitsNeedsNoBar) {
    ImgTreeRows rows;
    rows.SetViewHeight(230);
    EXPECT_FALSE(rows.VerticalInfo().Scrolls());
    for (int i = 0; i < 10; ++i) rows.InsertItem("r");
    EXPECT_FALSE(rows.VerticalInfo().Scrolls());
    rows.InsertItem("r");
    EXPECT_TRUE(rows.VerticalInfo().Scrolls());
}

// ---- The control under a recording owner ---------------------------------------------------

const std::initializer_list<unsigned> kTreeNotices = {
    UM_TREE_CLICK,     UM_TREE_DBLCLICK, UM_TREE_HOVER, UM_TREE_HOVER_NONE,
    UM_TREE_EXPANDING, UM_TREE_RCLICK,   WM_MOUSEMOVE};

// A tree with one collapsed category holding one child, followed by top-level leaves. With the
// default three leaves, four rows show while the category is closed and five once it is open.
struct TreeFixture {
    // The answer is what the owner returns for the notices it records, so a test can play an owner
    // that handles them (1) or one that does not (0). UM_TREE_DRAW_ITEM is not among kTreeNotices,
    // so painting leaves no entries behind.
    explicit TreeFixture(LResult answer = 0, int rows = 3) : owner(kTreeNotices, nullptr, answer) {
        owner.resize(240, 260);
        tree = new CImgTreeCtrl(&owner, 121);
        tree->MoveWindow(0, 0, 200, 230);  // ten rows of 23 px
        category = tree->InsertItem("category");
        child = tree->InsertItem("child", category);
        for (int i = 0; i < rows; ++i)
            leaves.push_back(tree->InsertItem(QString("leaf %1").arg(i)));
        tree->UpdateScrollBar(Qt::Vertical);
        owner.show();
    }
    // A point on the item's text, and one on its expand-mark square.
    QPoint OnText(TreeItem item) const { return tree->GetItemRect(item, true).center(); }
    // The mark lies in the indent just left of the text, so 8 px back from the text's edge lands
    // on it. For a leaf the same point lies on the row but on no working mark.
    QPoint OnMark(TreeItem item) const {
        const QRect text = tree->GetItemRect(item, true);
        return QPoint(text.left() - 8, text.center().y());
    }
    MessageRecorder owner;
    CImgTreeCtrl* tree = nullptr;
    TreeItem category = 0, child = 0;
    std::vector<TreeItem> leaves;
};

struct PressCase {
    const char* name;
    LResult answer;  // the owner's answer to every notice
    bool onMark;     // press on the category's expand square instead of its text
    bool doubleClick;
    // The notices expected, in the order sent and with mouse moves left out.
    std::vector<unsigned> notices;
    bool expanded;  // the category afterwards
    bool selected;  // the category selected afterwards
};

class ImgTreePress : public testing::TestWithParam<PressCase> {};

TEST_P(ImgTreePress, OffersTheOwnerFirstThenSelectsAndExpands) {
    const PressCase& c = GetParam();
    TreeFixture f(c.answer);
    const QPoint at = c.onMark ? f.OnMark(f.category) : f.OnText(f.category);
    if (c.doubleClick) {
        // What the window system delivers: press, release, double click, release. Only
        // the double click is of interest here.
        f.tree->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MakeLParam(at.x(), at.y()));
    } else {
        f.tree->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(at.x(), at.y()));
    }
    // Mouse moves are recorded by the same owner but do not belong to the press, so they are
    // filtered out before the order is compared.
    std::vector<unsigned> seen;
    for (const auto& e : f.owner.entries)
        if (e.message != WM_MOUSEMOVE)
            seen.push_back(e.message);
    EXPECT_EQ(seen, c.notices);
    for (const auto& e : f.owner.entries) {
        if (e.message == WM_MOUSEMOVE)
            continue;
        // These notices all carry the item in wParam and the tree's own handle in lParam, which is
        // how an owner of several trees can tell them apart.
        EXPECT_EQ(e.wParam, f.category);
        EXPECT_EQ(e.lParam, static_cast<LParam>(f.tree->Handle()));
    }
    EXPECT_EQ(f.tree->Rows().IsExpanded(f.category), c.expanded);
    EXPECT_EQ(f.tree->GetSelectedItem() == f.category, c.selected);
}

// An answer of 1 to a click or double click stops the tree's own handling: no selection, and no
// expanding notice. The answer to UM_TREE_EXPANDING has no such effect, so "MarkIsNotOffered"
// still opens and selects. The names become part of the test names, so they must be unique and
// hold no spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, ImgTreePress,
    testing::Values(
        PressCase{"TextUnhandled", 0, false, false, {UM_TREE_CLICK}, false, true},
        PressCase{"TextHandled", 1, false, false, {UM_TREE_CLICK}, false, false},
        PressCase{"MarkExpands", 0, true, false, {UM_TREE_EXPANDING}, true, true},
        PressCase{"MarkIsNotOffered", 1, true, false, {UM_TREE_EXPANDING}, true, true},
        PressCase{
            "DoubleUnhandled", 0, false, true, {UM_TREE_DBLCLICK, UM_TREE_EXPANDING}, true, true},
        PressCase{"DoubleHandled", 1, false, true, {UM_TREE_DBLCLICK}, false, false}),
    [](const testing::TestParamInfo<PressCase>& info) { return std::string(info.param.name); });

TEST(ImgTree, ExpandingNoticeComesBeforeTheRowsAndCollapseSendsNone) {
    TreeFixture f;
    // -1 stands for "no notice came", as a row count cannot be negative. It is set again before
    // the second double click to show that collapsing is silent.
    int rowsAtNotice = -1;
    // The handler runs while the tree is still inside its double click handling, so it sees the
    // rows as they are before the expansion. An owner can use that moment to fill in the children.
    f.owner.On(UM_TREE_EXPANDING, [&] {
        rowsAtNotice = static_cast<int>(f.tree->Rows().VisibleRows().size());
        return 0;
    });
    const QPoint at = f.OnText(f.category);
    f.tree->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MakeLParam(at.x(), at.y()));
    EXPECT_EQ(rowsAtNotice, 4);  // category and three leaves: the child not yet shown
    EXPECT_EQ(f.tree->Rows().VisibleRows().size(), 5u);
    rowsAtNotice = -1;
    f.tree->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MakeLParam(at.x(), at.y()));
    EXPECT_EQ(rowsAtNotice, -1);
    EXPECT_FALSE(f.tree->Rows().IsExpanded(f.category));
}

TEST(ImgTree, PressesOutsideAnyRowAndOnLeavesChangeNoExpansion) {
    TreeFixture f;
    // Four rows of 23 px end at y = 92, so y = 200 is inside the tree but on no row.
    f.tree->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(50, 200));  // below the rows
    EXPECT_TRUE(f.owner.entries.empty());
    EXPECT_EQ(f.tree->GetSelectedItem(), kTreeNone);
    // A leaf has nothing to expand, so a double click at the mark's place is offered like one on
    // the text and followed by selection, without UM_TREE_EXPANDING.
    const QPoint mark = f.OnMark(f.leaves[0]);
    f.tree->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MakeLParam(mark.x(), mark.y()));
    EXPECT_EQ(f.owner.Messages(), (std::vector<unsigned>{UM_TREE_DBLCLICK}));
    EXPECT_EQ(f.tree->GetSelectedItem(), f.leaves[0]);
    EXPECT_FALSE(f.tree->Rows().IsExpanded(f.leaves[0]));
}

// The other press tests send window messages straight to the tree; this one goes through simulated
// mouse input, to cover the step from input events to those messages.
TEST(ImgTree, RealMouseInputReachesTheOwner) {
    TreeFixture f;
    Click(f.tree, f.OnText(f.leaves[1]));
    EXPECT_EQ(f.owner.Of(UM_TREE_CLICK).size(), 1u);
    MouseDoubleClick(f.tree, f.OnText(f.category));
    ASSERT_EQ(f.owner.Of(UM_TREE_DBLCLICK).size(), 1u);
    EXPECT_TRUE(f.tree->Rows().IsExpanded(f.category));
}

TEST(ImgTree, HoverNoticesAndTheMouseMoveNotice) {
    TreeFixture f;
    const QPoint over = f.OnText(f.leaves[0]);
    MouseMove(f.tree, over);
    // The hover and move notices are waited for because they need not have arrived when MouseMove
    // returns. UM_TREE_HOVER_NONE below is checked without a wait, so it must have come by then.
    ASSERT_TRUE(WaitUntil([&] { return !f.owner.Of(UM_TREE_HOVER).empty(); }));
    EXPECT_EQ(f.owner.Of(UM_TREE_HOVER)[0].wParam, f.leaves[0]);
    ASSERT_TRUE(WaitUntil([&] { return !f.owner.Of(WM_MOUSEMOVE).empty(); }));
    const auto move = f.owner.Of(WM_MOUSEMOVE)[0];
    EXPECT_EQ(XFromLParam(move.lParam), over.x());  // the tree sits at the owner's origin
    EXPECT_EQ(YFromLParam(move.lParam), over.y());
    EXPECT_TRUE(f.owner.Of(UM_TREE_HOVER_NONE).empty());
    MouseMove(f.tree, QPoint(50, 220));  // no row there
    EXPECT_EQ(f.owner.Of(UM_TREE_HOVER_NONE).size(), 1u);
}

TEST(ImgTree, RightClickIsPostedWithTheItemAndOwnerPosition) {
    TreeFixture f;
    // Moving the tree off the owner's origin makes the two coordinate systems differ; at (0, 0) a
    // position left in tree coordinates would pass unnoticed. Unlike the click notices, this one
    // carries the position in lParam, not the tree's handle.
    f.tree->MoveWindow(10, 20, 200, 230);
    const QPoint at = f.OnText(f.leaves[2]);
    MousePress(f.tree, at, Qt::RightButton);
    MouseRelease(f.tree, at, Qt::RightButton);
    ASSERT_TRUE(WaitUntil([&] { return !f.owner.Of(UM_TREE_RCLICK).empty(); }));
    const auto e = f.owner.Of(UM_TREE_RCLICK)[0];
    EXPECT_EQ(e.wParam, f.leaves[2]);
    EXPECT_EQ(XFromLParam(e.lParam), at.x() + 10);
    EXPECT_EQ(YFromLParam(e.lParam), at.y() + 20);
}

TEST(ImgTree, ArrowKeysAreSwallowed) {
    TreeFixture f;
    // The first leaf has rows both above and below it, so Up or Down would change the selection if
    // it were acted on.
    f.tree->SelectItem(f.leaves[0]);
    f.tree->setFocus();
    for (int key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_Right, Qt::Key_Left}) KeyPress(f.tree, key);
    EXPECT_EQ(f.tree->GetSelectedItem(), f.leaves[0]);
    EXPECT_FALSE(f.tree->Rows().IsExpanded(f.category));
    for (int key : {VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN}) EXPECT_TRUE(f.tree->SwallowsKey(key));
}

TEST(ImgTree, BarShowsExactlyWhenRowsDoNotFit) {
    // Ten rows fit; the collapsed category makes one of them.
    struct Case {
        int leaves;
        bool shown;
    };
    // Nine leaves and the category make ten rows, exactly 230 px, so no bar; the tenth leaf makes
    // eleven rows and brings it up.
    for (const Case c : {Case{0, false}, Case{9, false}, Case{10, true}, Case{99, true}}) {
        TreeFixture f(0, c.leaves);
        EXPECT_EQ(f.tree->VerticalBar()->isVisible(), c.shown) << c.leaves;
        EXPECT_FALSE(f.tree->HorizontalBar()->isVisible());
    }
    // 101 rows (a maximum of 100): shown, with the tree's information, along the right edge.
    TreeFixture f(0, 99);
    // Opening the category adds its child: 1 + 1 + 99 = 101 rows, with the last at index 100.
    f.tree->Expand(f.category, CImgTreeCtrl::ExpandAction::Expand);
    EXPECT_EQ(f.tree->Rows().VisibleRows().size(), 101u);
    ASSERT_TRUE(f.tree->VerticalBar()->isVisible());
    const SkinScrollInfo info = f.tree->VerticalBar()->GetScrollInfo();
    EXPECT_EQ(info.maximum, 100);
    EXPECT_EQ(info.page, 10);
    // The bar is 10 px wide inside the 200 px tree, hence x = 190, and covers the full height.
    EXPECT_EQ(f.tree->VerticalBar()->geometry(), QRect(190, 0, 10, 230));
    EXPECT_EQ(f.tree->VerticalBar()->ControlId(), CImgTreeCtrl::kVerticalBarId);
    EXPECT_EQ(f.tree->HorizontalBar()->ControlId(), CImgTreeCtrl::kHorizontalBarId);
    // Collapsing back under a page hides it again.
    f.tree->DeleteAllItems();
    f.tree->UpdateScrollBar(Qt::Vertical);
    EXPECT_FALSE(f.tree->VerticalBar()->isVisible());
}

TEST(ImgTree, WheelNotchIsOneRowAndBarRequestsFollowTheirTable) {
    // The category and 61 leaves make 62 rows. A notch is 120 units and a negative turn scrolls
    // down. Partial turns add up: the first 60 moves nothing, the second completes the notch and
    // goes back one row.
    TreeFixture f(0, 61);
    Wheel(f.tree, QPoint(50, 50), -120);
    EXPECT_EQ(f.tree->Rows().FirstVisibleRow(), 1);
    Wheel(f.tree, QPoint(50, 50), -240);
    EXPECT_EQ(f.tree->Rows().FirstVisibleRow(), 3);
    Wheel(f.tree, QPoint(50, 50), 120);
    EXPECT_EQ(f.tree->Rows().FirstVisibleRow(), 2);
    Wheel(f.tree, QPoint(50, 50), 60);  // half a notch: nothing yet
    EXPECT_EQ(f.tree->Rows().FirstVisibleRow(), 2);
    Wheel(f.tree, QPoint(50, 50), 60);
    EXPECT_EQ(f.tree->Rows().FirstVisibleRow(), 1);

    // The steps run on one tree and each starts where the one before ended, beginning at row 1
    // after the wheel, so their order matters. A line is three rows and a page ten: 1 + 3 = 4, 4 -
    // 3 = 1, then 1 - 3 is held at 0. Likewise 50 + 10 and a thumb position of 500 are both held
    // at 52.
    struct Step {
        unsigned code;
        int track;
        int first;  // the first visible row afterwards
    };
    // 62 rows, 10 a page: positions 0 to 52.
    for (const Step s :
         {Step{SB_LINEDOWN, 0, 4}, Step{SB_LINEUP, 0, 1}, Step{SB_LINEUP, 0, 0},
          Step{SB_PAGEDOWN, 0, 10}, Step{SB_THUMBTRACK, 40, 40}, Step{SB_PAGEDOWN, 0, 50},
          Step{SB_PAGEDOWN, 0, 52}, Step{SB_THUMBPOSITION, 500, 52}, Step{SB_PAGEUP, 0, 42}}) {
        // The request code goes in the low word and the thumb position in the high word; the
        // position matters only for the two thumb codes.
        f.tree->SendMessage(WM_VSCROLL, MakeWParam(static_cast<int>(s.code), s.track),
                            f.tree->VerticalBar()->Handle());
        EXPECT_EQ(f.tree->Rows().FirstVisibleRow(), s.first) << s.code;
        // The bar's own position must follow the rows, or its thumb would show a place the tree is
        // not at.
        EXPECT_EQ(f.tree->VerticalBar()->GetScrollInfo().position, s.first);
    }
}

TEST(ImgTree, TheBarsDownArrowScrollsThreeRows) {
    TreeFixture f(0, 60);
    CSkinScrollBar* bar = f.tree->VerticalBar();
    ASSERT_TRUE(bar->isVisible());
    // Two pixels above the bar's lower end, in the middle of its 10 px width, is on the down
    // arrow. One press and release must give a single line step, the same three rows as
    // SB_LINEDOWN.
    const QPoint arrow(5, bar->height() - 2);
    MousePress(bar, arrow);
    MouseRelease(bar, arrow);
    EXPECT_EQ(f.tree->Rows().FirstVisibleRow(), 3);
}

// An owner that paints every row it is asked to, recording the order.
class PaintingOwner : public Window {
public:
    PaintingOwner() {
        On(UM_TREE_DRAW_ITEM, [this](WParam item, LParam dc) {
            // lParam carries the tree's own painter, so the owner draws straight into the tree's
            // paint while the message is being handled.
            auto* painter = PointerFrom<QPainter>(dc);
            painted.push_back(item);
            // Fill far beyond the row: the clip keeps it to the row.
            painter->fillRect(QRect(0, -1000, 2000, 3000),
                              item == red ? QColor(255, 0, 0) : QColor(0, 0, 255));
        });
    }
    std::vector<WParam> painted;
    // The handle of the row to fill red; the other rows are filled blue.
    TreeItem red = 0;
};

TEST(ImgTree, OwnerPaintsEachVisibleRowClippedToIt) {
    PaintingOwner owner;
    owner.resize(240, 260);
    auto* tree = new CImgTreeCtrl(&owner, 0);
    tree->MoveWindow(0, 0, 200, 100);  // four whole rows and part of a fifth
    std::vector<TreeItem> items;
    for (int i = 0; i < 8; ++i) items.push_back(tree->InsertItem(QString::number(i)));
    tree->UpdateScrollBar(Qt::Vertical);
    owner.red = items[2];
    owner.show();
    tree->SendMessage(WM_VSCROLL, MakeWParam(SB_LINEDOWN, 0), 0);  // three rows down
    const int first = tree->Rows().FirstVisibleRow();
    EXPECT_EQ(first, 3);
    owner.red = items[4];
    // Showing and scrolling may already have painted rows, so the list is emptied to hold just
    // what Grab causes.
    owner.painted.clear();
    const QImage image = Grab(tree);
    ASSERT_FALSE(owner.painted.empty());
    // Scrolled by three, the 100 px view holds rows 3 to 6 whole and 8 px of row 7. The partly
    // visible row must be offered too, and the order is top to bottom.
    std::vector<WParam> expected(items.begin() + 3, items.begin() + 8);
    EXPECT_EQ(owner.painted, expected);
    // Row 4 is second from the top, so its middle is at 23 + 11. Without the clip, the blue of the
    // rows painted after it would cover the red here, and the red would have covered row 3 above.
    EXPECT_LT(ColorDistance(PixelAt(image, QPoint(100, 23 + 11)), QColor(255, 0, 0)), 10);
    EXPECT_LT(ColorDistance(PixelAt(image, QPoint(100, 11)), QColor(0, 0, 255)), 10);
    EXPECT_LT(ColorDistance(PixelAt(image, QPoint(100, 23 * 2 + 11)), QColor(0, 0, 255)), 10);
}

TEST(ImgTree, TreeBackgroundShowsBelowTheRowsAndUnpaintedRowsKeepTheirText) {
    // This owner records the request to draw but paints nothing, so the text the tree draws itself
    // has to remain visible.
    MessageRecorder owner({UM_TREE_DRAW_ITEM});
    owner.resize(240, 260);
    auto* tree = new CImgTreeCtrl(&owner, 0);
    tree->MoveWindow(0, 0, 200, 230);
    tree->SetTreeFont(QFont());
    tree->SetTextColor(QColor(255, 255, 255));
    const TreeItem only = tree->InsertItem("WWWWWWWW");
    owner.show();
    const QImage image = Grab(tree);
    // The single row ends far above y = 150, so this pixel is plain tree background.
    EXPECT_EQ(PixelAt(image, QPoint(100, 150)), QColor(25, 25, 25));
    ASSERT_FALSE(owner.Of(UM_TREE_DRAW_ITEM).empty());
    EXPECT_EQ(owner.Of(UM_TREE_DRAW_ITEM)[0].wParam, only);
    // Against a background of lightness 25, only the white glyphs pass 128. The test asks for more
    // than ten such pixels, not an exact number, because glyph shapes depend on the font and its
    // smoothing.
    int bright = 0;
    const QRect text = tree->GetItemRect(only, true);
    EXPECT_EQ(text.left(), tree->Rows().Indent());
    for (int x = text.left(); x < text.right(); ++x)
        for (int y = text.top(); y < text.bottom(); ++y)
            if (PixelAt(image, QPoint(x, y)).lightness() > 128)
                ++bright;
    EXPECT_GT(bright, 10);
}

}  // namespace
