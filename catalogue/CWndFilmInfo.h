// The floating window that shows a long title beside the pointer.
#pragma once

#include <QFont>
#include <QPointer>

#include "CWndPopup.h"

// Stays while the pointer is over it or over the watched widget's area extended 34 px
// downwards (the play list tree and the toolbar's top). UI thread only.
class CWndFilmInfo : public CWndPopup {
    Q_OBJECT
public:
    static constexpr int kAreaBelow = 34;

    explicit CWndFilmInfo(QWidget* owner);
    void SetWatchedArea(QWidget* widget) { watched_ = widget; }
    // Sizes the window to the text extent plus 10 x 6 px, places its top left corner at
    // the screen point and shows it.
    void ShowInfo(const QString& text, QPoint screenTopLeft);
    QString Text() const { return text_; }

protected:
    QRect OwnerArea() const override;
    void OnPaint(QPainter& painter, const QRegion& dirty) override;

private:
    QString text_;
    QFont font_;
    QPointer<QWidget> watched_;
};
