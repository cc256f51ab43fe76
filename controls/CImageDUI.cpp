/*
 * Shows one skin image stretched over the element and repaints when it is replaced.
 */
#include "CImageDUI.h"

#include "Painting.h"
#include "SkinImage.h"

void CImageDUI::SetImageFile(const QString& path) {
    zavo::LoadSkinImage(path, image_);
    InvalidateOwner();
}

void CImageDUI::Draw(QPainter& painter) {
    zavo::DrawImageStretched(painter, GetRect(), image_);
}
