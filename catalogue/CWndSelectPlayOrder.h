// The play-order choice above the toolbar's play-order button: three icon buttons for
// orders 0 (顺序播放), 1 (循环播放) and 2 (单循环播放).
#pragma once

#include <QImage>
#include <QPointer>
#include <array>

#include "CWndPopup.h"

class CPictureButton;

// Posts UM_ORDER_CHOSEN (order) to its owner, the toolbar. UI thread only.
class CWndSelectPlayOrder : public CWndPopup {
    Q_OBJECT
public:
    static constexpr int kFirstButtonId = 6;  // 6, 7, 8 for orders 0, 1, 2
    static constexpr int kButtonSide = 28;

    CWndSelectPlayOrder(QWidget* owner, QWidget* anchor);
    int Order() const { return order_; }
    // The current order's icon from its "icon.png" image, the others from "icon2.png".
    void SetOrder(int order);
    // Above the anchor, centred on it.
    void ShowAboveAnchor();
    CPictureButton* Button(int order) const { return buttons_[static_cast<std::size_t>(order)]; }

protected:
    QRect OwnerArea() const override;
    void OnPaint(QPainter& painter, const QRegion& dirty) override;

private:
    void Choose(int order);

    QPointer<QWidget> anchor_;
    QImage background_;
    std::array<CPictureButton*, 3> buttons_{};
    std::array<QImage, 3> current_, other_;
    int order_ = 0;
};
