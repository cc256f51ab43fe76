// The wheel over a control: none of them scrolls by it, each passes it on to the
// window that holds it (the trees of the library panel scroll over their bars).
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "CMorvaneScrollBar2.h"
#include "CPictureButton.h"
#include "CSkinScrollBar.h"
#include "WindowTestKit.h"

using namespace zavo;
namespace tk = zavo::testkit;

namespace {

class WheelParent : public Window {
public:
    WheelParent() {
        MoveWindow(0, 0, 200, 200);
        On(WM_MOUSEWHEEL, [this](WParam w, LParam l) {
            deltas.push_back(WheelDelta(w));
            positions.push_back(QPoint(XFromLParam(l), YFromLParam(l)));
        });
    }
    std::vector<int> deltas;
    std::vector<QPoint> positions;
};

struct ControlCase {
    const char* name;
    std::function<Window*(QWidget*)> make;
};

class ControlWheelTest : public ::testing::TestWithParam<ControlCase> {};

TEST_P(ControlWheelTest, TheWheelGoesOnToTheParentWindow) {
    WheelParent parent;
    Window* control = GetParam().make(&parent);
    control->MoveWindow(20, 30, 16, 120);
    parent.show();
    tk::Wheel(control, {5, 50}, -120);
    tk::Wheel(control, {6, 10}, 240);
    EXPECT_EQ(parent.deltas, (std::vector<int>{-120, 240}));
    ASSERT_EQ(parent.positions.size(), 2u);
    // The position stays the screen position of the wheel.
    EXPECT_EQ(parent.positions[0], control->mapToGlobal(QPoint(5, 50)));
}

INSTANTIATE_TEST_SUITE_P(
    Controls, ControlWheelTest,
    ::testing::Values(
        ControlCase{"SkinScrollBar",
                    [](QWidget* p) { return new CSkinScrollBar(p, 7, Qt::Vertical); }},
        ControlCase{"PictureButton", [](QWidget* p) { return new CPictureButton(p, 8); }},
        ControlCase{"MorvaneScrollBar2",
                    [](QWidget* p) { return new CMorvaneScrollBar2(p, 9, Qt::Vertical); }}),
    [](const ::testing::TestParamInfo<ControlCase>& info) { return info.param.name; });

}  // namespace
