// The library panel's small widgets under recording owners: the search box, the filter box
// and its list, the toolbar and its two choices, the info window.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFontMetrics>
#include <QInputMethodEvent>
#include <QLineEdit>

#include "CPictureButton.h"
#include "CWndFilmInfo.h"
#include "CWndList.h"
#include "CWndPlayTypeSelectBox.h"
#include "CWndPlayTypeSelectList.h"
#include "CWndSearchBox.h"
#include "CWndSelectEmptyType.h"
#include "CWndSelectPlayOrder.h"
#include "CWndToolbar.h"
#include "FilmListMessages.h"
#include "ListWidgetMessages.h"
#include "MainWindowMessages.h"
#include "Painting.h"
#include "SearchBoxMessages.h"
#include "SearchBoxNotices.h"
#include "WindowTestKit.h"

using namespace zavo;
using namespace zavo::testkit;

namespace {

// Moves the pointer somewhere over none of the widgets under test.
void PointerAway(QWidget* far) {
    // The point lies 2 px inside the bottom right corner, for example (298, 398) in a 300 by 400
    // panel, so a test must keep its widgets clear of that corner or they still count as hovered.
    MouseMove(far, QPoint(far->width() - 2, far->height() - 2));
}

// ---- Search box -----------------------------------------------------------------------

struct SearchStep {
    const char* typed;   // null: a search answer (UM_SEARCH_FINISHED) arrives instead
    const char* posted;  // the keyword of UM_SEARCH_START, or null for UM_SEARCH_SHOW
};

// Two recorders stand in for the box's two partners: the panel receives the search messages, while
// main takes what goes to the main window. A recorder notes the messages named in its constructor,
// so a new expectation on another message needs that list extended first.
struct SearchBoxFixture {
    SearchBoxFixture()
        : panel({UM_SEARCH_START, UM_SEARCH_SHOW, UM_SEARCH_TEXT}), main({UM_PLAYER_KEYS}) {
        panel.resize(300, 400);
        box = new CWndSearchBox(&panel);
        box->MoveWindow(1, 0, 298, CWndSearchBox::kHeight);
        box->SetMainWindow(main.Handle());
        panel.show();
    }
    MessageRecorder panel;
    MessageRecorder main;
    CWndSearchBox* box = nullptr;
};

// The steps share one box and build on each other, so their order matters. "ghi" comes twice:
// refused while "def" is unanswered, then searched once the box is free, which shows that a
// refused keyword is not remembered as the last one searched.
TEST(SearchBox, SearchesOnlyNewKeywordsWhileIdle) {
    const std::vector<SearchStep> steps = {
        {"abc", "abc"},      // a first search
        {nullptr, nullptr},  // answered
        {"abc", nullptr},    // the same again: only the search view
        {"  def ", "def"},   // trimmed
        {"ghi", nullptr},    // busy: no second search
        {nullptr, nullptr}, {"ghi", "ghi"},
        {nullptr, nullptr}, {"   ", nullptr},  // nothing to search
        {"", nullptr},
    };
    SearchBoxFixture f;
    for (const SearchStep& s : steps) {
        // An answer step types nothing, so it ends here. SendMessage is handled before it returns,
        // which is why the idle state can be checked without waiting.
        if (!s.typed) {
            f.box->SendMessage(UM_SEARCH_FINISHED);
            EXPECT_FALSE(f.box->IsBusy());
            continue;
        }
        // The counts below must belong to this step alone, or the message of an earlier step would
        // satisfy the wait at once.
        f.panel.Clear();
        f.box->Edit()->setText(QString::fromUtf8(s.typed));
        f.box->StartSearch();
        // StartSearch reports by posting, so the message arrives through the event loop. Either
        // message ends the wait, and the branches below then tell which one was right.
        ASSERT_TRUE(WaitUntil([&] {
            return !f.panel.Of(UM_SEARCH_START).empty() || !f.panel.Of(UM_SEARCH_SHOW).empty();
        }));
        if (s.posted) {
            ASSERT_EQ(f.panel.Of(UM_SEARCH_START).size(), 1u) << s.typed;
            const auto e = f.panel.Of(UM_SEARCH_START)[0];
            // wParam carries a pointer to the keyword, not the text itself, and it is read here
            // after delivery. The string must therefore outlive the posting call.
            EXPECT_EQ(*PointerFrom<const QString>(e.wParam), QString::fromUtf8(s.posted));
            EXPECT_EQ(e.lParam, static_cast<LParam>(f.box->Handle()));
            EXPECT_TRUE(f.box->IsBusy());
        } else {
            EXPECT_TRUE(f.panel.Of(UM_SEARCH_START).empty()) << s.typed;
            EXPECT_EQ(f.panel.Of(UM_SEARCH_SHOW).size(), 1u) << s.typed;
        }
    }
    // A failed search frees the box too.
    f.box->Edit()->setText("jkl");
    // The busy flag is already up when StartSearch returns, before the panel has received
    // anything, so a second call in the same turn cannot slip through.
    f.box->StartSearch();
    EXPECT_TRUE(f.box->IsBusy());
    f.box->SendMessage(UM_SEARCH_FAILED);
    EXPECT_FALSE(f.box->IsBusy());
}

TEST(SearchBox, TheHintFillsTheIdleEditAndIsSearched) {
    SearchBoxFixture f;
    f.box->SetHotSearchHint(QString::fromUtf8("山海"));
    // Anything recorded while the hint was being set is dropped, so the first UM_SEARCH_START read
    // below comes from the button.
    f.panel.Clear();
    PointerAway(&f.panel);
    // WriteHintIfIdle is not called here: the box has to write the hint on its own while the test
    // merely pumps events.
    ASSERT_TRUE(WaitUntil([&] { return f.box->EditText() == QString::fromUtf8("山海"); }, 2000));
    // The hint is real text: the button searches for it.
    const QPoint button = f.box->ButtonRect().center();
    f.box->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(button.x(), button.y()));
    ASSERT_TRUE(WaitUntil([&] { return !f.panel.Of(UM_SEARCH_START).empty(); }));
    EXPECT_EQ(*PointerFrom<const QString>(f.panel.Of(UM_SEARCH_START)[0].wParam),
              QString::fromUtf8("山海"));
    // The press on the button also reaches the main window, as UM_PLAYER_KEYS with both parameters
    // zero.
    ASSERT_TRUE(WaitUntil([&] { return !f.main.Of(UM_PLAYER_KEYS).empty(); }));
    EXPECT_EQ(f.main.Of(UM_PLAYER_KEYS)[0].wParam, 0u);
    EXPECT_EQ(f.main.Of(UM_PLAYER_KEYS)[0].lParam, 0);
}

