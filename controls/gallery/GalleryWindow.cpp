/*
 * Lays out samples of the skinned controls in fixed states on one window, with a sheet of the skin
 * artwork below. The constructor does all the building: buttons and scroll bars become child
 * widgets that paint themselves, menus are rendered once into images, and the drawn elements,
 * captions and artwork are kept in lists. OnPaint then only walks those lists. Mouse messages are
 * forwarded to the drawn elements, which have no window of their own to receive them.
 */
#include "GalleryWindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QMouseEvent>
#include <QPainter>

#include "CButtonDUI.h"
#include "CImageDUI.h"
#include "CMorvaneMenu.h"
#include "CMorvaneScrollBar2.h"
#include "CPictureButton.h"
#include "CSkinScrollBar.h"
#include "CTextDUI.h"
#include "ControlMessages.h"
#include "Painting.h"
#include "ProgramEnvironment.h"
#include "SkinImage.h"

using namespace zavo;

namespace {

constexpr int kWidth = 1400;
constexpr int kHeight = 1620;
const QColor kCaption(170, 170, 171);

// The load's result is dropped here; SetStateImage leaves a state unchanged when it is given a
// null image.
QImage Skin(const char* name) {
    QImage image;
    LoadSkinImage(SkinFile(QString("skin/") + QString::fromUtf8(name)), image);
    return image;
}

// A button set up the way skinned windows do it: normal and selected images, with the
// hovered ones either separate or the same.
CPictureButton* MakeButton(QWidget* parent, int id, const char* normal, const char* selected,
                           const char* hover, const char* hoverSelected, bool hovered,
                           bool isSelected) {
    auto* button = new CPictureButton(parent, id);
    button->SetStateImage(Skin(normal), false, false);
    button->SetStateImage(Skin(selected), false, true);
    button->SetStateImage(Skin(hover), true, false);
    button->SetStateImage(Skin(hoverSelected), true, true);
    // The states are set by hand and last until the pointer visits: OnMouseLeave clears the
    // hovered flag, and a click inverts the selected one.
    button->SetHovered(hovered);
    button->SetSelected(isSelected);
    return button;
}

}  // namespace

GalleryWindow::GalleryWindow() : Window(nullptr, Kind::TopLevel) {
    SetWindowText(QStringLiteral("zavo-gallery"));
    resize(kWidth, kHeight);
    SetBackgroundColor(QColor(14, 12, 13));
    AddButtons(50);
    AddScrollBars(330);
    AddMenu(330);
    AddElements(330);
    // With the present window size this is 1360 by 980 pixels, starting below the control samples.
    artworkArea_ = QRect(20, 620, kWidth - 40, kHeight - 640);
    QDir skin(SkinFile("skin"));
    // The empty name stands for the skin folder itself, so its images come first and those of
    // update/ follow, each group sorted by name.
    for (const QString& dir : {QString(), QStringLiteral("update/")}) {
        for (const QString& file :
             QDir(skin.filePath(dir)).entryList({"*.png"}, QDir::Files, QDir::Name)) {
            if (file.contains('@')) {
                continue;
            }
            QImage image;
            if (LoadSkinImage(skin.filePath(dir + file), image) == 0) {
                // Four characters are cut to drop ".png"; the folder prefix stays, so the label of
                // an image from update/ tells it from one of the same name in skin/.
                artwork_.emplace_back(dir + file.chopped(4), image);
            }
        }
    }
    // Clicks in the gallery behave as in the programs.
    On(WM_MOUSEMOVE,
       [this](WParam w, LParam l) { ForwardDuiMouse(elements_, WM_MOUSEMOVE, w, l); });
    On(WM_LBUTTONDOWN,
       [this](WParam w, LParam l) { ForwardDuiMouse(elements_, WM_LBUTTONDOWN, w, l); });
    On(WM_LBUTTONUP,
       [this](WParam w, LParam l) { ForwardDuiMouse(elements_, WM_LBUTTONUP, w, l); });
    // The cast down to CButtonDUI rests on this notice being sent by that class alone. The notice
    // is valid only during the call, so nothing of it is kept. A clicked sample goes to the normal
    // state, whatever state it was set up to show.
    On(UM_DUI_NOTICE, [](WParam w, LParam) {
        auto* notice = PointerFrom<DuiNotice>(w);
        static_cast<CButtonDUI*>(notice->element)->SetState(CButtonDUI::kNormal);
    });
}

