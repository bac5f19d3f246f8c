/*
 * Answers whether a key press is a repeat, by Qt's flag or by how soon it follows the same key's
 * release. A release leaves its time in a table by key and the next unflagged press of that key
 * takes it out, so releases must be fed in as well as presses, in the order they arrive.
 */
#include "presentation/workspace/shortcuts/key_repeat_detector.h"

#include <QGuiApplication>
#include <QKeyEvent>

namespace quillory {
namespace {

// The physical key where the platform gives it, else the logical one (kept apart from scan codes).
quint32 keyIdentity(const QKeyEvent& event)
{
    return event.nativeScanCode() != 0 ? event.nativeScanCode() : (quint32(event.key()) | 0x80000000U);
}

} // namespace

KeyRepeatDetector::KeyRepeatDetector(bool pairedReleaseRepeats)
    : pairedReleaseRepeats_(pairedReleaseRepeats)
{
}

KeyRepeatDetector KeyRepeatDetector::forPlatform()
{
    return KeyRepeatDetector(QGuiApplication::platformName() == QLatin1String("xcb"));
}

bool KeyRepeatDetector::isRepeat(const QKeyEvent& event)
{
    const quint32 key = keyIdentity(event);
    if (event.type() == QEvent::KeyRelease) {
        // Without paired repeats nothing is stored, so a press is then judged by Qt's flag alone.
        if (pairedReleaseRepeats_ && !event.isAutoRepeat()) {
            releasedAt_.insert(key, event.timestamp());
        }
        return false;
    }
    if (event.type() != QEvent::KeyPress) {
        return false;
    }
    if (event.isAutoRepeat()) {
        return true;
    }
    const auto released = releasedAt_.constFind(key);
    if (released == releasedAt_.cend()) {
        return false;
    }
    const quint64 releasedAt = released.value();
    releasedAt_.erase(released);
    // After a release at 1000, a press at 1002 is a repeat and one at 1003 is not; a press stamped
    // earlier than the release is never one.
    return event.timestamp() >= releasedAt && event.timestamp() - releasedAt <= pairedRepeatGapMs;
}

} // namespace quillory
