// A drawn element showing one line of text: grey, 8-point Arial, right-aligned and
// vertically centred unless the owner says otherwise.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include "CControlDUI.h"

class CTextDUI : public CControlDUI {
public:
    CTextDUI(zavo::Window* owner, int id);

    void SetText(const QString& text);
    QString GetText() const { return text_; }
    // style 0 regular, 1 bold; false (the old font stays) when the face is empty or the
    // size not positive.
    bool SetTextFont(const QString& face, qreal points, int style);
    void SetTextColor(const QColor& color);
    // Qt::AlignLeft, Qt::AlignHCenter or Qt::AlignRight; the text stays vertically centred.
    void SetHorizontalAlignment(Qt::Alignment alignment);

    QFont Font() const { return font_; }
    QColor TextColor() const { return color_; }
    Qt::Alignment Alignment() const { return alignment_; }
    void Draw(QPainter& painter) override;

private:
    QString text_;
    QColor color_{112, 112, 117};
    QFont font_;
    Qt::Alignment alignment_ = Qt::AlignRight | Qt::AlignVCenter;
};
