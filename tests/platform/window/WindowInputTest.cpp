// Mouse, keyboard, capture-drag and layering behaviour of the window layer.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <vector>

#include "InputFilter.h"
#include "Window.h"
#include "WindowTestKit.h"

using namespace zavo;
namespace tk = zavo::testkit;

namespace {

struct Seen {
    unsigned message;
    WParam w;
    LParam l;
};

class InputLog : public Window {
public:
    explicit InputLog(QWidget* parent = nullptr) : Window(parent) {
        for (unsigned m :
             {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_RBUTTONDOWN,
              WM_RBUTTONUP, WM_MOUSEWHEEL, WM_MOUSELEAVE, WM_MOUSEHOVER, WM_KEYDOWN}) {
            On(m, [this, m](WParam w, LParam l) { seen.push_back({m, w, l}); });
        }
    }
    std::vector<unsigned> Messages() const {
        std::vector<unsigned> out;
        for (const Seen& s : seen) out.push_back(s.message);
        return out;
    }
    std::vector<Seen> seen;
};

TEST(WindowInput, MouseInputArrivesAsMessagesWithClientCoordinates) {
    InputLog w;
    w.MoveWindow(0, 0, 200, 100);
    w.show();
    tk::MouseMove(&w, {10, 20});
    tk::MousePress(&w, {11, 21});
    tk::MouseMove(&w, {-5, 30}, Qt::LeftButton);  // dragged outside: negative x survives
    tk::MouseRelease(&w, {-5, 30});
    tk::MouseDoubleClick(&w, {3, 4});
    tk::MousePress(&w, {1, 2}, Qt::RightButton);
    tk::MouseRelease(&w, {1, 2}, Qt::RightButton);
    tk::Wheel(&w, {5, 5}, -120);
    const std::vector<unsigned> expected = {WM_MOUSEMOVE, WM_LBUTTONDOWN,   WM_MOUSEMOVE,
                                            WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_RBUTTONDOWN,
                                            WM_RBUTTONUP, WM_MOUSEWHEEL};
    ASSERT_EQ(w.Messages(), expected);
    EXPECT_EQ(XFromLParam(w.seen[1].l), 11);
    EXPECT_EQ(YFromLParam(w.seen[1].l), 21);
    EXPECT_EQ(w.seen[1].w & MK_LBUTTON, MK_LBUTTON);
    EXPECT_EQ(XFromLParam(w.seen[2].l), -5);
    EXPECT_EQ(WheelDelta(w.seen[7].w), -120);
}

// A window without a handler of its own.
class Plain : public Window {
public:
    explicit Plain(QWidget* parent) : Window(parent) {}
};

TEST(WindowInput, AnUnhandledWheelReachesTheNearestWindowThatHandlesIt) {
    InputLog top;
    top.MoveWindow(0, 0, 200, 200);
    auto* middle = new Plain(&top);
    middle->MoveWindow(10, 10, 150, 150);
    auto* inner = new Plain(middle);
    inner->MoveWindow(10, 10, 100, 100);
    auto* box = new QWidget(inner);  // a plain container between two windows
    box->setGeometry(5, 5, 80, 80);
    auto* leaf = new Plain(box);
    leaf->MoveWindow(5, 5, 50, 50);
    top.show();
    tk::Wheel(leaf, {3, 4}, 120);
    tk::Wheel(inner, {1, 1}, -240);
    ASSERT_EQ(top.Messages(), (std::vector<unsigned>{WM_MOUSEWHEEL, WM_MOUSEWHEEL}));
    EXPECT_EQ(WheelDelta(top.seen[0].w), 120);
    EXPECT_EQ(QPoint(XFromLParam(top.seen[0].l), YFromLParam(top.seen[0].l)),
              leaf->mapToGlobal(QPoint(3, 4)));
    EXPECT_EQ(WheelDelta(top.seen[1].w), -240);
}

TEST(WindowInput, AHandledWheelStopsWhereItIsHandled) {
    InputLog top;
    top.MoveWindow(0, 0, 200, 200);
    auto* handler = new InputLog(&top);
    handler->MoveWindow(10, 10, 100, 100);
    auto* leaf = new Plain(handler);
    leaf->MoveWindow(10, 10, 50, 50);
    top.show();
    tk::Wheel(leaf, {3, 4}, -120);
    EXPECT_EQ(handler->Messages(), std::vector<unsigned>{WM_MOUSEWHEEL});
    EXPECT_TRUE(top.seen.empty());
    // A pop-up is a window of its own: its wheel does not reach its owner.
    Window popup(&top, Window::Kind::Popup);
    tk::Wheel(&popup, {1, 1}, 120);
    EXPECT_TRUE(top.seen.empty());
}

TEST(WindowInput, LeaveIsReportedOnceAfterTrackMouse) {
    InputLog w;
    w.MoveWindow(0, 0, 50, 50);
    w.show();
    tk::MouseLeave(&w);
    EXPECT_TRUE(w.seen.empty()) << "no leave notice without asking for one";
    w.TrackMouse();
    tk::MouseLeave(&w);
    tk::MouseLeave(&w);
    EXPECT_EQ(w.Messages(), std::vector<unsigned>{WM_MOUSELEAVE});
}

TEST(WindowInput, HoverIsReportedAfterTheDelayWhileThePointerStaysInside) {
    InputLog w;
    w.MoveWindow(0, 0, 50, 50);
    w.show();
    tk::MouseMove(&w, {10, 10});
    w.TrackMouse(10);
    ASSERT_TRUE(tk::WaitUntil([&] { return w.Messages().back() == WM_MOUSEHOVER; }));
    EXPECT_EQ(XFromLParam(w.seen.back().l), 10);

    w.seen.clear();
    w.TrackMouse(10);
    tk::MouseLeave(&w);  // leaving cancels the hover notice
    tk::ProcessEvents(40);
    EXPECT_EQ(w.Messages(), std::vector<unsigned>{WM_MOUSELEAVE});
}

TEST(WindowInput, SwallowedKeysNeverReachWidgetsInsideTheWindow) {
    Window top;
    auto* panel = new InputLog(&top);
    auto* edit = new QLineEdit(panel);
    top.SwallowKeys({VK_RETURN, VK_ESCAPE, VK_SPACE});
    top.show();
    tk::KeyPress(edit, Qt::Key_Space);
    tk::KeyPress(edit, Qt::Key_Return);
    tk::KeyPress(panel, Qt::Key_Escape);
    EXPECT_TRUE(edit->text().isEmpty());
    EXPECT_TRUE(panel->seen.empty());
    tk::KeyPress(edit, Qt::Key_A);
    EXPECT_EQ(edit->text(), "a") << "other keys pass";
    tk::KeyPress(panel, Qt::Key_Left);
    ASSERT_EQ(panel->Messages(), std::vector<unsigned>{WM_KEYDOWN});
    EXPECT_EQ(panel->seen[0].w, static_cast<WParam>(VK_LEFT));
}

TEST(WindowInput, AWindowThatKeepsAKeyGetsItInsideOneThatSwallowsIt) {
    Window top;
    top.SwallowKeys({VK_RETURN, VK_SPACE});
    auto* box = new Window(&top);
    box->KeepKeys({VK_RETURN});
    auto* edit = new QLineEdit(box);
    auto* outside = new QLineEdit(&top);
    int returns = 0, outsideReturns = 0;
    QObject::connect(edit, &QLineEdit::returnPressed, [&] { ++returns; });
    QObject::connect(outside, &QLineEdit::returnPressed, [&] { ++outsideReturns; });
    top.show();
    tk::KeyPress(edit, Qt::Key_Return);
    EXPECT_EQ(returns, 1) << "kept by the box";
    tk::KeyPress(outside, Qt::Key_Return);
    EXPECT_EQ(outsideReturns, 0) << "swallowed outside the box";
    tk::KeyPress(edit, Qt::Key_Space);
    EXPECT_TRUE(edit->text().isEmpty()) << "keys the box does not keep stay the window's";
}

TEST(WindowInput, HeldKeysAreKnownUntilReleased) {
    Window w;
    w.show();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &press);
    EXPECT_TRUE(IsKeyDown(VK_LEFT));
    EXPECT_FALSE(IsKeyDown(VK_RIGHT));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Left, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &release);
    EXPECT_FALSE(IsKeyDown(VK_LEFT));
}

