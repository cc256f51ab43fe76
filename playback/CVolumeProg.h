// The volume pop-up's vertical bar, 12 x 68: the knob counts 0..56 upward from
// the bottom. Pointer presses and drags move it and report the change.
#pragma once

#include <QImage>
#include <functional>

#include "VolumeModel.h"
#include "Window.h"

namespace zavo {

// UI thread only. Reports go to its parent (CDlgVolume) through OnChanged.
class CVolumeProg : public Window {
    Q_OBJECT
public:
    explicit CVolumeProg(QWidget* parent);

    VolumeModel& Model() { return model_; }
    const VolumeModel& Model() const { return model_; }
    // Called after every move with whether the viewer made it.
    void SetOnChanged(std::function<void(bool byViewer)> changed) { changed_ = std::move(changed); }
    // Moves the knob (and repaints); the change is passed on.
    void MoveTo(int position, bool byViewer);

protected:
    void OnPaint(QPainter& painter, const QRegion& dirty) override;

private:
    VolumeModel model_;
    std::function<void(bool)> changed_;
    QImage knob_;
};

}  // namespace zavo
