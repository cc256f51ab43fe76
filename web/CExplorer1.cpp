#include "CExplorer1.h"

#include "CPictureButton.h"
#include "ProgramEnvironment.h"
#include "SkinImage.h"
#include "WebMessages.h"

namespace {

constexpr int kCloseWidth = 24;
constexpr int kCloseHeight = 19;
constexpr int kCloseTop = 16;
// The picture's own control id inside the browser (it sends nothing).
constexpr int kCloseButtonId = 1;

}  // namespace

CExplorer1::CExplorer1(QWidget* parent, int controlId) : BrowserWindow(parent, controlId) {
    On(zavo::WM_SIZE, [this] { PlaceCloseButton(); });
}

void CExplorer1::CreateCloseButton() {
    if (close_ == nullptr) close_ = new CPictureButton(this, kCloseButtonId);
    close_->SetWindowText(QString());
    QImage image;
    if (zavo::LoadSkinImage(zavo::SkinFile(QStringLiteral("skin/AD_Close.png")), image) == 0)
        close_->SetAllStateImages(image);
    close_->SetMouseTransparent(true);
    // The picture sits on the page, not on this window's own (empty) pixels.
    close_->SetSeeThrough(true);
    PlaceCloseButton();
    close_->ShowWindow(true);
    close_->BringToTop();
}

void CExplorer1::PlaceCloseButton() {
    if (close_ == nullptr) return;
    close_->MoveWindow(width() - kBandLeftFromRight, kCloseTop, kCloseWidth, kCloseHeight);
}

bool CExplorer1::InCloseBand(int x, int y, int width) {
    const int fromRight = width - x;
    return fromRight >= kBandRightFromRight && fromRight <= kBandLeftFromRight && y >= kBandTop &&
           y <= kBandBottom;
}

bool CExplorer1::PreTranslatePageInput(unsigned message, zavo::WParam wParam, zavo::LParam lParam) {
    if (message == zavo::WM_LBUTTONDOWN &&
        InCloseBand(zavo::XFromLParam(lParam), zavo::YFromLParam(lParam), width())) {
        // Posted rather than sent: the panel may destroy this browser, which
        // must not happen while the engine is still delivering the press.
        PostToParent(UM_EXPLORER_CLOSE, 0, 0);
        return false;  // the press goes on to the page
    }
    if (message == zavo::WM_RBUTTONDOWN || message == zavo::WM_RBUTTONUP) return true;
    return BrowserWindow::PreTranslatePageInput(message, wParam, lParam);
}