TEST(SearchBox, TypingIntoTheHintReplacesIt) {
    SearchBoxFixture f;
    f.box->SetHotSearchHint(QString::fromUtf8("热搜：山海长歌"));
    PointerAway(&f.panel);
    // The direct call puts the hint in at once, so this test does not depend on when the box would
    // do it by itself.
    f.box->WriteHintIfIdle();
    ASSERT_EQ(f.box->EditText(), QString::fromUtf8("热搜：山海长歌"));
    QLineEdit* edit = f.box->Edit();
    // Wherever the click put the cursor, the first character replaces the whole hint.
    Click(edit, QPoint(edit->width() / 3, edit->height() / 2));
    // The hint has seven characters and the cursor now stands inside it. A plain insertion of "a"
    // would leave eight characters, so the "ab" below proves that the whole text was replaced.
    edit->setCursorPosition(3);
    KeyPress(edit, Qt::Key_A);
    KeyPress(edit, Qt::Key_B);
    // Only the first key replaces: "a" takes the place of the hint, after which "b" is added to it
    // as ordinary typing.
    EXPECT_EQ(f.box->EditText(), "ab");
    // The viewer's own text is edited where the cursor is.
    edit->setCursorPosition(0);
    KeyPress(edit, Qt::Key_C);
    EXPECT_EQ(f.box->EditText(), "cab");
    // An input method's commit replaces the hint too.
    edit->clear();
    // With the text cleared, the pointer moved off and the focus dropped, the box is idle again
    // and accepts the hint a second time.
    PointerAway(&f.panel);
    edit->clearFocus();
    f.box->WriteHintIfIdle();
    ASSERT_EQ(f.box->EditText(), QString::fromUtf8("热搜：山海长歌"));
    edit->setCursorPosition(2);
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf8("山海"));
    // A commit reaches the edit as an input method event with no key press, so replacing the hint
    // only on key presses would miss it. Inserted at cursor 2, the two characters would give nine
    // instead of the two expected.
    QCoreApplication::sendEvent(edit, &commit);
    EXPECT_EQ(f.box->EditText(), QString::fromUtf8("山海"));
}

