#pragma once

#include <QHash>
#include <QtGlobal>

class QKeyEvent;

namespace quillory {

// Tells a key repeat from a press. Qt flags repeats, but on X11 it sets the flag only when the
// press of X's release-and-press pair is already queued when the release is read; otherwise both
// arrive unflagged. X stamps the two halves of a repeat with the same time, and no hand releases
// and presses a key again within a couple of milliseconds, so where repeats come as such pairs
// (`pairedReleaseRepeats`) a press that close to the same key's release is a repeat too.
class KeyRepeatDetector {
public:
    static constexpr quint64 pairedRepeatGapMs = 2;

    explicit KeyRepeatDetector(bool pairedReleaseRepeats);
    // For the running platform: paired repeats on X11.
    static KeyRepeatDetector forPlatform();

    // Feeds a key press or release of the window; answers whether a press is a repeat (false for
    // a release).
    bool isRepeat(const QKeyEvent& event);

private:
    bool pairedReleaseRepeats_;
    // The time of each key's last release that Qt did not flag, by physical key where known.
    QHash<quint32, quint64> releasedAt_;
};

} // namespace quillory
