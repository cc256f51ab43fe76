// A child's view of what its parent paints under it: the parent's own client area and
// background, without the parent's other children.
#pragma once

#include <QImage>
#include <QWidget>

namespace zavo {

// The parent's pixels under `child` as an opaque image of the child's size (at the
// child's device pixel ratio). Black where the parent paints nothing, and all black when
// the child has no parent or the parent is not visible. Safe to call from the child's
// paint. The parent's OnPaint runs again for that rectangle, so a paint must not have side
// effects (no messages sent from OnPaint of a window with such children). UI thread.
QImage GrabParentBackground(const QWidget* child);

}  // namespace zavo