// Text in the edit and the pointer over the box each block the hint on their own. The test lifts
// one obstacle at a time, and the hint appears only when both are gone.
TEST(SearchBox, NoHintWhileTheEditHasTextOrThePointerRests) {
    SearchBoxFixture f;
    f.box->SetHotSearchHint("hint");
    f.box->Edit()->setText("typed");
    PointerAway(&f.panel);
    f.box->WriteHintIfIdle();
    EXPECT_EQ(f.box->EditText(), "typed");
    f.box->Edit()->clear();
    MouseMove(f.box, QPoint(20, 10));  // the pointer over the box
    f.box->WriteHintIfIdle();
    EXPECT_EQ(f.box->EditText(), "");
    PointerAway(&f.panel);
    f.box->WriteHintIfIdle();
    EXPECT_EQ(f.box->EditText(), "hint");
}

TEST(SearchBox, EnterSearchesAndTextChangesAreTold) {
    SearchBoxFixture f;
    f.box->Edit()->setText("xyz");
    // No wait is needed here: UM_SEARCH_TEXT has already arrived when setText returns, unlike
    // UM_SEARCH_START, which has to be waited for.
    ASSERT_FALSE(f.panel.Of(UM_SEARCH_TEXT).empty());
    EXPECT_EQ(*PointerFrom<const QString>(f.panel.Of(UM_SEARCH_TEXT).back().wParam), "xyz");
    KeyPress(f.box->Edit(), Qt::Key_Return);
    ASSERT_TRUE(WaitUntil([&] { return !f.panel.Of(UM_SEARCH_START).empty(); }));
    // A long keyword goes out whole; the catalogue cuts it for its fields.
    const QString longKeyword(5000, QChar(u'山'));
    // The search for "xyz" is still unanswered. Without this message the box would stay busy and
    // the long keyword would bring only UM_SEARCH_SHOW.
    f.box->SendMessage(UM_SEARCH_FAILED);
    f.box->Edit()->setText(longKeyword);
    f.box->StartSearch();
    ASSERT_TRUE(WaitUntil([&] { return f.panel.Of(UM_SEARCH_START).size() == 2; }));
    EXPECT_EQ(*PointerFrom<const QString>(f.panel.Of(UM_SEARCH_START)[1].wParam), longKeyword);
}

TEST(SearchBox, AChoiceFromItsListFillsTheEdit) {
    SearchBoxFixture f;
    const QString choice = "picked";
    f.box->SendMessage(UM_SEARCH_SET_TEXT, PointerWParam(&choice));
    EXPECT_EQ(f.box->EditText(), "picked");
    // The cursor goes to the end of the new text, position 6 for "picked", so further typing
    // extends the choice.
    EXPECT_EQ(f.box->Edit()->cursorPosition(), 6);
    const QString empty;
    f.box->SendMessage(UM_SEARCH_SET_TEXT, PointerWParam(&empty));  // ignored
    EXPECT_EQ(f.box->EditText(), "picked");
    // Filling the edit by message neither adds a row to the drop-down nor opens it.
    EXPECT_EQ(f.box->List()->RowCount(), 0);
    EXPECT_FALSE(f.box->List()->isVisible());
}

