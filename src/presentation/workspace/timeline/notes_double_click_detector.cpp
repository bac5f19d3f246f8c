/*
 * Pairs a primary press with the remembered earlier one by time and straight-line distance.
 */
#include "presentation/workspace/timeline/notes_double_click_detector.h"

#include <QLineF>

namespace quillory {

bool NotesDoubleClickDetector::press(qint64 timestampMs, const QPointF& position, bool primaryOnly)
{
    if (!primaryOnly) {
        return false;
    }
    const bool isDouble = lastTime_ && timestampMs - *lastTime_ <= kMaxIntervalMs &&
                          QLineF(lastPosition_, position).length() <= kMaxDistance;
    if (isDouble) {
        lastTime_.reset();
        return true;
    }
    // A press too late or too far away starts a new pair, so the next is measured from it.
    lastTime_ = timestampMs;
    lastPosition_ = position;
    return false;
}

} // namespace quillory
