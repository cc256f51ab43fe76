// The volume label (164) beside the volume knob: the percent and "%", white
// on the dark translucent ground. The player places it and sets its text.
#pragma once

#include <QString>

#include "Window.h"

namespace zavo {

// UI thread only.
class CDlgVolProp : public Window {
    Q_OBJECT
public:
    explicit CDlgVolProp(QWidget* parent);

    void SetPercent(int percent);
    QString Text() const { return text_; }

protected:
    void OnPaint(QPainter& painter, const QRegion& dirty) override;

private:
    QString text_ = QStringLiteral("100%");
};

}  // namespace zavo