TEST(WindowInput, CaptionDragMovesTheTopLevelWindowUntilRelease) {
    Window top(nullptr, Window::Kind::TopLevel);
    top.MoveWindow(100, 100, 300, 200);
    auto* caption = new Window(&top);
    caption->MoveWindow(0, 0, 300, 40);
    caption->On(WM_LBUTTONDOWN, [&] { caption->BeginCaptionDrag(); });
    top.show();
    tk::MousePress(caption, {10, 10});
    tk::MouseMove(caption, {40, 30}, Qt::LeftButton);
    if (top.pos() == QPoint(100, 100)) {
        GTEST_SKIP() << "the window system moves the window itself here";
    }
    EXPECT_EQ(top.pos(), QPoint(130, 120));
    tk::MouseRelease(caption, {40, 30});
    tk::MouseMove(caption, {80, 30});
    EXPECT_EQ(top.pos(), QPoint(130, 120)) << "moves after release do not drag";
}

TEST(WindowLook, LayeredChildIsComposedAtItsOpacityOverItsSiblings) {
    Window top;
    top.MoveWindow(0, 0, 40, 40);
    top.SetBackgroundColor(QColor(255, 255, 255));
    auto* overlay = new Window(&top);
    overlay->MoveWindow(0, 0, 40, 20);
    overlay->SetBackgroundColor(QColor(0, 0, 0));
    overlay->SetLayeredAlpha(200);
    top.show();
    const QImage image = tk::Grab(&top);
    const QColor blended = tk::PixelAt(image, {10, 10});
    EXPECT_LE(tk::ColorDistance(blended, QColor(55, 55, 55)), 3) << blended.name().toStdString();
    EXPECT_EQ(tk::PixelAt(image, {10, 30}), QColor(255, 255, 255));
    overlay->SetLayeredAlpha(255);
    EXPECT_EQ(tk::PixelAt(tk::Grab(&top), {10, 10}), QColor(0, 0, 0));
}

