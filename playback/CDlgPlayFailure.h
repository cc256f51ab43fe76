// The failure overlay (dialog 157) over the video: the network-error card with
// "刷新页面" (restarts the request), "首页看看" (the portal's home page in the
// browser) and "反馈我们" (the portal's feedback page).
#pragma once

#include <QImage>

#include "Window.h"

class CPictureButton;

namespace zavo {

// UI thread only.
class CDlgPlayFailure : public Window {
    Q_OBJECT
public:
    // portalHost: the portal's host (may carry ":port").
    CDlgPlayFailure(QWidget* parent, const QString& portalHost);

protected:
    void OnPaint(QPainter& painter, const QRegion& dirty) override;

private:
    QImage background_;
};

}  // namespace zavo
