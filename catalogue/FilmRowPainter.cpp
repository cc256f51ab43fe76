#include "FilmRowPainter.h"

#include <QFontMetrics>
#include <QPainter>

#include "CImgTreeCtrl.h"
#include "FilmTreeMirror.h"
#include "Painting.h"
#include "ProgramEnvironment.h"
#include "SkinImage.h"

using namespace zavo;

namespace {
const QColor kBackground(25, 25, 25);
const QColor kText(170, 170, 170);
const QColor kPlaceholder(10, 50, 100);
const QColor kNew(255, 144, 0);
const QColor kHot(230, 0, 0);
const QColor kPlayed(75, 75, 75);
const QColor kKeyword(240, 140, 0);
constexpr int kMarkSide = 14;
constexpr int kMarkLeft = 16;     // the expand mark sits this far left of the item's text
constexpr int kLeafShift = 19;    // channels and videos use the mark's room
constexpr int kDeleteRight = 20;  // "删除" ends this far from the right edge

QImage Skin(const char* name) {
    QImage image;
    LoadSkinImage(SkinFile(QString::fromUtf8(name)), image);
    return image;
}
QString U(const char* utf8) {
    return QString::fromUtf8(utf8);
}
}  // namespace

FilmRowPainter::FilmRowPainter()
    : expanded_(Skin("skin/Tree-收缩.png")),
      expandedSelected_(Skin("skin/Tree-收缩-选中.png")),
      collapsed_(Skin("skin/Tree-展开.png")),
      collapsedSelected_(Skin("skin/Tree-展开-选中.png")),
      point_(Skin("skin/Point.png")),
      isLocal_(Skin("skin/IsLocal.png")),
      big_(SkinFont("新宋体", 14, true)),
      bold_(SkinFont("新宋体", 12, true)),
      normal_(SkinFont("新宋体", 12)),
      underline_(SkinFont("新宋体", 12, false, true)) {}

int FilmRowPainter::DrawText(QPainter& p, int x, const QRect& row, const QString& text,
                             const QFont& font, const QColor& colour, int right) const {
    // Cut to the room left: the text is clipped at `right` (the row's end by default).
    const int limit = right < 0 ? row.right() + 1 : right;
    const QRect box(x, row.top(), std::max(0, limit - x), row.height());
    p.save();
    p.setClipRect(box, Qt::IntersectClip);
    DrawTextIn(p, QRect(x, row.top(), row.width(), row.height()), text, font, colour);
    p.restore();
    return x + QFontMetrics(font).horizontalAdvance(text);
}

void FilmRowPainter::DrawFrame(QPainter& p, const CImgTreeCtrl& tree, TreeItem item) const {
    const QRect row = tree.GetItemRect(item, false);
    const bool selected = tree.GetSelectedItem() == item;
    p.fillRect(row, selected ? QColor(0, 0, 0) : kBackground);
    if (!tree.Rows().HasChildren(item))
        return;
    const bool open = tree.Rows().IsExpanded(item);
    const QImage& mark = open ? (selected ? expandedSelected_ : expanded_)
                              : (selected ? collapsedSelected_ : collapsed_);
    const QRect text = tree.GetItemRect(item, true);
    DrawImageStretched(p,
                       QRect(text.left() - kMarkLeft, row.top() + (row.height() - kMarkSide) / 2,
                             kMarkSide, kMarkSide),
                       mark);
}

