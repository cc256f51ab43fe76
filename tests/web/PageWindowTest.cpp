// The page window's own input rules and notices, before any page is loaded: Esc and Enter
// and the middle button are swallowed, moves are reported to the top-level window at
// (0, 0), and every request notice counts one home-page click and frees its block.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "CDlgMorvaneHtml.h"
#include "MainWindowMessages.h"
#include "WindowTestKit.h"

namespace zavo {
namespace {

class ProbePage : public CDlgMorvaneHtml {
public:
    using CDlgMorvaneHtml::CDlgMorvaneHtml;
    using CDlgMorvaneHtml::PreTranslatePageInput;
};

TEST(PageWindowTest, InputRules) {
    testkit::MessageRecorder top({WM_MOUSEMOVE, UM_USAGE_EVENT});
    ProbePage page(&top);
    EXPECT_EQ(page.ControlId(), 171);
    const struct {
        unsigned message;
        WParam wParam;
        bool swallowed;
    } cases[] = {
        {WM_KEYDOWN, VK_ESCAPE, true},       {WM_KEYDOWN, VK_RETURN, true},
        {WM_KEYDOWN, VK_SPACE, false},       {WM_KEYDOWN, 'A', false},
        {WM_MBUTTONDOWN, MK_MBUTTON, true},  {WM_MBUTTONDBLCLK, MK_MBUTTON, true},
        {WM_RBUTTONDOWN, MK_RBUTTON, true},  {WM_RBUTTONUP, 0, true},
        {WM_LBUTTONDOWN, MK_LBUTTON, false}, {WM_MOUSEMOVE, 0, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(page.PreTranslatePageInput(c.message, c.wParam, MakeLParam(40, 50)), c.swallowed)
            << c.message << " " << c.wParam;
    }
    ASSERT_TRUE(testkit::WaitUntil([&] { return !top.Of(WM_MOUSEMOVE).empty(); }));
    EXPECT_EQ(top.Of(WM_MOUSEMOVE).size(), 1u);
    EXPECT_EQ(top.Of(WM_MOUSEMOVE)[0].lParam, 0);
}

TEST(PageWindowTest, EveryNoticeCountsOneClick) {
    testkit::MessageRecorder top({UM_USAGE_EVENT, UM_PLAY});
    CDlgMorvaneHtml page(&top);
    for (const char* tag : {"011", "99", "0x"}) {
        char* block = static_cast<char*>(std::calloc(kRequestTagBlockSize, 1));
        std::memcpy(block, tag, std::strlen(tag));
        page.SendMessage(UM_REQUEST_DONE, reinterpret_cast<WParam>(block), 0);
    }
    page.SendMessage(UM_REQUEST_DONE, 0, 0);  // no block: no click
    ASSERT_TRUE(testkit::WaitUntil([&] { return top.Of(UM_USAGE_EVENT).size() == 3; }));
    testkit::ProcessEvents(50);
    EXPECT_EQ(top.Of(UM_USAGE_EVENT).size(), 3u);
    EXPECT_EQ(top.Of(UM_USAGE_EVENT)[0].lParam, kUsageClickPage);
    EXPECT_TRUE(top.Of(UM_PLAY).empty());
}

}  // namespace
}  // namespace zavo
