/*
 * Connects drawn elements with the window that owns them. Elements ask for repaints through
 * InvalidateOwner, and the owner answers by passing its list to DrawDuiElements; mouse messages
 * come in the other way through ForwardDuiMouse. Null and hidden entries are skipped in both
 * directions.
 */
#include "CControlDUI.h"

#include "Window.h"

using namespace zavo;

void CControlDUI::SetVisible(bool visible) {
    if (visible_ != visible) {
        visible_ = visible;
        InvalidateOwner();
    }
}

void CControlDUI::InvalidateOwner() const {
    if (owner_) {
        owner_->InvalidateRect(GetRect());
    }
}

void DrawDuiElements(QPainter& painter, const std::vector<CControlDUI*>& elements,
                     const QRegion& dirty) {
    for (CControlDUI* element : elements) {
        if (element && element->IsVisible() && dirty.intersects(element->GetRect())) {
            // Save and restore keep one element's pen, font and render hints from leaking into the
            // next.
            painter.save();
            element->Draw(painter);
            painter.restore();
        }
    }
}

void ForwardDuiMouse(const std::vector<CControlDUI*>& elements, unsigned message, WParam wParam,
                     LParam lParam) {
    const unsigned flags = static_cast<unsigned>(wParam);
    const int x = XFromLParam(lParam);
    const int y = YFromLParam(lParam);
    // A copy: an element's notice may change the owner's list.
    const std::vector<CControlDUI*> snapshot = elements;
    // The handlers' results are ignored, so overlapping elements all see the same click. The copy
    // holds plain pointers, so a handler must not delete an element that is still to be visited.
    for (CControlDUI* element : snapshot) {
        if (!element || !element->IsVisible()) {
            continue;
        }
        switch (message) {
            case WM_MOUSEMOVE:
                element->OnMouseMove(flags, x, y);
                break;
            case WM_LBUTTONDOWN:
                element->OnLButtonDown(flags, x, y);
                break;
            case WM_LBUTTONUP:
                element->OnLButtonUp(flags, x, y);
                break;
            case WM_LBUTTONDBLCLK:
                element->OnLButtonDblClk(flags, x, y);
                break;
            case WM_MOUSELEAVE:
                element->OnMouseLeave();
                break;
            default:
                return;
        }
    }
}
