// The pause overlay (dialog 173): a 64 × 64 picture over the video, "暂停d" or
// "暂停-hover" while the pointer is over it; a press resumes play.
#pragma once

#include <QImage>

#include "Window.h"

namespace zavo {

// UI thread only.
class CDlgPauseButton : public Window {
    Q_OBJECT
public:
    explicit CDlgPauseButton(QWidget* parent);
    bool Hovered() const { return hovered_; }

protected:
    void OnPaint(QPainter& painter, const QRegion& dirty) override;

private:
    QImage normal_, hover_;
    bool hovered_ = false;
};

}  // namespace zavo