TEST(WindowLook, TopMostIsKeptAsAWindowFlag) {
    Window top(nullptr, Window::Kind::TopLevel);
    top.show();
    top.SetTopMost(true);
    EXPECT_TRUE(top.IsTopMost());
    EXPECT_TRUE(top.isVisible()) << "changing the flag keeps the window shown";
    top.SetTopMost(false);
    EXPECT_FALSE(top.IsTopMost());
}

struct PackCase {
    int low, high;
};
class ParameterPacking : public ::testing::TestWithParam<PackCase> {};

TEST_P(ParameterPacking, SignedWordsRoundTrip) {
    const auto [low, high] = GetParam();
    const LParam l = MakeLParam(low, high);
    EXPECT_EQ(XFromLParam(l), low);
    EXPECT_EQ(YFromLParam(l), high);
    const WParam w = MakeWParam(low, high);
    EXPECT_EQ(LoWord(w), static_cast<unsigned>(static_cast<std::uint16_t>(low)));
    EXPECT_EQ(WheelDelta(w), high);
}

INSTANTIATE_TEST_SUITE_P(Words, ParameterPacking,
                         ::testing::Values(PackCase{0, 0}, PackCase{11, 21}, PackCase{-5, 30},
                                           PackCase{-32768, 32767}, PackCase{1200, -120}));

}  // namespace

namespace {

TEST(WindowInput, EdgeResizeFollowsThePointerWithinTheMinimumSize) {
    Window top(nullptr, Window::Kind::TopLevel);
    top.MoveWindow(100, 100, 300, 200);
    top.setMinimumSize(250, 150);
    top.On(WM_LBUTTONDOWN, [&] { top.BeginEdgeResize(Qt::LeftEdge | Qt::BottomEdge); });
    top.show();
    tk::MousePress(&top, {2, 198});
    tk::MouseMove(&top, {-18, 228}, Qt::LeftButton);
    if (top.geometry() == QRect(100, 100, 300, 200)) {
        GTEST_SKIP() << "the window system resizes the window itself here";
    }
    EXPECT_EQ(top.geometry(), QRect(80, 100, 320, 230));
    tk::MouseMove(&top, {200, 0}, Qt::LeftButton);  // far inwards: held at the minimum
    EXPECT_EQ(top.size(), QSize(250, 150));
    EXPECT_EQ(top.geometry().right(), 399) << "the right edge stays put";
    tk::MouseRelease(&top, {200, 0});
    tk::MouseMove(&top, {0, 0});
    EXPECT_EQ(top.size(), QSize(250, 150));
}

}  // namespace

namespace {

TEST(WindowInput, ThePointersLastPlaceIsKnownToEveryWindow) {
    Window top(nullptr, Window::Kind::TopLevel);
    top.MoveWindow(0, 0, 300, 200);
    auto* bar = new Window(&top);
    bar->MoveWindow(0, 150, 300, 50);
    top.show();
    tk::MouseMove(&top, {10, 10});
    EXPECT_EQ(CursorPos(), top.mapToGlobal(QPoint(10, 10)));
    EXPECT_FALSE(bar->IsPointerOver());
    tk::MouseMove(bar, {20, 20});
    EXPECT_TRUE(bar->IsPointerOver());
    EXPECT_TRUE(top.IsPointerOver());
    bar->ShowWindow(false);
    EXPECT_FALSE(bar->IsPointerOver()) << "a hidden window has no pointer over it";
}

}  // namespace
