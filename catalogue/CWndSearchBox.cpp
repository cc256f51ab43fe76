#include "CWndSearchBox.h"

#include <QEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

#include "CWndList.h"
#include "FilmListMessages.h"
#include "InputFilter.h"
#include "ListWidgetMessages.h"
#include "MainWindowMessages.h"
#include "Painting.h"
#include "ProgramEnvironment.h"
#include "SearchBoxMessages.h"
#include "SearchBoxNotices.h"
#include "SkinImage.h"
#include "WidgetPainting.h"

using namespace zavo;

CWndSearchBox::CWndSearchBox(QWidget* panel) : Window(panel, Kind::Child, 0) {
    SetBackgroundColor(Qt::black);
    LoadSkinImage(SkinFile("skin/搜索新.png"), button_);
    edit_ = new QLineEdit(this);
    SetControlIdOf(edit_, kEditId);
    edit_->setFrame(false);
    edit_->setFocusPolicy(Qt::ClickFocus);  // focus only by a click: the hint shows meanwhile
    edit_->setFont(SkinFont("宋体", 12));
    edit_->setStyleSheet(
        "QLineEdit { background: black; color: rgb(112, 112, 112); border: none; }"
        "QLineEdit:focus { color: white; }");
    edit_->installEventFilter(this);
    // Enter starts a search here, though the panel around swallows it.
    KeepKeys({VK_RETURN});
    connect(edit_, &QLineEdit::textChanged, this, [this](const QString& text) {
        text_ = text;
        SendToParent(UM_SEARCH_TEXT, PointerWParam(&text_));
        // The viewer emptied the edit: offer what was searched before.
        if (text.isEmpty() && edit_->hasFocus())
            ShowRecentKeywords();
    });
    list_ = new CWndList(this, UM_SEARCH_SET_TEXT);
    resize(200, kHeight);

    On(WM_SIZE, [this] { Layout(); });
    On(WM_LBUTTONDOWN, [this](WParam, LParam l) {
        ClickedInBox();
        if (ButtonRect().contains(QPoint(XFromLParam(l), YFromLParam(l))))
            StartSearch();
    });
    On(UM_SEARCH_FINISHED, [this] { busy_ = false; });
    On(UM_SEARCH_FAILED, [this] { busy_ = false; });
    On(UM_SEARCH_SET_TEXT, [this](WParam w, LParam) {
        const QString* text = PointerFrom<const QString>(w);
        if (!text || text->isEmpty())
            return;
        edit_->setText(*text);
        edit_->setCursorPosition(static_cast<int>(text->size()));
    });
    OnTimer(kHintTimer, [this] { WriteHintIfIdle(); });
    SetTimer(kHintTimer, kHintMs);
}

QString CWndSearchBox::EditText() const {
    return edit_->text();
}

QRect CWndSearchBox::ButtonRect() const {
    return QRect(width() - height(), 0, height(), height());
}

void CWndSearchBox::Layout() {
    const QRect button = ButtonRect();
    const int editHeight = edit_->sizeHint().height();
    edit_->setGeometry(8, (height() - editHeight) / 2, std::max(0, button.left() - 8), editHeight);
}

void CWndSearchBox::StartSearch() {
    const QString keyword = edit_->text().trimmed();
    if (!keyword.isEmpty() && keyword != last_ && !busy_) {
        last_ = keyword;
        keyword_ = keyword;
        Remember(keyword);
        busy_ = true;
        list_->HidePopup();
        PostToParent(UM_SEARCH_START, PointerWParam(&keyword_), Handle());
    } else {
        PostToParent(UM_SEARCH_SHOW);
    }
}

void CWndSearchBox::Remember(const QString& keyword) {
    recent_.removeAll(keyword);
    recent_.prepend(keyword);
    while (recent_.size() > kRecentKeywords) recent_.removeLast();
}

bool CWndSearchBox::ShowRecentKeywords() {
    if (recent_.isEmpty() || !edit_->text().isEmpty())
        return false;
    list_->Clear();
    for (const QString& keyword : recent_) list_->AddRow(keyword, kRecentRowHeight);
    list_->DropDown();
    return true;
}

void CWndSearchBox::ClickedInBox() {
    if (main_ != 0)
        zavo::PostMessage(main_, UM_PLAYER_KEYS, 0, 0);
}

void CWndSearchBox::SelectUntouchedHint() {
    // The viewer's first character replaces the hint instead of landing inside it, wherever
    // the click put the cursor; Enter alone still searches for the hint.
    if (hintShown_ && edit_->text() == hint_)
        edit_->selectAll();
    hintShown_ = false;
}

void CWndSearchBox::WriteHintIfIdle() {
    if (!edit_->text().isEmpty() || edit_->hasFocus() || hint_.isEmpty())
        return;
    const QPoint pointer = CursorPos();
    if (GetWindowRect().contains(pointer))
        return;
    if (list_->isVisible() && list_->GetWindowRect().contains(pointer))
        return;
    edit_->setText(hint_);
    hintShown_ = true;
}

bool CWndSearchBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edit_) {
        if (event->type() == QEvent::MouseButtonPress) {
            ClickedInBox();
            list_->HidePopup();
        } else if (event->type() == QEvent::InputMethod) {
            if (!static_cast<QInputMethodEvent*>(event)->commitString().isEmpty())
                SelectUntouchedHint();
        } else if (event->type() == QEvent::KeyPress) {
            const auto* press = static_cast<QKeyEvent*>(event);
            if (!press->text().isEmpty() && press->text().at(0).isPrint())
                SelectUntouchedHint();
            const int key = press->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                StartSearch();
                return true;
            }
            if (key == Qt::Key_Down && ShowRecentKeywords())
                return true;
        }
    }
    return Window::eventFilter(watched, event);
}

void CWndSearchBox::OnPaint(QPainter& painter, const QRegion&) {
    DrawImageCentred(painter, ButtonRect(), button_);
}
