// A drawn element showing one image stretched into its rectangle.
#pragma once

#include <QImage>
#include <QString>

#include "CControlDUI.h"

class CImageDUI : public CControlDUI {
public:
    using CControlDUI::CControlDUI;

    // Replaces the image with the decoded file (an undecodable file leaves none) and
    // repaints the element.
    void SetImageFile(const QString& path);
    const QImage& Image() const { return image_; }
    void Draw(QPainter& painter) override;

private:
    QImage image_;
};
