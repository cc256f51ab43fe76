/*
 * Paints pop-up menus as flat items and returns the chosen command id. MakeOwnerDrawn records the
 * items of a menu tree, and the setters then change icons and colours on those records. This menu
 * paints itself in paintEvent; the other menus in the tree are painted through an event filter,
 * and both ways end in PaintMenu and DrawItem. Apart from that, an application-wide hook gives
 * other menus the frameless style but leaves their items to Qt.
 */
#include "CMorvaneMenu.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>

#include "Painting.h"

namespace {

// Marks a menu that already has the flat style, so that MenuHook leaves it alone.
const char kHookedProperty[] = "zavoFlatMenu";
// Set on a menu whose items a CMorvaneMenu draws: it takes that menu's item sizes.
const char kOwnerDrawnProperty[] = "zavoOwnerDrawnMenu";

// Flat menus: no panel frame or margins; our item sizes.
class FlatMenuStyle : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        switch (metric) {
            case PM_MenuPanelWidth:
            case PM_MenuHMargin:
            case PM_MenuVMargin:
            case PM_MenuDesktopFrameWidth:
                return 0;
            default:
                return QProxyStyle::pixelMetric(metric, option, widget);
        }
    }
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override {
        // Fixed sizes apply only to menus painted here; the text is not measured, so a long one
        // does not widen the menu. Other menus keep the size the base style works out.
        if (type == CT_MenuItem && widget &&
            (qobject_cast<const CMorvaneMenu*>(widget) ||
             widget->property(kOwnerDrawnProperty).toBool())) {
            const auto* item = static_cast<const QStyleOptionMenuItem*>(option);
            return item->menuItemType == QStyleOptionMenuItem::Separator
                       ? QSize(CMorvaneMenu::kItemWidth, CMorvaneMenu::kSeparatorHeight)
                       : QSize(CMorvaneMenu::kItemWidth, CMorvaneMenu::kItemHeight);
        }
        return QProxyStyle::sizeFromContents(type, option, size, widget);
    }
};

// One style serves every menu. QWidget::setStyle does not take ownership, so the application
// object owns it and must exist before the first call.
QStyle* FlatStyle() {
    static QStyle* style = [] {
        auto* s = new FlatMenuStyle();
        s->setParent(qApp);
        return s;
    }();
    return style;
}

class MenuHook : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Qt sends Polish before a widget is first shown, early enough to change its style and
        // window flags. The mark is set first, so a later Polish does nothing, and returning false
        // lets the event go on to the menu.
        if (event->type() == QEvent::Polish) {
            if (auto* menu = qobject_cast<QMenu*>(watched);
                menu && !menu->property(kHookedProperty).toBool()) {
                menu->setProperty(kHookedProperty, true);
                menu->setStyle(FlatStyle());
                menu->setWindowFlag(Qt::NoDropShadowWindowHint, true);
            }
        }
        return false;
    }
};

}  // namespace

CMorvaneMenu::CMorvaneMenu(QWidget* parent) : QMenu(parent) {
    setProperty(kHookedProperty, true);
    setStyle(FlatStyle());
    setWindowFlag(Qt::NoDropShadowWindowHint, true);
    setFont(zavo::SkinFont(QStringLiteral("宋体"), 12));
}

// Avoid ids 0 and -1: Run returns 0 for a dismissed menu, and DrawItem draws -1 as a separator.
QAction* CMorvaneMenu::AppendItem(const QString& text, int commandId) {
    QAction* action = addAction(text);
    action->setData(commandId);
    return action;
}

void CMorvaneMenu::AppendSeparator() {
    QAction* action = addSeparator();
    action->setData(-1);
}

CMorvaneMenu::~CMorvaneMenu() {
    ReleaseDrawnMenus();
}

// Old menus are released before the new ones are collected, since both steps set the same property
// and filter. The records start afresh, so icons and selectors set earlier are gone and must be
// set again after this call.
void CMorvaneMenu::MakeOwnerDrawn(QMenu* menu) {
    ReleaseDrawnMenus();
    items_.clear();
    actions_.clear();
    Collect(menu ? menu : this);
    update();
}

void CMorvaneMenu::RepaintAll() {
    update();
    for (const QPointer<QMenu>& menu : drawn_) {
        if (menu) {
            menu->update();
        }
    }
}

// Gives the menus back their own painting and item sizes; the flat style and the font stay.
// Entries whose menu has been deleted read as null and are skipped.
void CMorvaneMenu::ReleaseDrawnMenus() {
    for (const QPointer<QMenu>& menu : drawn_) {
        if (menu) {
            menu->removeEventFilter(this);
            menu->setProperty(kOwnerDrawnProperty, QVariant());
            menu->update();
        }
    }
    drawn_.clear();
}

