// The clear choice above the toolbar's clear button: "清空选中条目" (0), "清空播放列表" (1).
#pragma once

#include <QFont>
#include <QPointer>

#include "CWndPopup.h"

// Posts UM_CLEAR_CHOSEN (row) to its owner, the toolbar. UI thread only.
class CWndSelectEmptyType : public CWndPopup {
    Q_OBJECT
public:
    static constexpr int kWidth = 106;
    static constexpr int kHeight = 56;

    CWndSelectEmptyType(QWidget* owner, QWidget* anchor);
    // The row (0 or 1) under a client point, or -1.
    static int RowAt(QPoint client);
    static QRect RowRect(int row);
    // Bottom edge on the anchor's top edge, left edges together.
    void ShowAboveAnchor();
    int HotRow() const { return hot_; }

protected:
    QRect OwnerArea() const override;
    void OnPaint(QPainter& painter, const QRegion& dirty) override;
    void OnHidden() override;

private:
    void SetHot(int row);

    QPointer<QWidget> anchor_;
    QFont font_;
    int hot_ = -1;
};
