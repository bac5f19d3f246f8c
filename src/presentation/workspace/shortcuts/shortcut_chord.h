#pragma once

#include <Qt>

namespace quillory {

// A chord as the shortcut tables write it. Almost every chord is Control (or Meta) with a key and
// optional Shift and Alt; the board's back key is the bare key, whatever modifiers come with it.
struct ShortcutChord {
    enum class Kind { controlOrMeta, keyWithAnyModifiers };

    Qt::Key key = Qt::Key_unknown;
    bool shift = false;
    bool alt = false;
    Kind kind = Kind::controlOrMeta;
};

constexpr ShortcutChord ctrl(Qt::Key key)
{
    return {key, false, false};
}

constexpr ShortcutChord ctrlShift(Qt::Key key)
{
    return {key, true, false};
}

constexpr ShortcutChord ctrlAlt(Qt::Key key)
{
    return {key, false, true};
}

constexpr ShortcutChord ctrlShiftAlt(Qt::Key key)
{
    return {key, true, true};
}

constexpr ShortcutChord keyWithAnyModifiers(Qt::Key key)
{
    return {key, false, false, ShortcutChord::Kind::keyWithAnyModifiers};
}

} // namespace quillory
