// The picture settings dialog (142), 360 x 245 over the player: contrast,
// brightness and saturation sliders with -5/+5 buttons, "恢复", the four
// aspect marks, 确定/关闭/取消. Changes go to the player at once
// (UM_PLAYER_COMMAND 9, UM_PLAYER_ASPECT); cancel asks it to restore the
// values in effect when the dialog opened.
#pragma once

#include <array>

#include "Window.h"

class CPictureButton;

namespace zavo {

class COwnSlider;

inline constexpr int kPlayerSetsWidth = 360;
inline constexpr int kPlayerSetsHeight = 245;

inline constexpr int kIdSetsContrastDown = 1002;
inline constexpr int kIdSetsBrightnessDown = 1003;
inline constexpr int kIdSetsSaturationDown = 1004;
inline constexpr int kIdSetsContrastUp = 1005;
inline constexpr int kIdSetsBrightnessUp = 1006;
inline constexpr int kIdSetsSaturationUp = 1008;
inline constexpr int kIdSetsRestore = 1029;
inline constexpr int kIdSetsAspectFirst = 1034;  // 1034..1037: aspect 1..4
inline constexpr int kIdSetsOk = 1017;
inline constexpr int kIdSetsClose = 1010;
inline constexpr int kIdSetsCancel = 1018;

// UI thread only.
class CDlgPlayerSets : public Window {
    Q_OBJECT
public:
    CDlgPlayerSets(QWidget* parent, WindowHandle player);

    // 0 contrast, 1 brightness, 2 saturation.
    COwnSlider* Slider(int index) const { return sliders_[static_cast<std::size_t>(index)]; }
    // The sliders set without reporting.
    void SetSliders(int contrast, int brightness, int saturation);
    // The chosen aspect's mark (1 to 4).
    void MarkAspect(int aspect);
    int Aspect() const { return aspect_; }
    int SavedAspect() const { return savedAspect_; }

protected:
    void OnPaint(QPainter& painter, const QRegion& dirty) override;

private:
    CPictureButton* MakeButton(int id, const char* image, const char* selectedImage);
    void Step(int index, int delta);
    void ChooseAspect(int aspect);

    WindowHandle player_;
    std::array<COwnSlider*, 3> sliders_{};
    int aspect_ = 1;
    int savedAspect_ = 1;
    QPoint dragFrom_;
    bool dragging_ = false;
};

}  // namespace zavo
