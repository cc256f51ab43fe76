// The skinned pop-up menu: flat owner-drawn items of 100 x 22 pixels in five colours,
// optional icons, and no frame.
#pragma once

#include <QColor>
#include <QImage>
#include <QMenu>
#include <QPointer>
#include <vector>

// One item as the menu draws it. A separator has command id -1.
struct MorvaneMenuItem {
    QString text;
    int commandId = 0;
    QImage icons[2];
    int iconSelector = 0;  // which of the two icons is drawn
};

// UI thread only. Items are QActions whose data is the command id; Run() shows the menu
// and returns the chosen command id (0 when dismissed).
class CMorvaneMenu : public QMenu {
    Q_OBJECT
public:
    static constexpr int kItemWidth = 100;
    static constexpr int kItemHeight = 22;
    static constexpr int kSeparatorHeight = 1;
    static constexpr int kIconWidth = 25;

    explicit CMorvaneMenu(QWidget* parent = nullptr);
    ~CMorvaneMenu() override;

    QAction* AppendItem(const QString& text, int commandId);
    void AppendSeparator();
    // Takes the texts and command ids of every item of `menu` (into sub-menus too) as
    // records; this menu's own items when menu is null. From then on this menu draws
    // every one of those menus, sub-menus included, with its own colours, icons, font and
    // item sizes (until the next call or its end).
    void MakeOwnerDrawn(QMenu* menu = nullptr);
    void SetItemIconSelector(int value, int commandId);
    void SetItemIcons(int commandId, const QImage& first, const QImage& second);
    void SetIcons(bool on);

    void SetColors(QColor textNormal, QColor textSelected, QColor backNormal, QColor backSelected,
                   QColor separator);
    int Run(const QPoint& globalPosition);

    const MorvaneMenuItem* ItemOf(const QAction* action) const;
    // Draws one item into `box` (for the menu's paint and for tests).
    void DrawItem(QPainter& painter, const QRect& box, const MorvaneMenuItem& item,
                  bool selected) const;

    // Gives every pop-up menu of the program the frameless flat look; once per program.
    static void InstallMenuWindowHook();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Collect(QMenu* menu);
    // Paints the items of `menu` (this one or one it draws) that meet `dirty`.
    void PaintMenu(QMenu* menu, const QRegion& dirty);
    void ReleaseDrawnMenus();
    void RepaintAll();  // this menu and the menus it draws

    // Menus other than this one that this menu draws; guarded against their deletion.
    std::vector<QPointer<QMenu>> drawn_;

    std::vector<MorvaneMenuItem> items_;  // parallel to the recorded actions
    std::vector<const QAction*> actions_;
    bool icons_ = false;
    QColor textNormal_{130, 124, 158}, textSelected_{255, 255, 255};
    QColor backNormal_{247, 246, 252}, backSelected_{108, 80, 217}, separator_{0, 0, 255};
};
