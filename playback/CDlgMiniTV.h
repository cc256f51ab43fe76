// The mini TV window (177): a 300 x 410 tool window with a title strip, a
// close button and the portal's "/client/small" page below, which the main
// window's popup schedule slides in at the bottom-right corner of the work
// area (Appear). It hides itself 10 s after arriving unless the pointer has
// moved over it.
#pragma once

#include <QImage>
#include <QString>
#include <functional>

#include "Window.h"

namespace zavo {

inline constexpr int kMiniTvId = 177;
inline constexpr int kMiniTvWidth = 300;
inline constexpr int kMiniTvHeight = 410;
inline constexpr int kMiniTvStripHeight = 30;
inline constexpr int kIdMiniTvClose = 1082;
inline constexpr int kMiniTvSlideStep = 10;      // pixels per slide period
inline constexpr int kMiniTvSlidePeriodMs = 10;  // the window layer's shortest timer
inline constexpr int kMiniTvHideMs = 10000;

// "http://" + the portal host + "/client/small".
QString MiniTvPageUrl();

// UI thread only.
class CDlgMiniTV : public Window {
    Q_OBJECT
public:
    // Makes the page window below the strip, given its parent and address.
    // The main window passes one that makes a portal page window and
    // navigates it; without one the space below the strip stays black.
    using PageFactory = std::function<QWidget*(QWidget* parent, const QString& url)>;

    explicit CDlgMiniTV(QWidget* parent = nullptr, PageFactory makePage = {});

    // Places the window just below the work area's bottom-right corner, shows
    // it top-most and slides it up until its bottom meets the work area's.
    void Appear();
    QWidget* Page() const { return page_; }
    // Whether the 10-second hiding is pending.
    bool HidingPending() const;

protected:
    void OnPaint(QPainter& painter, const QRegion& dirty) override;

private:
    void CancelHiding();

    QImage strip_;
    QWidget* page_ = nullptr;
};

}  // namespace zavo
