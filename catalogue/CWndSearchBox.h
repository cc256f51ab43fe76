// The search box at the top of the library panel: an edit, the search button, the hot search
// hint while idle, and its drop-down list.
#pragma once

#include <QImage>
#include <QStringList>

#include "Window.h"

class QLineEdit;
class CWndList;

// Tells the panel UM_SEARCH_START (+33, wParam const QString* the box's keyword, lParam the
// box), UM_SEARCH_SHOW (+34) and UM_SEARCH_TEXT (+32, wParam const QString*); a left click
// anywhere in it posts UM_PLAYER_KEYS (0, 0) to the main window. UI thread only.
class CWndSearchBox : public zavo::Window {
    Q_OBJECT
public:
    static constexpr int kHeight = 29;
    static constexpr int kEditId = 1;
    static constexpr unsigned kHintTimer = 1;
    static constexpr int kHintMs = 300;
    static constexpr int kRecentKeywords = 8;  // this run's keywords the drop-down offers
    static constexpr int kRecentRowHeight = 20;

    explicit CWndSearchBox(QWidget* panel);

    void SetMainWindow(zavo::WindowHandle main) { main_ = main; }
    // The hot search hint written into the empty, unfocused edit (the catalogue loader's
    // hint, handed over by the panel on the UI thread).
    void SetHotSearchHint(const QString& hint) { hint_ = hint; }
    QString HotSearchHint() const { return hint_; }
    // The search button or Enter.
    void StartSearch();
    bool IsBusy() const { return busy_; }
    QString LastKeyword() const { return last_; }
    QString EditText() const;
    QLineEdit* Edit() const { return edit_; }
    CWndList* List() const { return list_; }
    QRect ButtonRect() const;
    // One look at the edit, as each tick of the hint timer does.
    void WriteHintIfIdle();
    // The keywords searched in this run, newest first, each once (at most kRecentKeywords).
    const QStringList& RecentKeywords() const { return recent_; }
    // While the edit is empty, the drop-down offers the recent keywords (a chosen one comes
    // back as UM_SEARCH_SET_TEXT and fills the edit). False when there is none to offer.
    bool ShowRecentKeywords();

protected:
    void OnPaint(QPainter& painter, const QRegion& dirty) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Layout();
    void ClickedInBox();
    void SelectUntouchedHint();
    void Remember(const QString& keyword);

    QLineEdit* edit_ = nullptr;
    CWndList* list_ = nullptr;
    QImage button_;
    QString hint_;
    QString last_;
    QString keyword_;  // what the last UM_SEARCH_START pointed at
    QString text_;     // what the last UM_SEARCH_TEXT pointed at
    QStringList recent_;
    zavo::WindowHandle main_ = 0;
    bool busy_ = false;
    bool hintShown_ = false;  // the edit holds the hint as written, not yet typed into
};
