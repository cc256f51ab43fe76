/*
 * Draws one channel tile and turns a press on its picture button or its title into a message to
 * the player. The owner fills it through SetEntry and SetPicture. The mouse handlers and OnPaint
 * both take the title's place from LinkArea, so the text and its press area coincide.
 */
#include "CLiveItemShow.h"

#include <QFontMetrics>
#include <QPainter>
#include <cstring>

#include "CPictureButton.h"
#include "MessageRouter.h"
#include "Painting.h"
#include "PlayerMessages.h"  // UM_PLAYER_PLAY_CAROUSEL
#include "ProgramEnvironment.h"
#include "SkinImage.h"
#include "StrCoding.h"

namespace {

QFont TitleFont() {
    return zavo::SkinFont(QStringLiteral("新宋体"), 12);
}

}  // namespace

CLiveItemShow::CLiveItemShow(QWidget* parent, zavo::WindowHandle player)
    : Window(parent, Kind::Child, kDialogId), player_(player) {
    SetBackgroundColor(QColor(0, 0, 0));
    button_ = new CPictureButton(this, kButtonId);
    button_->SetStretch(true);
    button_->SetHandCursor(true);
    zavo::LoadSkinImage(zavo::SkinFile("skin/zhibo.png"), mark_);
    OnCommand(kButtonId, [this] { Play(); });
    On(zavo::WM_SIZE, [this] { Place(); });
    On(zavo::WM_MOUSEMOVE, [this](zavo::WParam, zavo::LParam l) {
        bool link = LinkArea().contains(zavo::XFromLParam(l), zavo::YFromLParam(l));
        SetCursorShape(link ? Cursor::Hand : Cursor::Arrow);
    });
    On(zavo::WM_LBUTTONDOWN, [this](zavo::WParam, zavo::LParam l) {
        if (LinkArea().contains(zavo::XFromLParam(l), zavo::YFromLParam(l)))
            Play();
    });
    Place();
}

// Keeps the pointer, not a copy, and Play passes the same address on, so the entry must stay in
// place while the tile can be pressed. Null clears the title.
void CLiveItemShow::SetEntry(const CarouselEntry* entry) {
    entry_ = entry;
    std::string utf8;
    if (entry != nullptr)
        StrCoding().GbkToUtf8(entry->title, static_cast<int>(std::strlen(entry->title)), utf8);
    title_ = QString::fromStdString(utf8);
    SetToolTipText(title_);
    Invalidate();
}

bool CLiveItemShow::SetPicture(const QString& path) {
    QImage image;
    // On failure the button keeps its former image; hiding the tile is left to the caller.
    if (!image.load(path) || image.isNull())
        return false;
    button_->SetAllStateImages(image);
    return true;
}

void CLiveItemShow::Place() {
    // One offset serves both axes, so the picture is centred in a square as wide as the tile:
    // width 97 gives (97 - 77) / 2 = 10.
    int at = (width() - kButtonSize) / 2;
    button_->MoveWindow(at, at, kButtonSize, kButtonSize);
}

QRect CLiveItemShow::LinkArea() const {
    if (title_.isEmpty())
        return {};
    QFontMetrics fm(TitleFont());
    int w = fm.horizontalAdvance(title_);
    // Lies below that square: a 60-pixel title in a tile 100 wide starts at x = 20, y = 115.
    return QRect((width() - w) / 2, width() + 15, w, fm.height());
}

void CLiveItemShow::Play() {
    if (entry_ != nullptr)
        zavo::SendMessage(player_, UM_PLAYER_PLAY_CAROUSEL, reinterpret_cast<zavo::WParam>(entry_),
                          0);
}

void CLiveItemShow::OnPaint(QPainter& p, const QRegion&) {
    p.fillRect(rect(), Qt::black);
    if (title_.isEmpty())
        return;
    QSize m = zavo::LogicalSize(mark_);
    zavo::DrawImage(p, QPoint((width() - m.width()) / 2, 0), mark_);
    zavo::DrawTextIn(p, LinkArea(), title_, TitleFont(), QColor(Qt::white),
                     Qt::AlignHCenter | Qt::AlignTop);
}
