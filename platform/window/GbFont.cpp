#include "GbFont.h"

QFont* CreateGbFont(int height, QFont* font, const QString& face) {
    if (height <= 0 || face.isEmpty() || font == nullptr) {
        return nullptr;
    }
    QFont made(face);
    made.setPixelSize(height);
    made.setWeight(QFont::Normal);
    made.setItalic(false);
    made.setUnderline(false);
    made.setStrikeOut(false);
    made.setStyleHint(QFont::TypeWriter);
    *font = made;
    return font;
}
