/*
 * Shows three icon buttons over a skin background and reports the one pressed. A press runs
 * Choose, which updates the icons through SetOrder, posts the order to the parent and hides the
 * pop-up. SetOrder by itself posts nothing, so a caller can set the state without getting a
 * message back.
 */
#include "CWndSelectPlayOrder.h"

#include <QPainter>

#include "CPictureButton.h"
#include "ListWidgetMessages.h"
#include "Painting.h"
#include "ProgramEnvironment.h"
#include "SkinImage.h"

using namespace zavo;

namespace {
const char* const kIcons[] = {"skin/顺序icon", "skin/循环icon", "skin/单循环icon"};
const char* const kTips[] = {"顺序播放", "循环播放", "单循环播放"};
}  // namespace

CWndSelectPlayOrder::CWndSelectPlayOrder(QWidget* owner, QWidget* anchor)
    : CWndPopup(owner), anchor_(anchor) {
    LoadSkinImage(SkinFile("skin/播放顺序背景.png"), background_);
    // The background sets the size, with 96 x 34 as the fallback; then left is (96 - 84) / 2 = 6
    // and the buttons' top (34 - 28) / 2 = 3.
    const QSize size = background_.isNull() ? QSize(96, 34) : LogicalSize(background_);
    resize(size);
    const int left = (size.width() - 3 * kButtonSide) / 2;
    for (int order = 0; order < 3; ++order) {
        const QString base = SkinFile(QString::fromUtf8(kIcons[order]));
        LoadSkinImage(base + ".png", current_[static_cast<std::size_t>(order)]);
        LoadSkinImage(base + "2.png", other_[static_cast<std::size_t>(order)]);
        auto* button = new CPictureButton(this, kFirstButtonId + order);
        button->MoveWindow(left + order * kButtonSide, (size.height() - kButtonSide) / 2,
                           kButtonSide, kButtonSide);
        button->SetToolTipText(QString::fromUtf8(kTips[order]));
        buttons_[static_cast<std::size_t>(order)] = button;
        OnCommand(kFirstButtonId + order, [this, order] { Choose(order); });
    }
    SetOrder(0);
}

void CWndSelectPlayOrder::SetOrder(int order) {
    // Any other order would index past the three-element arrays.
    if (order < 0 || order > 2)
        return;
    order_ = order;
    for (std::size_t i = 0; i < 3; ++i) {
        const QImage& image = static_cast<int>(i) == order ? current_[i] : other_[i];
        // An icon that did not load leaves the button with the images it has.
        if (!image.isNull())
            buttons_[i]->SetAllStateImages(image);
        buttons_[i]->SetSelected(false);
    }
}

void CWndSelectPlayOrder::Choose(int order) {
    SetOrder(order);
    PostToParent(UM_ORDER_CHOSEN, static_cast<WParam>(order));
    HidePopup();
}

void CWndSelectPlayOrder::ShowAboveAnchor() {
    // The QPointer turns null when the anchor is destroyed; the pop-up then opens without being
    // moved.
    if (anchor_) {
        const QPoint top = anchor_->mapToGlobal(QPoint(anchor_->width() / 2, 0));
        MoveWindow(top.x() - width() / 2, top.y() - height(), width(), height());
    }
    ShowPopup();
}

QRect CWndSelectPlayOrder::OwnerArea() const {
    return ScreenRectOf(anchor_);
}

void CWndSelectPlayOrder::OnPaint(QPainter& painter, const QRegion&) {
    if (background_.isNull()) {
        painter.fillRect(rect(), QColor(40, 40, 40));
    } else {
        DrawImageStretched(painter, rect(), background_);
    }
}
