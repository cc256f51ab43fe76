// How the library panel draws the rows of its three trees: backgrounds, expand marks, the
// "新！"/"热！" marks, bullets, played colours, the "删除" mark and the search summary.
// Images are loaded once, when the painter is made.
#pragma once

#include <QFont>
#include <QImage>
#include <QRect>

#include "CatalogueNode.h"
#include "ImgTreeRows.h"
#include "PlayListEntry.h"

class CImgTreeCtrl;
class QPainter;

// UI thread only.
class FilmRowPainter {
public:
    FilmRowPainter();

    // The background and the expand mark every row with a node starts with.
    void DrawFrame(QPainter& p, const CImgTreeCtrl& tree, TreeItem item) const;
    void DrawCatalogueRow(QPainter& p, const CImgTreeCtrl& tree, TreeItem item,
                          const CatalogueNode& node) const;
    // Returns the rectangle "删除" was drawn in (selected rows), else an empty one.
    QRect DrawPlayListRow(QPainter& p, const CImgTreeCtrl& tree, TreeItem item,
                          const zavo::PlayListEntry& entry) const;

private:
    int DrawText(QPainter& p, int x, const QRect& row, const QString& text, const QFont& font,
                 const QColor& colour, int right = -1) const;

    QImage expanded_, expandedSelected_, collapsed_, collapsedSelected_, point_, isLocal_;
    QFont big_, bold_, normal_, underline_;
};
