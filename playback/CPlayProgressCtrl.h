// The control bar's seek bar: track, buffered and played parts and the knob,
// dragged with the pointer. A release while active reports the seek to the
// bar (UM_PLAYCTRL_VALUE_CHANGE, type 1) which forwards it to the player.
#pragma once

#include <QImage>

#include "ProgressModel.h"
#include "Window.h"

namespace zavo {

// UI thread only.
class CPlayProgressCtrl : public Window {
    Q_OBJECT
public:
    explicit CPlayProgressCtrl(QWidget* parent);

    // The bar's new drawing length and range; the positions rescale.
    void Resize(int drawingLength, int range);
    void SetPositions(int buffered, int played);
    void SetActive(bool active);
    const ProgressModel& Model() const { return model_; }

protected:
    void OnPaint(QPainter& painter, const QRegion& dirty) override;

private:
    int KnobTop() const;

    ProgressModel model_;
    bool tracking_ = false;
    QImage track_, buffered_, played_, knob_;
};

}  // namespace zavo
