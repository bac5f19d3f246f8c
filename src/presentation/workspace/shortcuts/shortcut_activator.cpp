/*
 * Compares a key event with one exact chord, and builds the pair of chords under which a table
 * entry is offered.
 */
#include "presentation/workspace/shortcuts/shortcut_activator.h"

#include "presentation/workspace/shortcuts/shortcut_logical_key.h"

#include <QKeyEvent>

namespace quillory {

bool ShortcutActivator::accepts(const QKeyEvent& event) const
{
    if (shortcutLogicalKey(event) != trigger) {
        return false;
    }
    const Qt::KeyboardModifiers held = event.modifiers();
    // Each modifier must equal its field, held or not. With Control and Meta down together,
    // neither chord of a `controlOrMetaActivators` pair accepts the event.
    return held.testFlag(Qt::ControlModifier) == control && held.testFlag(Qt::ShiftModifier) == shift &&
           held.testFlag(Qt::AltModifier) == alt && held.testFlag(Qt::MetaModifier) == meta;
}

std::vector<ShortcutActivator> controlOrMetaActivators(Qt::Key key, bool shift, bool alt)
{
    return {
        {key, true, shift, alt, false},
        {key, false, shift, alt, true},
    };
}

} // namespace quillory
