/*
 * Wraps the volume bar in a small popup and tells the player of its changes. Keys and wheel work
 * out a new position on a copy of the bar's model and hand it to the bar's MoveTo, so the bar
 * stays the one holder of the position. The bar's change callback then leads to Changed.
 */
#include "CDlgVolume.h"

#include "CVolumeProg.h"
#include "PlayerMessages.h"

namespace zavo {

CDlgVolume::CDlgVolume(QWidget* parent, WindowHandle player)
    : Window(parent, Kind::Child, kIdPlayerVolume), player_(player) {
    SetBackgroundColor(QColor(14, 12, 13));
    SetLayeredAlpha(200);
    resize(kVolumePopupWidth, kVolumePopupHeight);
    bar_ = new CVolumeProg(this);
    bar_->SetOnChanged([this](bool byViewer) { Changed(byViewer); });
    On(WM_SIZE, [this] {
        bar_->MoveWindow((width() - kVolumeBarWidth) / 2, (height() - kVolumeBarHeight) / 2,
                         kVolumeBarWidth, kVolumeBarHeight);
    });
    On(WM_KEYDOWN, [this](WParam key, LParam) {
        if (key == static_cast<WParam>(VK_UP))
            Step(true);
        else if (key == static_cast<WParam>(VK_DOWN))
            Step(false);
    });
    On(WM_MOUSEWHEEL, [this](WParam w, LParam) { WheelStep(WheelDelta(w)); });
    // The resize above came before the bar and the WM_SIZE handler existed, so the first placement
    // is made here.
    bar_->MoveWindow((width() - kVolumeBarWidth) / 2, (height() - kVolumeBarHeight) / 2,
                     kVolumeBarWidth, kVolumeBarHeight);
}

int CDlgVolume::Position() const {
    return bar_->Model().Position();
}

void CDlgVolume::MoveTo(int position, bool report) {
    bar_->MoveTo(position, report);
}

void CDlgVolume::Step(bool up) {
    VolumeModel next = bar_->Model();
    if (up)
        next.KeyUp();
    else
        next.KeyDown();
    bar_->MoveTo(next.Position(), true);
}

void CDlgVolume::WheelStep(int delta) {
    VolumeModel next = bar_->Model();
    next.Wheel(delta);
    bar_->MoveTo(next.Position(), true);
}

void CDlgVolume::Changed(bool report) {
    const VolumeModel& m = bar_->Model();
    zavo::SendMessage(player_, UM_PLAYER_VOLUME_LABEL, static_cast<WParam>(m.Position()),
                      m.Percent());
    // The label above follows unreported changes as well; the value command does not. The record
    // lives on the stack, so the player must take what it needs before SendMessage returns, and
    // posting the message instead would leave a dangling pointer.
    if (report) {
        PlayerValueChange record = m.Report();
        zavo::SendMessage(player_, UM_PLAYER_COMMAND, kPlayerCommandValueChange,
                          reinterpret_cast<LParam>(&record));
    }
}

}  // namespace zavo
