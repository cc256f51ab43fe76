// A scroll bar drawn from seven skin images that speaks the scroll protocol to its parent:
// WM_VSCROLL (vertical bars) or WM_HSCROLL with SB_* codes and the bar's handle.
#pragma once

#include <QColor>
#include <QImage>
#include <array>

#include "SkinScrollGeometry.h"
#include "Window.h"

// The parent owns the position: the bar reports line, page and thumb requests and shows
// what SetScrollInfo tells it. UI thread only.
class CSkinScrollBar : public zavo::Window {
    Q_OBJECT
public:
    enum Image {
        kFirstArrow,
        kFirstArrowHot,
        kSecondArrow,
        kSecondArrowHot,
        kThumb,
        kThumbHot,
        kTrack
    };
    // Timer ids and periods of the auto-repeat.
    static constexpr unsigned kDelayTimer = 200;
    static constexpr int kDelayMs = 500;
    static constexpr unsigned kRepeatTimer = 100;
    static constexpr int kRepeatMs = 100;

    CSkinScrollBar(QWidget* parent, int controlId, Qt::Orientation orientation);

    // Loads the seven images (a missing file leaves that image empty) and the background
    // colour; the geometry follows the bar's current rectangle.
    void SetScrollBarSkin(const QString& firstArrow, const QString& firstArrowHot,
                          const QString& secondArrow, const QString& secondArrowHot,
                          const QString& thumb, const QString& thumbHot, const QString& track,
                          QColor background);
    // The scroll information request pair; the track position is the bar's own. The page
    // is kept within [0, maximum - minimum + 1].
    void SetScrollInfo(int minimum, int maximum, int page, int position, bool redraw = true);
    void SetScrollPos(int position, bool redraw = true);
    SkinScrollInfo GetScrollInfo() const { return info_; }

    Qt::Orientation Orientation() const { return orientation_; }
    int Length() const;
    int Thickness() const;
    SkinScrollLayout CurrentLayout() const;
    int PressedPart() const { return pressed_; }
    bool IsHot(int part) const;

protected:
    void OnPaint(QPainter& painter, const QRegion& dirty) override;

private:
    int Along(zavo::LParam where) const;
    int HitAt(int along) const;
    QRect PartRect(const ScrollSpan& span) const;
    void Notify(unsigned code, int position = 0);
    unsigned CodeOf(int part) const;
    void SetHot(int part, bool hot);
    void UpdateHover(int part);

    void OnButtonDown(zavo::WParam, zavo::LParam where);
    void OnMove(zavo::WParam flags, zavo::LParam where);
    void OnButtonUp(zavo::WParam, zavo::LParam where);
    void OnLeave();
    void OnRepeat(zavo::WParam timer, zavo::LParam);

    Qt::Orientation orientation_;
    SkinScrollInfo info_;
    std::array<QImage, 7> images_;
    QColor background_{0, 0, 0};
    int pressed_ = kScrollNone;
    int hovered_ = kScrollNone;
    bool hotFirst_ = false, hotSecond_ = false, hotThumb_ = false;
    bool dragging_ = false;
    int dragStart_ = 0;          // pointer position along the bar at the press
    int dragStartPosition_ = 0;  // position at the press
    bool outsidePressed_ = false;
    int lastAlong_ = 0;  // pointer along the bar at the last move
    bool tracking_ = false;
};
