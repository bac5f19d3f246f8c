/*
 * Tracks presses and releases of the primary modifier as a small state machine fed by
 * handleKeyEvent. A release that ends a short, undisturbed tap stores its time in lastTapUpAt_;
 * the next press is compared with it and may show the guide, which the following release hides.
 */
#include "presentation/workspace/guide/control_shortcuts_overlay_controller.h"

#include "core/utils/clock.h"
#include "presentation/workspace/guide/shortcut_guide_platform.h"

#include <QKeyEvent>

namespace quillory {

ControlShortcutsOverlayController::ControlShortcutsOverlayController(const Clock& clock, QObject* parent)
    : QObject(parent)
    , clock_(clock)
{
}

void ControlShortcutsOverlayController::handleKeyEvent(const QKeyEvent& event, bool isActive)
{
    if (!isActive) {
        reset();
        return;
    }
    const bool press = event.type() == QEvent::KeyPress;
    // X11 reports a held key as pairs of repeated release and press; only the last release counts.
    const bool release = event.type() == QEvent::KeyRelease && !event.isAutoRepeat();
    if (isPrimaryShortcutModifierKey(static_cast<Qt::Key>(event.key()))) {
        const TriggerKey key{event.key(), event.nativeScanCode()};
        if (press) {
            triggerPressed(key);
        } else if (release) {
            triggerReleased(key);
        }
        return;
    }
    if (press && !heldTriggerKeys_.empty()) {
        otherKeyWhileHeld_ = true;
    }
}

void ControlShortcutsOverlayController::triggerPressed(TriggerKey key)
{
    const bool othersHeld = !heldTriggerKeys_.empty();
    heldTriggerKeys_.insert(key);
    // Auto-repeated presses of a held key and a second modifier key stop here, so the time of the
    // first press stands.
    if (othersHeld) {
        return;
    }
    const qint64 now = clock_.nowMs();
    triggerDownAt_ = now;
    otherKeyWhileHeld_ = false;
    // After a tap released at 1000 ms, a press at 1320 still shows the guide and one at 1321 does
    // not.
    if (lastTapUpAt_ && now - *lastTapUpAt_ <= doubleTapWindowMs) {
        lastTapUpAt_.reset();
        setShown(true);
    }
}

void ControlShortcutsOverlayController::triggerReleased(TriggerKey key)
{
    // Ignores a key not recorded as held, for instance because a reset cleared it, and waits until
    // the last held key is up.
    if (heldTriggerKeys_.erase(key) == 0 || !heldTriggerKeys_.empty()) {
        return;
    }
    const qint64 now = clock_.nowMs();
    // Worked out before setShown(false) clears shown_, so the release that closes the guide never
    // counts as the first tap of a new gesture.
    const bool qualifyingTap =
        triggerDownAt_ && !shown_ && !otherKeyWhileHeld_ && now - *triggerDownAt_ <= tapMaxDurationMs;
    triggerDownAt_.reset();
    otherKeyWhileHeld_ = false;
    setShown(false);
    lastTapUpAt_ = qualifyingTap ? std::optional<qint64>(now) : std::nullopt;
}

void ControlShortcutsOverlayController::reset()
{
    heldTriggerKeys_.clear();
    triggerDownAt_.reset();
    lastTapUpAt_.reset();
    otherKeyWhileHeld_ = false;
    setShown(false);
}

void ControlShortcutsOverlayController::setShown(bool shown)
{
    if (shown_ == shown) {
        return;
    }
    shown_ = shown;
    emit valueChanged(shown);
}

} // namespace quillory