void FilmRowPainter::DrawCatalogueRow(QPainter& p, const CImgTreeCtrl& tree, TreeItem item,
                                      const CatalogueNode& node) const {
    DrawFrame(p, tree, item);
    const QRect row = tree.GetItemRect(item, false);
    int x = tree.GetItemRect(item, true).left();
    const QString title = GbkText(node.Text().c_str());
    auto marks = [&](int isNew, int hot, const QFont& font) {
        if (isNew)
            x = DrawText(p, x, row, U("新！"), normal_, kNew);
        if (hot)
            x = DrawText(p, x, row, U("热！"), normal_, kHot);
        DrawText(p, x, row, title, font, kText);
    };
    switch (node.kind) {
        case NodeKind::Placeholder:
            DrawText(p, x, row, U(kPlaceholderText), normal_, kPlaceholder);
            break;
        case NodeKind::LiveRoot:
        case NodeKind::VodCategory:
            if (const auto* c = node.As<CategoryInfo>())
                marks(c->isNew, c->hot, big_);
            else
                DrawText(p, x, row, title, big_, kText);
            break;
        case NodeKind::LiveCategory:
        case NodeKind::VodSubcategory:
            if (const auto* c = node.As<ListCategoryInfo>())
                marks(c->isNew, c->hot, bold_);
            break;
        case NodeKind::LiveChannel:
        case NodeKind::Video:
            DrawText(p, x - kLeafShift, row, title, normal_, kText);
            break;
        case NodeKind::Series: {
            const auto* s = node.As<SeriesInfo>();
            QString text = title;
            if (s && s->drama[0])
                text += "(" + GbkText(s->drama) + ")";
            DrawText(p, x, row, text, normal_, kText);
            break;
        }
        case NodeKind::SearchSummary: {
            const auto* s = node.As<SearchSummaryInfo>();
            if (!s)
                break;
            const QString keyword = GbkText(s->keyword.c_str());
            if (s->succeeded) {
                x = DrawText(p, x, row, U("找到"), normal_, kText);
                x = DrawText(p, x, row, keyword, normal_, kKeyword);
                x = DrawText(p, x, row, U("相关视频"), normal_, kText);
                x = DrawText(p, x, row, QString::number(s->total), normal_, kKeyword);
                DrawText(p, x, row, U("个"), normal_, kText);
            } else if (keyword.isEmpty()) {
                DrawText(p, x, row, U("查找内容为空"), normal_, kText);
            } else {
                x = DrawText(p, x, row, keyword, normal_, kKeyword);
                DrawText(p, x, row, U("查找失败"), normal_, kText);
            }
            break;
        }
        case NodeKind::SearchCategory:
            DrawText(p, x, row, title, big_, kText);
            break;
        case NodeKind::SearchGroup:
            DrawText(p, x, row, title, bold_, kText);
            break;
        case NodeKind::SearchHit:
            DrawText(p, x, row, title, normal_, kText);
            break;
    }
}

QRect FilmRowPainter::DrawPlayListRow(QPainter& p, const CImgTreeCtrl& tree, TreeItem item,
                                      const PlayListEntry& entry) const {
    DrawFrame(p, tree, item);
    const QRect row = tree.GetItemRect(item, false);
    int x = tree.GetItemRect(item, true).left();
    const bool selected = tree.GetSelectedItem() == item;
    QRect deleteMark;
    int right = row.right();
    if (selected) {
        const QFontMetrics metrics(underline_);
        const QString text = U("删除");
        const int width = metrics.horizontalAdvance(text);
        deleteMark = QRect(row.right() + 1 - kDeleteRight - width, row.top(), width, row.height());
        DrawTextIn(p, deleteMark, text, underline_, kText);
        right = deleteMark.left() - 4;
    }
    auto imageAt = [&](const QImage& image, int left) {
        const QSize size = LogicalSize(image);
        DrawImage(p, QPoint(left, row.top() + (row.height() - size.height()) / 2), image);
        return size.width();
    };
    const char* title = nullptr;
    bool played = false;
    if (entry.IsSeries()) {
        if (entry.series->islocal == 1)
            x += imageAt(isLocal_, x) + 2;
        title = entry.series->title;
    } else {
        if (entry.IsEpisode())
            imageAt(point_, x - 20 + (20 - LogicalSize(point_).width()) / 2);
        else if (entry.video->islocal == 1)
            x += imageAt(isLocal_, x) + 2;
        title = entry.video->title;
        played = entry.video->isplay == 1;
    }
    DrawText(p, x, row, GbkText(title), normal_, played ? kPlayed : kText, right);
    return deleteMark;
}
