// The buffering information bar: its spinner turns only while the bar shows,
// 10 degrees a step, back to 0 after a turn; the close button hides the bar.
#include <gtest/gtest.h>

#include "CDlgInfoBar.h"
#include "WindowTestKit.h"

namespace zavo {
namespace {

TEST(InfoBarTest, SpinnerTurnsWhileShownAndCloseHides) {
    Window parent(nullptr, Window::Kind::TopLevel);
    parent.resize(640, 480);
    parent.show();
    auto* bar = new CDlgInfoBar(&parent);
    bar->MoveWindow(0, 405, 640, 33);
    bar->ShowWindow(true);
    ASSERT_TRUE(testkit::WaitUntil([bar] { return bar->Angle() >= 30; }, 3000));
    EXPECT_EQ(bar->Angle() % 10, 0);
    bar->ShowWindow(false);
    const int stopped = bar->Angle();
    testkit::ProcessEvents(400);
    EXPECT_EQ(bar->Angle(), stopped);

    bar->SetText(QStringLiteral("速度：12.50 KB/S"));
    EXPECT_EQ(bar->Text(), QStringLiteral("速度：12.50 KB/S"));
    bar->ShowWindow(true);
    QWidget* close = bar->GetDlgItem(1002);
    ASSERT_NE(close, nullptr);
    EXPECT_TRUE(close->isHidden());
    // The hidden button still works when pressed by its owner's command.
    bar->SendMessage(WM_COMMAND, MakeWParam(1002, BN_CLICKED), 0);
    EXPECT_TRUE(bar->isHidden());
}

}  // namespace
}  // namespace zavo
