#pragma once

class QColor;
class QPainter;
class QRectF;

namespace quillory {

// The sync-problem sign of the alerts page: a triangle with an exclamation mark, stroked in
// `color` inside `rect`.
void paintSyncProblemSign(QPainter& painter, const QRectF& rect, const QColor& color, double strokeWidth);

} // namespace quillory
