// The buffering information bar (dialog 147): a translucent strip over the
// bottom of the video with the loading figures and a turning spinner.
#pragma once

#include <QImage>
#include <QString>

#include "Window.h"

namespace zavo {

// UI thread only.
class CDlgInfoBar : public Window {
    Q_OBJECT
public:
    explicit CDlgInfoBar(QWidget* parent);

    void SetText(const QString& text);
    const QString& Text() const { return text_; }
    // The spinner's angle in degrees: 10 more every 100 ms while shown.
    int Angle() const { return angle_; }

protected:
    void OnPaint(QPainter& painter, const QRegion& dirty) override;

private:
    QString text_;
    QImage spinner_;
    int angle_ = 0;
};

}  // namespace zavo
