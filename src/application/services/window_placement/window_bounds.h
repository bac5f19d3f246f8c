#pragma once

#include "infrastructure/windowing/window_work_area.h"

#include <QRectF>

#include <vector>

namespace quillory {

// Finite position and a finite, positive size.
bool isValidWindowBounds(const QRectF& bounds);

// The bounds moved (and shrunk where needed) into the work area they overlap most, the earlier one
// on a tie; bounds that overlap no work area go to the primary one, else the first. Invalid bounds,
// and bounds with no valid work area to go to, come back unchanged.
QRectF clampWindowBoundsToVisibleWorkArea(const QRectF& bounds, const std::vector<WindowWorkArea>& workAreas);

// Left, top, width and height each differ by less than half a pixel.
bool sameWindowBounds(const QRectF& a, const QRectF& b);

} // namespace quillory
