// The control gallery: every skinned control in each of its states over the dark skin
// background, and the whole artwork sheet. A developer tool; later windows can be checked
// the same way (zavo-gallery --png FILE).
#pragma once

#include <QImage>
#include <vector>

#include "Window.h"

class CControlDUI;

class GalleryWindow : public zavo::Window {
    Q_OBJECT
public:
    GalleryWindow();
    ~GalleryWindow() override;

protected:
    void OnPaint(QPainter& painter, const QRegion& dirty) override;

private:
    void AddButtons(int top);
    void AddScrollBars(int top);
    void AddMenu(int top);
    void AddElements(int top);
    void Caption(int x, int y, const QString& text);

    struct Text {
        QPoint at;
        QString text;
    };
    std::vector<Text> captions_;
    std::vector<CControlDUI*> elements_;                // owned, drawn in this order
    std::vector<std::pair<QPoint, QImage>> menuShots_;  // drawn menus: plain, with icons
    QRect artworkArea_;
    std::vector<std::pair<QString, QImage>> artwork_;
};