TEST(SearchBox, TheEmptyDropDownOffersThisRunsLastEightKeywords) {
    SearchBoxFixture f;
    KeyPress(f.box->Edit(), Qt::Key_Down);
    EXPECT_FALSE(f.box->List()->isVisible()) << "nothing searched yet";
    // The second "k3" starts a search again because "k9" came in between. Each search is answered
    // at once, since a busy box would refuse the next keyword and it would not count as searched.
    for (const char* k : {"k0", "k1", "k2", "k3", "k4", "k5", "k6", "k7", "k8", "k9", "k3"}) {
        f.box->Edit()->setText(k);
        f.box->StartSearch();
        f.box->SendMessage(UM_SEARCH_FINISHED);
    }
    // Typed text: the key is the edit's own.
    f.box->Edit()->setText("typed");
    KeyPress(f.box->Edit(), Qt::Key_Down);
    EXPECT_FALSE(f.box->List()->isVisible());

    f.box->Edit()->clear();
    KeyPress(f.box->Edit(), Qt::Key_Down);
    ASSERT_TRUE(f.box->List()->isVisible());
    // Eleven searches leave ten different keywords. The repeated "k3" moves to the front and loses
    // its older place, so the eight newest end at "k2", while "k1" and "k0" drop out.
    const QStringList newestFirst = {"k3", "k9", "k8", "k7", "k6", "k5", "k4", "k2"};
    ASSERT_EQ(f.box->List()->RowCount(), 8);
    for (int row = 0; row < 8; ++row) EXPECT_EQ(f.box->List()->RowText(row), newestFirst[row]);
    EXPECT_EQ(f.box->List()->GetWindowRect().topLeft(), f.box->mapToGlobal(QPoint(0, f.box->height())));
    // A click on a row fills the edit (UM_SEARCH_SET_TEXT on the way back) and hides it.
    Click(f.box->List(), f.box->List()->RowRect(1).center());
    EXPECT_FALSE(f.box->List()->isVisible());
    EXPECT_EQ(f.box->EditText(), "k9");
    EXPECT_EQ(f.box->Edit()->cursorPosition(), 2);
    ProcessEvents();
    // The recorder was not cleared in this test, so 11 is exactly the number of searches in the
    // loop. The events are processed first so that a twelfth posted message would have been seen.
    EXPECT_EQ(f.panel.Of(UM_SEARCH_START).size(), 11u) << "choosing does not search";
}

// ---- Filter box and its list -----------------------------------------------------------

TEST(FilterBox, ListOffersTheOtherChoicesInOrderTwoOneZero) {
    struct Case {
        int chosen;
        std::vector<int> listed;
    };
    // The list counts down from 2 to 0 and skips the current choice: with 1 chosen it holds 2 and
    // 0. A row number is therefore not a choice number, and the row's meaning changes with every
    // new choice.
    for (const Case& c : {Case{0, {2, 1}}, Case{1, {2, 0}}, Case{2, {1, 0}}})
        EXPECT_EQ(CWndPlayTypeSelectBox::ListedChoices(c.chosen), c.listed) << c.chosen;
    EXPECT_EQ(CWndPlayTypeSelectBox::ChoiceOfText(QString::fromUtf8("本地列表")), 1);
    // The lookups fail softly: an unknown text gives -1, and a choice out of range gives a null
    // string.
    EXPECT_EQ(CWndPlayTypeSelectBox::ChoiceOfText("other"), -1);
    EXPECT_EQ(CWndPlayTypeSelectBox::ChoiceText(3), QString());

    MessageRecorder panel({UM_PLAYLIST_FILTER});
    auto* box = new CWndPlayTypeSelectBox(&panel);
    EXPECT_EQ(box->Choice(), 2);
    EXPECT_EQ(box->EditText(), QString::fromUtf8("显示全部"));
    box->SetChoice(1);
    ASSERT_EQ(box->List()->RowCount(), 2);
    EXPECT_EQ(box->List()->RowText(0), QString::fromUtf8("显示全部"));
    EXPECT_EQ(box->List()->RowText(1), QString::fromUtf8("在线列表"));
    EXPECT_EQ(box->List()->TotalHeight(), 48);
    box->SetChoice(7);  // ignored
    EXPECT_EQ(box->Choice(), 1);
    // SetChoice changes the box and its list quietly. The panel hears about choices that come back
    // from the list, not about those set by code.
    EXPECT_TRUE(panel.entries.empty());
}

TEST(FilterBox, ListChoicesAreToldOnlyForKnownTexts) {
    MessageRecorder panel({UM_PLAYLIST_FILTER});
    auto* box = new CWndPlayTypeSelectBox(&panel);
    // Texts must match exactly: an empty one, the mere beginning of a choice and one with a
    // trailing space are all ignored without a message.
    for (const char* text : {"", "在线", "显示全部 "}) {
        const QString t = QString::fromUtf8(text);
        box->SendMessage(UM_FILTER_LIST_CHOICE, PointerWParam(&t));
    }
    EXPECT_TRUE(panel.entries.empty());
    const QString online = QString::fromUtf8("在线列表");
    box->SendMessage(UM_FILTER_LIST_CHOICE, PointerWParam(&online));
    ASSERT_EQ(panel.Of(UM_PLAYLIST_FILTER).size(), 1u);
    EXPECT_EQ(panel.Of(UM_PLAYLIST_FILTER)[0].wParam, 0u);
    EXPECT_EQ(box->EditText(), online);
    // This resets the box to choice 2 without telling the panel, so the count of filter messages
    // stays at 1.
    box->SendMessage(UM_FILTER_SHOW_ALL);
    EXPECT_EQ(box->Choice(), 2);
    EXPECT_EQ(panel.Of(UM_PLAYLIST_FILTER).size(), 1u);
}

