#include "CDlgPopupAD.h"

#include "CDlgPopupAdvert.h"
#include "CPictureButton.h"
#include "Messages.h"
#include "ProgramEnvironment.h"
#include "SkinImage.h"

namespace {

QImage Skin(const char* relative) {
    QImage image;
    zavo::LoadSkinImage(zavo::SkinFile(QString::fromUtf8(relative)), image);
    return image;
}

}  // namespace

CDlgPopupAD::CDlgPopupAD(std::string portalHost)
    : Window(nullptr, Kind::Tool, kResourceId), portalHost_(std::move(portalHost)) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    SetBackgroundColor(QColor(30, 31, 36));
    resize(kWidth, kHeight);
    OnCommand(kIdClose, [this] { ShowWindow(false); });
    On(zavo::WM_CLOSE, [this] { ShowWindow(false); });
}

void CDlgPopupAD::OnInitDialog() {
    if (page_ == nullptr)
        page_ = new CDlgPopupAdvert(this, portalHost_);
    if (close_ == nullptr) {
        close_ = new CPictureButton(this, kIdClose);
        const QImage normal = Skin("skin/关闭.png");
        const QImage hovered = Skin("skin/关闭-选中.png");
        close_->SetStateImage(normal, false, false);
        close_->SetStateImage(hovered, true, false);
        close_->SetStateImage(normal, false, true);
        close_->SetStateImage(hovered, true, true);
    }
    close_->MoveWindow(290, 3, 24, 19);
    close_->ShowWindow(true);
    page_->MoveWindow(0, 26, 314, 250);
    page_->ShowWindow(true);
    page_->LoadIfNeeded();
}

void CDlgPopupAD::showEvent(QShowEvent* event) {
    Window::showEvent(event);
    // A page that did not load (portal down, an error answer) gets another try at each show.
    if (page_ != nullptr)
        page_->LoadIfNeeded();
}
