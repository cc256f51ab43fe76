/*
 * Lets the viewer tune three picture sliders and pick one of four aspects, with changes sent to
 * player_ at once and not held back until OK. Slider reports arrive as UM_PLAYCTRL_VALUE_CHANGE
 * and are passed on, while ChooseAspect marks a button and sends UM_PLAYER_ASPECT. SetSliders and
 * MarkAspect are the quiet way in: they change what is shown and tell the player nothing. The
 * aspect is saved when the dialog is shown, so that cancel can return to it; OK and close merely
 * hide the window.
 */
#include "CDlgPlayerSets.h"

#include <QPainter>

#include "COwnSlider.h"
#include "CPictureButton.h"
#include "Painting.h"
#include "PlayCtrlMessages.h"
#include "PlayerMessages.h"
#include "ProgramEnvironment.h"
#include "SkinImage.h"
#include "SliderModel.h"

namespace zavo {
namespace {

constexpr int kRowTop = 40;
constexpr int kRowStep = 40;
constexpr int kSliderLeft = 100;
constexpr int kAspectTop = 165;
constexpr int kAspectStep = 80;
constexpr int kBottomTop = 205;

// Index 0, 1 and 2 mean contrast, brightness and saturation in the row names, both id tables, the
// kinds and sliders_, so a reordering must touch them all, SetSliders included.
const char* const kRowNames[] = {"对比度", "亮度", "饱和度"};
const char* const kAspectNames[] = {"原始尺寸", "4:3", "16:9", "铺满全屏"};
constexpr int kDownIds[] = {kIdSetsContrastDown, kIdSetsBrightnessDown, kIdSetsSaturationDown};
constexpr int kUpIds[] = {kIdSetsContrastUp, kIdSetsBrightnessUp, kIdSetsSaturationUp};
constexpr int kKinds[] = {kValueChangeContrast, kValueChangeBrightness, kValueChangeSaturation};

}  // namespace

CDlgPlayerSets::CDlgPlayerSets(QWidget* parent, WindowHandle player)
    : Window(parent, Kind::Child, kIdPlayerSettings), player_(player) {
    resize(kPlayerSetsWidth, kPlayerSetsHeight);
    SetLayeredAlpha(200);
    SetBackgroundColor(Qt::black);
    SwallowKeys({VK_RETURN, VK_ESCAPE});

    for (int i = 0; i < 3; ++i) {
        const int y = kRowTop + kRowStep * i;
        MakeButton(kDownIds[i], "skin/left-减.png", nullptr)
            ->MoveWindow(kSliderLeft - 22, y, 14, 14);
        sliders_[static_cast<std::size_t>(i)] = new COwnSlider(this, kKinds[i]);
        sliders_[static_cast<std::size_t>(i)]->MoveWindow(kSliderLeft, y, kSliderTrack,
                                                          kSliderHeight);
        MakeButton(kUpIds[i], "skin/left-加.png", nullptr)
            ->MoveWindow(kSliderLeft + kSliderTrack + 8, y, 14, 14);
        OnCommand(kDownIds[i], [this, i] { Step(i, -kSliderStep); });
        OnCommand(kUpIds[i], [this, i] { Step(i, kSliderStep); });
    }
    // Aspect 3, for example, gets id 1036 and x 180 (20 + 80 * 2); OnPaint puts its label at x
    // 198, just right of the 14-pixel mark.
    for (int a = 1; a <= 4; ++a) {
        const int id = kIdSetsAspectFirst + a - 1;
        MakeButton(id, "skin/check3.png", "skin/check4.png")
            ->MoveWindow(20 + kAspectStep * (a - 1), kAspectTop, 14, 14);
        OnCommand(id, [this, a] { ChooseAspect(a); });
    }
    MakeButton(kIdSetsRestore, "skin/恢复.png", nullptr)->MoveWindow(20, kBottomTop, 60, 24);
    MakeButton(kIdSetsOk, "skin/ok.png", nullptr)->MoveWindow(190, kBottomTop, 60, 24);
    MakeButton(kIdSetsCancel, "skin/cancel.png", nullptr)->MoveWindow(270, kBottomTop, 60, 24);
    MakeButton(kIdSetsClose, "skin/关闭.png", nullptr)
        ->MoveWindow(kPlayerSetsWidth - 24, 6, 18, 18);

    // The zeros are set with reporting on, so the player follows at once. savedAspect_ stays as it
    // was, so a cancel afterwards still brings back the earlier aspect.
    OnCommand(kIdSetsRestore, [this] {
        for (COwnSlider* s : sliders_) s->SetValue(0, true);
        ChooseAspect(1);
    });
    OnCommand(kIdSetsOk, [this] { ShowWindow(false); });
    OnCommand(kIdSetsClose, [this] { ShowWindow(false); });
    // Opened at aspect 2 and switched to 4, a cancel marks 2 again and sends 2. The sliders are
    // not set here, since this class saves no slider values; the player is asked through
    // kPlayerCommandCancelSettings.
    OnCommand(kIdSetsCancel, [this] {
        ShowWindow(false);
        MarkAspect(savedAspect_);
        zavo::SendMessage(player_, UM_PLAYER_COMMAND, kPlayerCommandCancelSettings, 0);
        zavo::SendMessage(player_, UM_PLAYER_ASPECT, static_cast<WParam>(savedAspect_), 0);
    });
    On(UM_PLAYCTRL_VALUE_CHANGE, [this](WParam w, LParam) {
        zavo::SendMessage(player_, UM_PLAYER_COMMAND, kPlayerCommandValueChange,
                          static_cast<LParam>(w));
    });
    // Hiding raises this message too, with zero, and must not overwrite the saved aspect: cancel
    // hides the window first and reads savedAspect_ afterwards.
    On(WM_SHOWWINDOW, [this](WParam shown, LParam) {
        if (shown != 0)
            savedAspect_ = aspect_;
    });
    // Any point of the surface drags the dialog within the player.
    On(WM_LBUTTONDOWN, [this](WParam, LParam l) {
        dragFrom_ = QPoint(XFromLParam(l), YFromLParam(l));
        dragging_ = true;
        SetCapture();
    });
    On(WM_MOUSEMOVE, [this](WParam w, LParam l) {
        if (!dragging_ || (w & MK_LBUTTON) == 0)
            return;
        const QPoint at(XFromLParam(l), YFromLParam(l));
        // The points are relative to the dialog, so after the move the pointer is back at
        // dragFrom_, which needs no update: pressed at (50, 10) and moved to (60, 15), the dialog
        // shifts by (10, 5).
        move(pos() + at - dragFrom_);
    });
    On(WM_LBUTTONUP, [this] {
        dragging_ = false;
        ReleaseCapture();
    });
    MarkAspect(1);
}

// The normal image fills all states first and the selected image then replaces two of them, so the
// order matters. An image that fails to load is skipped and the button is still made.
CPictureButton* CDlgPlayerSets::MakeButton(int id, const char* image, const char* selectedImage) {
    auto* button = new CPictureButton(this, id);
    QImage normal;
    if (LoadSkinImage(SkinFile(QString::fromUtf8(image)), normal) == 0)
        button->SetAllStateImages(normal);
    QImage selected;
    if (selectedImage != nullptr &&
        LoadSkinImage(SkinFile(QString::fromUtf8(selectedImage)), selected) == 0) {
        button->SetStateImage(selected, false, true);
        button->SetStateImage(selected, true, true);
    }
    button->SetStretch(true);
    return button;
}

void CDlgPlayerSets::Step(int index, int delta) {
    COwnSlider* s = sliders_[static_cast<std::size_t>(index)];
    s->SetValue(s->CurrentValue() + delta, true);
}

void CDlgPlayerSets::ChooseAspect(int aspect) {
    MarkAspect(aspect);
    zavo::SendMessage(player_, UM_PLAYER_ASPECT, static_cast<WParam>(aspect), 0);
}

void CDlgPlayerSets::SetSliders(int contrast, int brightness, int saturation) {
    sliders_[0]->SetValue(contrast, false);
    sliders_[1]->SetValue(brightness, false);
    sliders_[2]->SetValue(saturation, false);
}

void CDlgPlayerSets::MarkAspect(int aspect) {
    if (aspect < 1 || aspect > 4)
        return;
    aspect_ = aspect;
    for (int a = 1; a <= 4; ++a)
        if (auto* b = Item<CPictureButton>(kIdSetsAspectFirst + a - 1))
            b->SetSelected(a == aspect);
}

void CDlgPlayerSets::OnPaint(QPainter& p, const QRegion&) {
    const QFont font = SkinFont(QStringLiteral("宋体"), 12);
    DrawTextIn(p, QRect(20, 8, 200, 20), QStringLiteral("画面设置"), font, Qt::white);
    for (int i = 0; i < 3; ++i)
        DrawTextIn(p, QRect(20, kRowTop + kRowStep * i - 2, 55, 18),
                   QString::fromUtf8(kRowNames[i]), font, Qt::white);
    for (int a = 0; a < 4; ++a)
        DrawTextIn(p, QRect(38 + kAspectStep * a, kAspectTop - 2, 60, 18),
                   QString::fromUtf8(kAspectNames[a]), font, Qt::white);
}

}  // namespace zavo