TEST(FilterBox, TheDropDownHandsItsChoiceBackAsItHides) {
    MessageRecorder panel({UM_PLAYLIST_FILTER});
    panel.resize(400, 400);
    auto* box = new CWndPlayTypeSelectBox(&panel);
    box->MoveWindow(65, 68, CWndPlayTypeSelectBox::kWidth, CWndPlayTypeSelectBox::kHeight);
    panel.show();
    const QPoint button = box->ButtonRect().center();
    // A press on the button opens the list. The message is handled before SendMessage returns, so
    // the list is visible right away.
    box->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(button.x(), button.y()));
    CWndList* list = box->List();
    ASSERT_TRUE(list->isVisible());
    EXPECT_EQ(list->GetWindowRect(),
              QRect(box->mapToGlobal(QPoint(0, box->height())), QSize(box->width(), 48)));
    // The pointer passes over row 1 ("在线列表") and then leaves the box and the list.
    MouseMove(list, QPoint(20, 30));
    EXPECT_EQ(list->HotRow(), 1);
    // The watch is stepped by hand, so the test need not wait for its timer. With the pointer on
    // the list nothing may hide.
    list->WatchPointer();
    EXPECT_TRUE(list->isVisible());
    PointerAway(&panel);
    list->WatchPointer();
    EXPECT_FALSE(list->isVisible());
    ASSERT_EQ(panel.Of(UM_PLAYLIST_FILTER).size(), 1u);
    // Leaving counts as choosing: the last row touched, "在线列表", is told as choice 0 when the list
    // hides.
    EXPECT_EQ(panel.Of(UM_PLAYLIST_FILTER)[0].wParam, 0u);
    // A click takes its row at once.
    box->OpenList();
    // With 0 now chosen the list reads 2, 1. The press at y 5 falls on row 0, which therefore
    // stands for choice 2.
    MousePress(list, QPoint(20, 5));
    EXPECT_FALSE(list->isVisible());
    ASSERT_EQ(panel.Of(UM_PLAYLIST_FILTER).size(), 2u);
    EXPECT_EQ(panel.Of(UM_PLAYLIST_FILTER)[1].wParam, 2u);
    // Opened and left without touching a row: nothing chosen.
    box->OpenList();
    PointerAway(&panel);
    ASSERT_TRUE(WaitUntil([&] { return !list->isVisible(); }, 2000));
    EXPECT_EQ(panel.Of(UM_PLAYLIST_FILTER).size(), 2u);
}

// ---- Toolbar and its choices ---------------------------------------------------------

struct ToolbarFixture {
    ToolbarFixture() : panel({UM_PLAYLIST_ORDER, UM_PLAYLIST_OPEN, UM_PLAYLIST_CLEAR}) {
        panel.resize(300, 500);
        toolbar = new CWndToolbar(&panel);
        toolbar->MoveWindow(1, 469, 280, CWndToolbar::kHeight);
        panel.show();
    }
    MessageRecorder panel;
    CWndToolbar* toolbar = nullptr;
};

