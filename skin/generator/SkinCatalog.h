// Every skin image the programs load, with its size and how it is drawn.
#pragma once

#include <QPainter>
#include <QRectF>
#include <QString>
#include <functional>
#include <vector>

struct SkinArtwork {
    QString name;  // relative to the output folder: "关闭.png", "update/确定.png"
    int width;
    int height;
    std::function<void(QPainter&, const QRectF&)> draw;  // draws into (0, 0, width, height)
};

std::vector<SkinArtwork> SkinCatalog();
