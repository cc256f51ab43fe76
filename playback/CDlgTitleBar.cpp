/*
 * Draws the title and a row of window buttons, each of which sends its table entry's command to
 * the main window. Layout works out visibility and position from the bar's width, mode_ and
 * topMost_, so a resize, SetMainMode and SetTopMost each run it. The title plays no part in that:
 * a new one only causes a repaint, and TitleRect measures it afresh.
 */
#include "CDlgTitleBar.h"

#include <QFontMetrics>
#include <QPainter>

#include "CPictureButton.h"
#include "MainWindowMessages.h"
#include "Messages.h"
#include "Painting.h"
#include "PlayerMessages.h"
#include "ProgramEnvironment.h"
#include "SkinImage.h"

namespace zavo {

namespace {

constexpr int kIdMin = 1080;
constexpr int kIdMax = 1081;
constexpr int kIdClose = 1082;
constexpr int kIdNormal = 1083;
constexpr int kIdTopMost = 1086;
constexpr int kIdNotTopMost = 1088;
// The main window's mini size: the bar is exactly this wide there.
constexpr int kMiniWidth = 396;

struct ButtonSpec {
    int id;
    const char* normal;
    const char* over;
    const char* tip;
    WParam command;
};

// The order here is the order on screen from right to left, as Layout walks the table from the
// right edge. A tip must be a string, empty for none, because the constructor reads its first
// character.
const ButtonSpec kButtons[] = {
    {kIdMin, "skin/Mini_最小化.png", "skin/Mini_最小化-选中.png", "", kWindowCommandMinimise},
    {kIdMax, "skin/Mini_最大化.png", "skin/Mini_最大化-选中.png", "", kWindowCommandMiniMaximise},
    {kIdClose, "skin/Mini_关闭.png", "skin/Mini_关闭-选中.png", "", kWindowCommandClose},
    {kIdNormal, "skin/Normol_notSelected.png", "skin/Normol.png", "普通模式",
     kWindowCommandLeaveFullScreenKey},
    {kIdTopMost, "skin/SetTop.png", "skin/SetTop_Seleted.png", "置顶", kWindowCommandTopMostOn},
    {kIdNotTopMost, "skin/NotSetTop.png", "skin/NotSetTop_NotSelected.png", "取消置顶",
     kWindowCommandTopMostOff},
};

// TitleRect measures and OnPaint draws with this same font; a different one in either place would
// put the text off centre.
QFont TitleFont() {
    return SkinFont(QStringLiteral("新宋体"), 12);
}

}  // namespace

CDlgTitleBar::CDlgTitleBar(QWidget* parent, WindowHandle mainWindow)
    : Window(parent, Kind::Child, kIdPlayerTitleBar), main_(mainWindow) {
    SetBackgroundColor(QColor(20, 20, 20));
    SetLayeredAlpha(200);
    for (const ButtonSpec& spec : kButtons) {
        auto* button = new CPictureButton(this, spec.id);
        QImage normal, over;
        LoadSkinImage(SkinFile(QString::fromUtf8(spec.normal)), normal);
        LoadSkinImage(SkinFile(QString::fromUtf8(spec.over)), over);
        // The normal image goes into all states first, then the pointer-over states, selected or
        // not, are replaced.
        button->SetAllStateImages(normal);
        button->SetStateImage(over, true, false);
        button->SetStateImage(over, true, true);
        if (*spec.tip)
            button->setToolTip(QString::fromUtf8(spec.tip));
        const WParam command = spec.command;
        OnCommand(spec.id, [this, command] {
            if (main_)
                zavo::SendMessage(main_, UM_WINDOW_COMMAND, command, 0);
        });
    }
    On(WM_SIZE, [this] { Layout(); });
    On(WM_LBUTTONDOWN, [this] { BeginCaptionDrag(); });
    // Must follow the loop above, since Layout expects every button of the table to exist.
    Layout();
}

void CDlgTitleBar::SetTitle(const QString& title) {
    if (title == title_)
        return;
    title_ = title;
    Invalidate();
}

void CDlgTitleBar::SetMainMode(int mode) {
    mode_ = mode;
    Layout();
}

void CDlgTitleBar::SetTopMost(bool topMost) {
    topMost_ = topMost;
    Layout();
}

QRect CDlgTitleBar::TitleRect() const {
    const QFontMetrics metrics(TitleFont());
    const int w = metrics.horizontalAdvance(title_);
    return QRect((width() - w) / 2, 10, w, metrics.height());
}

void CDlgTitleBar::Layout() {
    const bool mini = width() == kMiniWidth;
    const bool shown = mode_ != 0 && mode_ != 2;
    int right = width() - 6;
    for (const ButtonSpec& spec : kButtons) {
        QWidget* button = GetDlgItem(spec.id);
        bool visible = shown;
        // At exactly 396 wide the mode is ignored: minimise, maximise, close and the one top-most
        // button that fits topMost_ are shown. With 20-pixel buttons they stand at x 370, 346, 322
        // and 298.
        if (mini) {
            visible = spec.id == kIdMin || spec.id == kIdMax || spec.id == kIdClose ||
                      (spec.id == kIdTopMost && !topMost_) ||
                      (spec.id == kIdNotTopMost && topMost_);
        }
        // A button whose image did not load still gets 20 by 20 pixels, so it keeps an area to
        // click.
        const QSize size =
            static_cast<CPictureButton*>(button)->StateImage(false, false).isNull()
                ? QSize(20, 20)
                : LogicalSize(static_cast<CPictureButton*>(button)->StateImage(false, false));
        static_cast<Window*>(button)->MoveWindow(right - size.width(), 6, size.width(),
                                                 size.height());
        // A hidden button is placed too but takes up no room, so the next visible one lands on the
        // same spot and no gap is left.
        if (visible)
            right -= size.width() + 4;
        button->setVisible(visible);
    }
}

void CDlgTitleBar::OnPaint(QPainter& painter, const QRegion&) {
    if (title_.isEmpty())
        return;
    DrawTextIn(painter, TitleRect(), title_, TitleFont(), QColor(255, 255, 255),
               Qt::AlignLeft | Qt::AlignVCenter);
}

}  // namespace zavo