TEST(Toolbar, ButtonsAreRightAlignedAndRelayTheirChoices) {
    ToolbarFixture f;
    // Counted from the right of the 280 px bar, 10 px stay free, then come buttons of 30 px with 1
    // px between them: 240 to 269, 209 to 238 and 178 to 207.
    EXPECT_EQ(f.toolbar->Button(CWndToolbar::kClearId)->geometry(), QRect(240, 0, 30, 30));
    EXPECT_EQ(f.toolbar->Button(CWndToolbar::kOpenId)->geometry(), QRect(209, 0, 30, 30));
    EXPECT_EQ(f.toolbar->Button(CWndToolbar::kOrderId)->geometry(), QRect(178, 0, 30, 30));
    EXPECT_EQ(f.toolbar->Button(CWndToolbar::kOpenId)->toolTip(), QString::fromUtf8("打开目录"));
    Click(f.toolbar->Button(CWndToolbar::kOpenId), QPoint(15, 15));
    // The two choice messages are sent straight to the toolbar, so its relaying is tested without
    // opening either popup. The parameter must arrive unchanged at the panel.
    f.toolbar->SendMessage(UM_ORDER_CHOSEN, 2);
    f.toolbar->SendMessage(UM_CLEAR_CHOSEN, 1);
    ASSERT_TRUE(WaitUntil([&] { return f.panel.entries.size() == 3; }));
    EXPECT_EQ(f.panel.Messages(),
              (std::vector<unsigned>{UM_PLAYLIST_OPEN, UM_PLAYLIST_ORDER, UM_PLAYLIST_CLEAR}));
    EXPECT_EQ(f.panel.Of(UM_PLAYLIST_ORDER)[0].wParam, 2u);
    EXPECT_EQ(f.panel.Of(UM_PLAYLIST_CLEAR)[0].wParam, 1u);
}

TEST(Toolbar, ClearChoiceOpensOnHoverStaysOverEitherAndHidesAfterLeaving) {
    ToolbarFixture f;
    CPictureButton* clear = f.toolbar->Button(CWndToolbar::kClearId);
    CWndSelectEmptyType* choice = f.toolbar->ClearChoice();
    MouseMove(clear, QPoint(10, 10));
    ASSERT_TRUE(WaitUntil([&] { return choice->isVisible(); }, 2000));
    const QPoint buttonTop = clear->mapToGlobal(QPoint(0, 0));
    // The popup is 106 by 56 and sits directly on the button: the left edges agree and its lower
    // edge meets the button's top, leaving no gap for the pointer to cross.
    EXPECT_EQ(choice->GetWindowRect(), QRect(buttonTop.x(), buttonTop.y() - 56, 106, 56));
    // Into the choice: it stays; its row under the pointer is drawn black.
    MouseMove(choice, QPoint(50, 32));
    choice->WatchPointer();
    EXPECT_TRUE(choice->isVisible());
    EXPECT_EQ(choice->HotRow(), 1);
    const QImage image = Grab(choice);
    EXPECT_EQ(PixelAt(image, QPoint(0, 0)), QColor(0, 0, 0));
    EXPECT_EQ(PixelAt(image, QPoint(1, 1)), QColor(40, 40, 40));
    EXPECT_EQ(PixelAt(image, QPoint(5, 30)), QColor(0, 0, 0));     // hot row
    EXPECT_EQ(PixelAt(image, QPoint(5, 10)), QColor(40, 40, 40));  // the other row
    // Away from both: hidden within a tick of its watch.
    PointerAway(&f.panel);
    ASSERT_TRUE(WaitUntil([&] { return !choice->isVisible(); }, 2000));
    // Unlike the filter list, this popup chooses nothing when it is left, even though row 1 had
    // been highlighted.
    EXPECT_TRUE(f.panel.entries.empty());
}

TEST(Toolbar, ClearChoiceClickPostsItsRow) {
    ToolbarFixture f;
    CWndSelectEmptyType* choice = f.toolbar->ClearChoice();
    // These points probe the edges of the rows: x 4 and x 102 still hit, x 2 is on the border
    // side, and y 48 is already below the second row.
    EXPECT_EQ(CWndSelectEmptyType::RowAt(QPoint(4, 9)), 0);
    EXPECT_EQ(CWndSelectEmptyType::RowAt(QPoint(102, 47)), 1);
    EXPECT_EQ(CWndSelectEmptyType::RowAt(QPoint(2, 9)), -1);
    EXPECT_EQ(CWndSelectEmptyType::RowAt(QPoint(50, 48)), -1);
    choice->ShowAboveAnchor();
    MousePress(choice, QPoint(50, 50));  // no row highlighted: nothing
    EXPECT_TRUE(choice->isVisible());
    // A press takes the highlighted row, so the pointer has to move there first. At y 12 that is
    // row 0.
    MouseMove(choice, QPoint(50, 12));
    MousePress(choice, QPoint(50, 12));
    EXPECT_FALSE(choice->isVisible());
    ASSERT_TRUE(WaitUntil([&] { return !f.panel.Of(UM_PLAYLIST_CLEAR).empty(); }));
    EXPECT_EQ(f.panel.Of(UM_PLAYLIST_CLEAR)[0].wParam, 0u);
}

