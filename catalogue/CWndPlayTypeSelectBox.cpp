#include "CWndPlayTypeSelectBox.h"

#include <QLineEdit>
#include <QPainter>

#include "CWndPlayTypeSelectList.h"
#include "FilmListMessages.h"
#include "ListWidgetMessages.h"
#include "Painting.h"
#include "ProgramEnvironment.h"
#include "SkinImage.h"
#include "WidgetPainting.h"

using namespace zavo;

namespace {
const char* const kChoiceTexts[] = {"在线列表", "本地列表", "显示全部"};
}

CWndPlayTypeSelectBox::CWndPlayTypeSelectBox(QWidget* panel) : Window(panel, Kind::Child, 0) {
    SetBackgroundColor(Qt::black);
    LoadSkinImage(SkinFile("skin/下拉按钮icon.png"), button_);
    edit_ = new QLineEdit(this);
    SetControlIdOf(edit_, kEditId);
    edit_->setReadOnly(true);
    edit_->setFrame(false);
    edit_->setFocusPolicy(Qt::NoFocus);  // no caret
    edit_->setCursor(Qt::ArrowCursor);
    edit_->setFont(SkinFont("新宋体", 12, true));
    edit_->setStyleSheet(
        "QLineEdit { background: black; color: rgb(170, 170, 170); border: none; }"
        "QLineEdit:hover { color: white; }");
    list_ = new CWndPlayTypeSelectList(this);
    resize(kWidth, kHeight);
    On(WM_SIZE,
       [this] { edit_->setGeometry(4, 0, std::max(0, width() - height() - 4), height()); });
    On(WM_LBUTTONDOWN, [this](WParam, LParam l) {
        if (ButtonRect().contains(QPoint(XFromLParam(l), YFromLParam(l))))
            OpenList();
    });
    On(UM_FILTER_LIST_CHOICE, &CWndPlayTypeSelectBox::OnListChoice);
    On(UM_FILTER_SHOW_ALL, [this] { SetChoice(2); });
    SetChoice(2);
}

QString CWndPlayTypeSelectBox::ChoiceText(int choice) {
    if (choice < 0 || choice > 2)
        return {};
    return QString::fromUtf8(kChoiceTexts[choice]);
}

int CWndPlayTypeSelectBox::ChoiceOfText(const QString& text) {
    for (int choice = 0; choice < 3; ++choice)
        if (text == ChoiceText(choice))
            return choice;
    return -1;
}

std::vector<int> CWndPlayTypeSelectBox::ListedChoices(int chosen) {
    std::vector<int> listed;
    for (int choice : {2, 1, 0})
        if (choice != chosen)
            listed.push_back(choice);
    return listed;
}

void CWndPlayTypeSelectBox::SetChoice(int choice) {
    if (choice < 0 || choice > 2)
        return;
    choice_ = choice;
    edit_->setText(ChoiceText(choice));
    list_->Clear();
    for (int listed : ListedChoices(choice)) list_->AddRow(ChoiceText(listed), kRowHeight);
}

QString CWndPlayTypeSelectBox::EditText() const {
    return edit_->text();
}

QRect CWndPlayTypeSelectBox::ButtonRect() const {
    return QRect(width() - height(), 0, height(), height());
}

void CWndPlayTypeSelectBox::OpenList() {
    list_->DropDown();
}

void CWndPlayTypeSelectBox::OnListChoice(WParam text, LParam) {
    const QString* chosen = PointerFrom<const QString>(text);
    if (!chosen)
        return;
    const int choice = ChoiceOfText(*chosen);
    if (choice < 0)
        return;  // an empty or unknown text
    SetChoice(choice);
    SendToParent(UM_PLAYLIST_FILTER, static_cast<WParam>(choice));
}

void CWndPlayTypeSelectBox::OnPaint(QPainter& painter, const QRegion&) {
    DrawImageCentred(painter, ButtonRect(), button_);
}
