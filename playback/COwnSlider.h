// A picture settings slider: values -99..99 on a 210-pixel track, the knob
// dragged with the pointer. Changes go to the parent (the settings dialog) as
// UM_PLAYCTRL_VALUE_CHANGE with the slider's kind.
#pragma once

#include <QImage>
#include <memory>

#include "SliderModel.h"
#include "Window.h"

namespace zavo {

inline constexpr int kSliderHeight = 14;

// UI thread only.
class COwnSlider : public Window {
    Q_OBJECT
public:
    COwnSlider(QWidget* parent, int kind);

    const SliderModel& Model() const { return *model_; }
    // Sets the value (SliderModel::SetValue); report: the parent hears of it.
    void SetValue(int value, bool report);
    int CurrentValue() const { return model_->CurrentValue(); }

protected:
    void OnPaint(QPainter& painter, const QRegion& dirty) override;

private:
    void Report();

    QImage track_, played_, knob_;
    std::unique_ptr<SliderModel> model_;
};

}  // namespace zavo
