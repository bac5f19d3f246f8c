#pragma once

#include <QPointF>
#include <QtGlobal>

#include <optional>

namespace quillory {

// Tells a double press on the notes card: a primary press at most 300 ms and 100 px (both
// inclusive) after the previous counted one. Other buttons neither count nor reset; after a
// double press the record starts over, so three quick presses make one double press.
class NotesDoubleClickDetector {
public:
    static constexpr qint64 kMaxIntervalMs = 300;
    static constexpr qreal kMaxDistance = 100;

    // Whether this press completes a double press. `primaryOnly` is whether exactly the primary
    // button is down.
    bool press(qint64 timestampMs, const QPointF& position, bool primaryOnly);

private:
    std::optional<qint64> lastTime_;
    QPointF lastPosition_;
};

} // namespace quillory
