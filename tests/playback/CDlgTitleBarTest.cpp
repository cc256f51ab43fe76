// The player's title bar: which window buttons show by width and mode, the
// commands they send to the main window, the centred title.
#include <gtest/gtest.h>

#include "CDlgTitleBar.h"
#include "MainWindowMessages.h"
#include "WindowTestKit.h"

namespace zavo {
namespace {

struct ButtonRow {
    int width;
    int mode;
    bool topMost;
    std::vector<int> shown;
};

class TitleBarButtonsTest : public ::testing::TestWithParam<ButtonRow> {};

TEST_P(TitleBarButtonsTest, Visibility) {
    const ButtonRow& row = GetParam();
    CDlgTitleBar bar(nullptr, 0);
    bar.resize(row.width, 33);
    bar.SetMainMode(row.mode);
    bar.SetTopMost(row.topMost);
    bar.show();
    std::vector<int> shown;
    for (int id : {1080, 1081, 1082, 1083, 1086, 1088})
        if (!bar.GetDlgItem(id)->isHidden())
            shown.push_back(id);
    EXPECT_EQ(shown, row.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, TitleBarButtonsTest,
    ::testing::Values(ButtonRow{396, 1, false, {1080, 1081, 1082, 1086}},
                      ButtonRow{396, 1, true, {1080, 1081, 1082, 1088}},
                      ButtonRow{800, 3, false, {1080, 1081, 1082, 1083, 1086, 1088}},
                      ButtonRow{800, 0, false, {}}, ButtonRow{1920, 2, false, {}}));

TEST(TitleBarTest, ButtonsSendWindowCommandsAndTheTitleIsCentred) {
    testkit::MessageRecorder main({UM_WINDOW_COMMAND});
    CDlgTitleBar bar(nullptr, main.Handle());
    bar.resize(396, 33);
    bar.SetMainMode(1);
    bar.show();
    for (int id : {1080, 1081, 1082}) testkit::Click(bar.GetDlgItem(id), QPoint(3, 3));
    std::vector<WParam> commands;
    for (const auto& entry : main.Of(UM_WINDOW_COMMAND)) commands.push_back(entry.wParam);
    EXPECT_EQ(commands, (std::vector<WParam>{2, 1, 0}));

    bar.SetTitle(QStringLiteral("新闻频道"));
    const QRect title = bar.TitleRect();
    EXPECT_EQ(title.top(), 10);
    EXPECT_GT(title.width(), 0);
    EXPECT_LE(std::abs(title.center().x() - 396 / 2), 1);
}

}  // namespace
}  // namespace zavo