void CMorvaneMenu::Collect(QMenu* menu) {
    if (menu != this) {
        // Drawn here, like this menu's own items: same colours, font and sizes.
        drawn_.emplace_back(menu);
        menu->setProperty(kOwnerDrawnProperty, true);
        menu->setProperty(kHookedProperty, true);
        menu->setStyle(FlatStyle());
        menu->setWindowFlag(Qt::NoDropShadowWindowHint, true);
        menu->setFont(font());
        menu->installEventFilter(this);
        menu->update();
    }
    // Depth first, with a sub-menu's items straight after the item that opens it: A, B (X, Y), C
    // is recorded as A, B, X, Y, C. items_ and actions_ must grow together, because ItemOf uses
    // one index for both.
    for (QAction* action : menu->actions()) {
        MorvaneMenuItem item;
        item.text = action->text();
        // An action without data gets id 0.
        item.commandId = action->isSeparator() ? -1 : action->data().toInt();
        items_.push_back(item);
        actions_.push_back(action);
        if (QMenu* sub = action->menu()) {
            Collect(sub);
        }
    }
}

// Changes every record with this id, in sub-menus too. Before the items are recorded there is
// nothing to match and the call has no effect; the same holds for SetItemIcons.
void CMorvaneMenu::SetItemIconSelector(int value, int commandId) {
    for (MorvaneMenuItem& item : items_) {
        if (item.commandId == commandId) {
            item.iconSelector = value;
        }
    }
    RepaintAll();
}

void CMorvaneMenu::SetItemIcons(int commandId, const QImage& first, const QImage& second) {
    for (MorvaneMenuItem& item : items_) {
        if (item.commandId == commandId) {
            item.icons[0] = first;
            item.icons[1] = second;
        }
    }
    RepaintAll();
}

void CMorvaneMenu::SetIcons(bool on) {
    icons_ = on;
    RepaintAll();
}

void CMorvaneMenu::SetColors(QColor textNormal, QColor textSelected, QColor backNormal,
                             QColor backSelected, QColor separator) {
    textNormal_ = textNormal;
    textSelected_ = textSelected;
    backNormal_ = backNormal;
    backSelected_ = backSelected;
    separator_ = separator;
    RepaintAll();
}

int CMorvaneMenu::Run(const QPoint& globalPosition) {
    if (items_.empty()) {
        MakeOwnerDrawn();
    }
    // exec blocks until the menu closes and gives null when nothing was chosen.
    QAction* chosen = exec(globalPosition);
    return chosen ? chosen->data().toInt() : 0;
}

// Actions are compared by address and never dereferenced. The result points into items_ and is
// good only until the next MakeOwnerDrawn.
const MorvaneMenuItem* CMorvaneMenu::ItemOf(const QAction* action) const {
    for (size_t i = 0; i < actions_.size(); ++i) {
        if (actions_[i] == action) {
            return &items_[i];
        }
    }
    return nullptr;
}

void CMorvaneMenu::DrawItem(QPainter& painter, const QRect& box, const MorvaneMenuItem& item,
                            bool selected) const {
    if (item.commandId == -1) {
        painter.fillRect(QRect(box.x(), box.y(), box.width(), 1), separator_);
        if (icons_) {
            // Covers the line under the icon column: in a box 100 wide the separator shows from x
            // 25 to 99.
            painter.fillRect(QRect(box.x(), box.y(), kIconWidth, 1), backNormal_);
        }
        return;
    }
    painter.fillRect(box, selected ? backSelected_ : backNormal_);
    QRect textBox = box;
    if (icons_) {
        // The text is centred in what is left of the icon column, 75 of 100 pixels.
        textBox.setLeft(box.left() + kIconWidth);
        const QImage& icon = item.icons[item.iconSelector ? 1 : 0];
        zavo::DrawImageStretched(painter, QRect(box.x(), box.y(), kIconWidth, box.height()), icon);
    }
    zavo::DrawTextIn(painter, textBox, item.text, font(), selected ? textSelected_ : textNormal_,
                     Qt::AlignCenter);
}

void CMorvaneMenu::paintEvent(QPaintEvent* event) {
    if (items_.empty()) {
        MakeOwnerDrawn();
    }
    PaintMenu(this, event->region());
}

bool CMorvaneMenu::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Paint && watched != this) {
        for (const QPointer<QMenu>& menu : drawn_) {
            if (menu == watched) {
                PaintMenu(menu, static_cast<QPaintEvent*>(event)->region());
                // Returning true keeps the menu from painting itself over this.
                return true;
            }
        }
    }
    return QMenu::eventFilter(watched, event);
}

void CMorvaneMenu::PaintMenu(QMenu* menu, const QRegion& dirty) {
    QPainter painter(menu);
    painter.fillRect(menu->rect(), backNormal_);
    for (QAction* action : menu->actions()) {
        const QRect box = menu->actionGeometry(action);
        if (!dirty.intersects(box)) {
            continue;
        }
        // Stands in for an action added after the items were recorded; it is drawn without icons.
        MorvaneMenuItem fallback{
            action->text(), action->isSeparator() ? -1 : action->data().toInt(), {}, 0};
        const MorvaneMenuItem* item = ItemOf(action);
        DrawItem(painter, box, item ? *item : fallback, action == menu->activeAction());
    }
}

// Repeated calls install nothing more. A call before the application object exists does nothing,
// and a later one can still install the hook.
void CMorvaneMenu::InstallMenuWindowHook() {
    static MenuHook* hook = nullptr;
    if (hook || !qApp) {
        return;
    }
    hook = new MenuHook();
    hook->setParent(qApp);
    qApp->installEventFilter(hook);
}