GalleryWindow::~GalleryWindow() {
    // The elements were made with new in AddElements and are held as plain pointers, so the window
    // frees them itself.
    for (CControlDUI* element : elements_) {
        delete element;
    }
}

// Only records the text for OnPaint and asks for no repaint, which is enough while the window is
// being built.
void GalleryWindow::Caption(int x, int y, const QString& text) {
    captions_.push_back({{x, y}, text});
}

void GalleryWindow::AddButtons(int top) {
    Caption(20, top - 20, "CPictureButton — normal, selected, hovered, hovered + selected");
    struct Row {
        const char* label;
        const char* normal;
        const char* selected;
        const char* hover;
        const char* hoverSelected;
    };
    const Row rows[] = {
        {"关闭", "关闭.png", "关闭.png", "关闭-选中.png", "关闭-选中.png"},
        {"最小化", "最小化.png", "最小化.png", "最小化-选中.png", "最小化-选中.png"},
        {"最大化", "最大化.png", "最大化.png", "最大化-选中.png", "最大化-选中.png"},
        {"置顶", "SetTop.png", "SetTop.png", "SetTop_Seleted.png", "SetTop_Seleted.png"},
        {"取消置顶", "NotSetTop.png", "NotSetTop.png", "NotSetTop_NotSelected.png",
         "NotSetTop_NotSelected.png"},
        {"播放/暂停", "bot播放.png", "暂停.png", "bot播放.png", "暂停.png"},
        {"音量/静音", "音量.png", "静音.png", "音量.png", "静音.png"},
        {"下一集", "下一集.png", "下一集.png", "下一集hover.png", "下一集hover.png"},
        {"迷你模式", "Mini_NotSelected.png", "Mini_NotSelected.png", "Mini.png", "Mini.png"},
        {"正常模式", "Normol_notSelected.png", "Normol_notSelected.png", "Normol.png",
         "Normol.png"},
        {"复选框", "check.png", "check2.png", "check.png", "check2.png"},
        {"单选", "check3.png", "check4.png", "check3.png", "check4.png"},
        {"在线片库", "在线片库.png", "在线片库2.png", "在线片库.png", "在线片库2.png"},
        {"伸缩", "伸缩-右.png", "伸缩-左.png", "伸缩-右.png", "伸缩-左.png"},
    };
    // Over a gradient strip, so transparent pixels visibly show the parent's background.
    // Two columns of seven rows; the four states side by side.
    int id = 2000;
    // Counts rows over both columns. With 14 rows of four buttons the ids run from 2000 to 2055,
    // and the two extra buttons at the end take 2056 and 2057.
    int index = 0;
    for (const Row& row : rows) {
        // Row 9, for example, lands in the second column at x 560 and y top + 2 * 36. More than 14
        // rows would keep filling the second column from its top, over the buttons already there.
        const int x = index < 7 ? 20 : 560;
        const int y = top + (index % 7) * 36;
        ++index;
        // The normal image sizes all four buttons of the row. They are not stretched, so a larger
        // image for another state would be cut at the button's edge.
        const QSize size = LogicalSize(Skin(row.normal));
        // Narrow images still get a cell of 24 + 12 = 36 pixels, which keeps the four states
        // apart.
        const int cellW = std::max(size.width(), 24) + 12;
        // Caption boxes are 16 high, so taking 8 from half the image height centres the label:
        // beside an image 30 high it starts 7 pixels down. Beside lower images it starts level
        // with the top.
        Caption(x, y + (size.height() > 16 ? size.height() / 2 - 8 : 0),
                QString::fromUtf8(row.label));
        int cx = x + 80;
        // The state counts in the button's own slot order, hovered * 2 + selected, which is also
        // the order the section caption names.
        for (int state = 0; state < 4; ++state) {
            auto* b = MakeButton(this, id++, row.normal, row.selected, row.hover, row.hoverSelected,
                                 state >= 2, state % 2 == 1);
            b->MoveWindow(cx, y, size.width(), size.height());
            cx += cellW;
        }
    }
    // A stretched button and one without images (undrawn).
    Caption(1100, top - 20, "stretched 48 × 38; missing image (undrawn)");
    // Created hovered, so it shows the hovered image scaled to the 48 by 38 rectangle set below.
    auto* stretched = MakeButton(this, id++, "关闭.png", "关闭.png", "关闭-选中.png",
                                 "关闭-选中.png", true, false);
    stretched->SetStretch(true);
    stretched->MoveWindow(1100, top, 48, 38);
    auto* empty = new CPictureButton(this, id++);
    empty->MoveWindow(1170, top, 48, 38);
}

