#pragma once

#include <Qt>

#include <vector>

class QKeyEvent;

namespace quillory {

// One key chord: a logical key and exactly the modifiers that must be held with it.
struct ShortcutActivator {
    Qt::Key trigger = Qt::Key_unknown;
    bool control = false;
    bool shift = false;
    bool alt = false;
    bool meta = false;

    // Whether the event's logical key is the trigger and Control, Shift, Alt and Meta are held
    // exactly as named. Keypad and group-switch flags play no part; key repeats are accepted here
    // (the binding refuses them).
    bool accepts(const QKeyEvent& event) const;

    bool operator==(const ShortcutActivator&) const = default;
};

// The chord with Control and the same chord with Meta, in that order. Every workspace shortcut is
// offered both ways on every platform; on macOS Qt reports Command as Control, so the pair covers
// Command and the Control key there as well.
std::vector<ShortcutActivator> controlOrMetaActivators(Qt::Key key, bool shift = false, bool alt = false);

} // namespace quillory
