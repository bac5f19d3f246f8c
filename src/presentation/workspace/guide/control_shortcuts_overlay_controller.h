#pragma once

#include <QObject>
#include <QtGlobal>

#include <optional>
#include <set>
#include <utility>

class QKeyEvent;

namespace quillory {

class Clock;

// Recognises the hold-to-reveal gesture of the shortcut guide: a short tap of a Control key (at most
// 220 ms, no other key in between), then a press within 320 ms of its release shows the guide
// until the key is released. It only watches key events and never consumes one, so other
// shortcuts keep working while the guide shows. It holds no timers: both limits (inclusive) are
// compared with the clock at the next key event.
class ControlShortcutsOverlayController final : public QObject {
    Q_OBJECT

public:
    static constexpr qint64 tapMaxDurationMs = 220;
    static constexpr qint64 doubleTapWindowMs = 320;

    explicit ControlShortcutsOverlayController(const Clock& clock, QObject* parent = nullptr);

    // Whether the guide is shown.
    bool value() const { return shown_; }

    // Feeds a key press or release of the window. `isActive` says whether the workspace is the
    // screen the user is on; while it is not (a dialog or a pushed screen covers it), the gesture
    // is forgotten and a shown guide closes.
    void handleKeyEvent(const QKeyEvent& event, bool isActive);
    // Forgets the gesture and hides the guide.
    void reset();

signals:
    void valueChanged(bool shown);

private:
    // A Control key: the left and right keys share a Qt key and differ in their scan code.
    using TriggerKey = std::pair<int, quint32>;

    void triggerPressed(TriggerKey key);
    void triggerReleased(TriggerKey key);
    void setShown(bool shown);

    const Clock& clock_;
    bool shown_ = false;
    std::set<TriggerKey> heldTriggerKeys_;
    std::optional<qint64> triggerDownAt_;
    std::optional<qint64> lastTapUpAt_;
    bool otherKeyWhileHeld_ = false;
};

} // namespace quillory