TEST(Toolbar, PlayOrderChoicePostsTheOrderAndMarksIt) {
    ToolbarFixture f;
    CWndSelectPlayOrder* order = f.toolbar->OrderChoice();
    CPictureButton* anchor = f.toolbar->Button(CWndToolbar::kOrderId);
    order->ShowAboveAnchor();
    const QRect shown = order->GetWindowRect();
    const QRect button = anchor->GetWindowRect();
    EXPECT_EQ(shown.bottom() + 1, button.top());
    // Centring divides widths by two in whole pixels, so the two centres may differ by one.
    EXPECT_LE(std::abs(shown.center().x() - button.center().x()), 1);
    EXPECT_EQ(order->Button(0)->toolTip(), QString::fromUtf8("顺序播放"));
    EXPECT_EQ(order->Button(2)->ControlId(), 8);
    // The image is taken with the same two arguments before and after the click, so a difference
    // can come only from the order being marked.
    const QImage before = order->Button(2)->StateImage(false, false);
    Click(order->Button(2), QPoint(14, 14));
    EXPECT_FALSE(order->isVisible());
    EXPECT_EQ(order->Order(), 2);
    EXPECT_NE(order->Button(2)->StateImage(false, false), before);  // now its "icon.png"
    ASSERT_TRUE(WaitUntil([&] { return !f.panel.Of(UM_PLAYLIST_ORDER).empty(); }));
    EXPECT_EQ(f.panel.Of(UM_PLAYLIST_ORDER)[0].wParam, 2u);
}

TEST(Popup, ShowingAgainRestartsTheWatchUnderAnIdFromOneToHundred) {
    MessageRecorder owner({});
    CWndSelectEmptyType choice(&owner, &owner);
    // The popup is not hidden between rounds, so from the second one on, each call meets a visible
    // popup with a running watch. Whatever id that round uses must belong to a live timer.
    for (int i = 0; i < 20; ++i) {
        choice.ShowAboveAnchor();
        EXPECT_GE(choice.WatchTimer(), 1u);
        EXPECT_LE(choice.WatchTimer(), 100u);
        EXPECT_TRUE(choice.HasTimer(choice.WatchTimer()));
        EXPECT_TRUE(choice.IsTopMost());
    }
    choice.HidePopup();
    // WatchTimer still returns the last id after hiding, but the timer behind it is gone.
    EXPECT_FALSE(choice.HasTimer(choice.WatchTimer()));
}

// ---- Info window ---------------------------------------------------------------------

TEST(FilmInfo, SizedToTheTextAndHiddenOutsideTheWatchedArea) {
    MessageRecorder panel({});
    panel.resize(300, 400);
    auto* tree = new QWidget(&panel);
    tree->setGeometry(0, 96, 300, 200);
    panel.show();
    CWndFilmInfo info(&panel);
    // Any widget can be the watched area. Here a plain one covers y 96 to 295 of the panel, which
    // gives the distances used at the end of the test.
    info.SetWatchedArea(tree);
    const QString title = QString::fromUtf8("一二三四五六七八九十一二三四五六七八九十一");
    const QPoint at = tree->mapToGlobal(QPoint(50, 20)) + QPoint(40, 17);
    info.ShowInfo(title, at);
    EXPECT_TRUE(info.isVisible());
    EXPECT_EQ(info.GetWindowRect().topLeft(), at);
    // The expected size is measured with the same font instead of written as a number, because
    // text extents differ between systems. The window adds 10 px to the width and 6 px to the
    // height.
    const QSize extent = QFontMetrics(SkinFont("新宋体", 12)).size(Qt::TextSingleLine, title);
    EXPECT_EQ(info.size(), extent + QSize(10, 6));
    const QImage image = Grab(&info);
    EXPECT_EQ(PixelAt(image, QPoint(0, 0)), QColor(0, 0, 0));
    EXPECT_EQ(PixelAt(image, QPoint(2, 2)), QColor(255, 255, 255));
    // Below the tree within 34 px keeps it; further down hides it.
    MouseMove(&panel, QPoint(10, 96 + 200 + 30));
    info.WatchPointer();
    EXPECT_TRUE(info.isVisible());
    MouseMove(&panel, QPoint(10, 96 + 200 + 40));
    info.WatchPointer();
    EXPECT_FALSE(info.isVisible());
}

}  // namespace
