// CreateGbFont: the font every window makes for its Chinese texts.
#pragma once

#include <QFont>
#include <QString>

// Replaces *font with a `height`-pixel face `face`, normal weight, no italic, underline or
// strike-out (a fixed-pitch hint stands for the "modern" family; the character set is the
// alias file's business), and returns font. Returns nullptr and changes nothing when height
// is not positive, face is empty or font is null. UI thread; the font belongs to the caller.
QFont* CreateGbFont(int height, QFont* font, const QString& face);