void GalleryWindow::AddScrollBars(int top) {
    Caption(20, top - 20, "CSkinScrollBar: thumb, hot at end, none, short");
    const QString s = SkinFile("skin/");
    // Each bar covers 100 positions, 0 to 99, so the page argument reads as a percentage of the
    // whole.
    auto makeBar = [&](Qt::Orientation o, QRect r, int page, int pos) {
        auto* bar = new CSkinScrollBar(this, 101, o);
        bar->MoveWindow(r);
        const bool v = o == Qt::Vertical;
        const QString first = v ? "VScrollBar_T" : "HScrollBar_L";
        const QString second = v ? "VScrollBar_B" : "HScrollBar_R";
        const QString thumb = v ? "VScrollBar_main" : "HScrollBar_main";
        bar->SetScrollBarSkin(s + first + ".png", s + first + "_hot.png", s + second + ".png",
                              s + second + "_hot.png", s + thumb + ".png", s + thumb + "_hot.png",
                              s + (v ? "VScrollBar_bg.png" : "HScrollBar_bg.png"),
                              QColor(25, 25, 25));
        bar->SetScrollInfo(0, 99, page, pos);
        return bar;
    };
    makeBar(Qt::Vertical, QRect(30, top, 10, 200), 20, 30);
    // Position 80 is the last one for page 20 (99 - 20 + 1), so the thumb sits at the far end. The
    // hit test then finds it from 157 up to 195, which is why the pointer is placed at 170.
    CSkinScrollBar* hot = makeBar(Qt::Vertical, QRect(60, top, 10, 200), 20, 80);
    // The pointer resting on its thumb makes it hot, as a real hover would.
    QMouseEvent hover(QEvent::MouseMove, QPointF(5, 170), QPointF(5, 170), QPointF(5, 170),
                      Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    // sendEvent delivers the event before it returns and takes no ownership, so the event can live
    // on the stack.
    QCoreApplication::sendEvent(hot, &hover);
    // A page of 100 out of 100 leaves no range to scroll, so no thumb is drawn.
    makeBar(Qt::Vertical, QRect(90, top, 10, 200), 100, 0);
    // Two arrows of 5 pixels leave 4 of the 14 for the track, too few for a thumb.
    makeBar(Qt::Vertical, QRect(120, top, 10, 14), 20, 0);
    makeBar(Qt::Horizontal, QRect(150, top, 200, 10), 30, 50);
    makeBar(Qt::Horizontal, QRect(150, top + 30, 200, 10), 100, 0);

    Caption(380, top - 20, "CMorvaneScrollBar2");
    // With a page of 10 out of 100 the position can go up to 90, so these are the start, the
    // middle and the end.
    const float positions[] = {0, 45, 90};
    for (int i = 0; i < 3; ++i) {
        auto* bar = new CMorvaneScrollBar2(this, 100, Qt::Vertical);
        bar->MoveWindow(390 + 30 * i, top, 10, 200);
        bar->SetScrollBarRange(positions[i], 10, 100);
    }
    auto* strip = new CMorvaneScrollBar2(this, 101, Qt::Horizontal);
    strip->MoveWindow(490, top, 200, 10);
    strip->SetScrollBarRange(30, 20, 100);
}

void GalleryWindow::AddMenu(int top) {
    Caption(740, top - 20, "CMorvaneMenu");
    // Plain (the library panel's colours), then with icons and their selector.
    for (int withIcons = 0; withIcons < 2; ++withIcons) {
        // The menu is never opened: its items are drawn into an image, and since only that image
        // is kept, the menu can go out of scope after each pass.
        CMorvaneMenu menu;
        menu.AppendItem(QStringLiteral("刷新"), 111);
        menu.AppendSeparator();
        menu.AppendItem(QStringLiteral("系统设置"), 222);
        menu.AppendItem(QStringLiteral("播放"), 333);
        menu.MakeOwnerDrawn();
        if (withIcons) {
            menu.SetIcons(true);
            for (int id : {111, 222, 333}) {
                menu.SetItemIcons(id, Skin("顺序icon2.png"), Skin("顺序icon.png"));
            }
            menu.SetItemIconSelector(1, 222);
        }
        // Must follow the order of the items appended above, since entry i is both the height of
        // action i and its step down the image.
        const int heights[] = {CMorvaneMenu::kItemHeight, CMorvaneMenu::kSeparatorHeight,
                               CMorvaneMenu::kItemHeight, CMorvaneMenu::kItemHeight};
        QImage shot(CMorvaneMenu::kItemWidth, 3 * CMorvaneMenu::kItemHeight + 1,
                    QImage::Format_ARGB32_Premultiplied);
        shot.fill(QColor(247, 246, 252));
        QPainter p(&shot);
        int y = 0;
        for (int i = 0; i < 4; ++i) {
            // The last argument is true for one entry only, 系统设置, the same item that the icon
            // selector names in the second pass.
            menu.DrawItem(p, QRect(0, y, CMorvaneMenu::kItemWidth, heights[i]),
                          *menu.ItemOf(menu.actions()[i]), i == 2);
            y += heights[i];
        }
        // The painter lets go of the image before it is copied into the list.
        p.end();
        menuShots_.emplace_back(QPoint(740, top + withIcons * 90), shot);
    }
}

void GalleryWindow::AddElements(int top) {
    Caption(900, top - 20, "CImageDUI, CTextDUI, CButtonDUI states; outlined");
    // Whatever is made here must also go into elements_: that list is what gets drawn, receives
    // the mouse and is freed in the destructor.
    auto* image = new CImageDUI(this, 1);
    image->SetRect(QRect(900, top, 64, 64));
    image->SetImageFile(SkinFile("skin/暂停d.png"));
    elements_.push_back(image);
    // Font, colour and alignment are left alone, so this sample shows the defaults of CTextDUI.
    auto* text = new CTextDUI(this, 2);
    text->SetRect(QRect(980, top, 200, 20));
    text->SetText(QStringLiteral("Default text element"));
    elements_.push_back(text);
    const char* labels[] = {"normal", "hovered", "pressed", "fourth"};
    // A step of 84 leaves 8 pixels between buttons 76 wide; the captions below use the same step.
    for (int state = 0; state < 4; ++state) {
        auto* button = new CButtonDUI(this, 10 + state);
        button->SetRect(QRect(980 + state * 84, top + 30, 76, 31));
        button->SetButtonImages(SkinFile("skin/cancel.png"), SkinFile("skin/ok.png"),
                                SkinFile("skin/update/确定.png"), SkinFile("skin/update/取消.png"));
        button->SetState(state);
        elements_.push_back(button);
        Caption(980 + state * 84, top + 66, QString::fromLatin1(labels[state]));
    }
    for (int state = 0; state < 4; ++state) {
        auto* button = new CButtonDUI(this, 20 + state);
        button->SetRect(QRect(980 + state * 84, top + 90, 76, 28));
        const QColor backs[] = {QColor(40, 40, 42), QColor(70, 56, 40), QColor(255, 144, 0),
                                QColor(90, 90, 96)};
        // Colours are given just for the one state this button shows, and the label is the same
        // for all four.
        button->SetStateColors(state, backs[state], QColor(255, 144, 0), QColor(240, 240, 240));
        button->SetBorder(true);
        button->SetText(QStringLiteral("按钮"));
        button->SetState(state);
        elements_.push_back(button);
    }
    auto* hidden = new CTextDUI(this, 30);
    hidden->SetRect(QRect(980, top + 130, 300, 20));
    hidden->SetText(QStringLiteral("hidden element: never drawn"));
    // Hidden but still listed, which shows that drawing skips it and lets the destructor free it.
    hidden->SetVisible(false);
    elements_.push_back(hidden);
}

void GalleryWindow::OnPaint(QPainter& painter, const QRegion& dirty) {
    painter.setRenderHint(QPainter::Antialiasing, true);
    // A gradient behind the buttons: their transparent pixels must show it.
    QLinearGradient ground(0, 40, 0, 300);
    ground.setColorAt(0, QColor(60, 44, 28));
    ground.setColorAt(1, QColor(18, 18, 20));
    // The buttons copy their background from what the window paints, so the strip must reach past
    // the rows. The last row starts at 50 + 6 * 36 = 266, and the strip ends at 302.
    painter.fillRect(QRect(10, 40, 1070, 262), ground);
    const QFont caption = SkinFont(QStringLiteral("宋体"), 12);
    DrawTextIn(painter, QRect(20, 4, 800, 20), QStringLiteral("ZavoTV skinned controls"),
               SkinFont(QStringLiteral("宋体"), 15, true), QColor(255, 144, 0));
    for (const Text& t : captions_) {
        DrawTextIn(painter, QRect(t.at, QSize(560, 16)), t.text, caption, kCaption);
    }
    for (const auto& [at, shot] : menuShots_) {
        painter.drawImage(at, shot);
    }
    DrawDuiElements(painter, elements_, dirty);
    // The artwork sheet: every image at its own size with its name.
    DrawTextIn(painter, QRect(artworkArea_.topLeft() - QPoint(0, 20), QSize(400, 16)),
               QStringLiteral("skin/ and skin/update/ artwork"), caption, QColor(255, 144, 0));
    painter.fillRect(artworkArea_, QColor(25, 25, 25));
    const QFont small = SkinFont(QStringLiteral("宋体"), 10);
    constexpr int kCellW = 112, kCellH = 84, kBoxW = 104, kBoxH = 62;
    // 1360 / 112 gives 12 cells in a row. The width must stay at 112 or more, since the loop
    // divides by this count.
    const int perRow = artworkArea_.width() / kCellW;
    for (size_t i = 0; i < artwork_.size(); ++i) {
        const auto& [name, image] = artwork_[i];
        const int x = artworkArea_.left() + 4 + static_cast<int>(i % perRow) * kCellW;
        const int y = artworkArea_.top() + 4 + static_cast<int>(i / perRow) * kCellH;
        // Stops at the first row that would not fit whole. With the present sizes 11 rows fit, so
        // at most 132 images are shown and later ones are dropped.
        if (y + kCellH > artworkArea_.bottom()) {
            break;
        }
        QSize size = LogicalSize(image);
        // Images are only ever shrunk to the box, never enlarged: 208 by 62 becomes 104 by 31, and
        // a small icon keeps its size.
        if (size.width() > kBoxW || size.height() > kBoxH) {
            size = size.scaled(kBoxW, kBoxH, Qt::KeepAspectRatio);
        }
        painter.fillRect(QRect(x, y, kBoxW, kBoxH), QColor(36, 36, 38));
        // Half the spare room goes on each side, so an image 104 by 31 starts 15 pixels down in
        // its box of 62.
        DrawImageStretched(
            painter,
            QRect(QPoint(x + (kBoxW - size.width()) / 2, y + (kBoxH - size.height()) / 2), size),
            image);
        DrawTextIn(painter, QRect(x, y + kBoxH + 2, kBoxW, 14), name, small, QColor(130, 130, 134),
                   Qt::AlignHCenter | Qt::AlignVCenter);
    }
}
