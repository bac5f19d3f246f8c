#pragma once

#include <QString>

#include <optional>

namespace quillory {

// Where notepad mode's task bar stands: a strip of tabs above the editor, or a panel on its left.
enum class NotepadTaskBarPlacement { top, left };

inline QString notepadTaskBarPlacementName(NotepadTaskBarPlacement placement)
{
    return placement == NotepadTaskBarPlacement::left ? QStringLiteral("left") : QStringLiteral("top");
}

// The placement whose stored name is exactly `name`; none for any other text.
inline std::optional<NotepadTaskBarPlacement> notepadTaskBarPlacementFromName(const QString& name)
{
    if (name == QLatin1String("top")) {
        return NotepadTaskBarPlacement::top;
    }
    if (name == QLatin1String("left")) {
        return NotepadTaskBarPlacement::left;
    }
    return std::nullopt;
}

inline NotepadTaskBarPlacement otherNotepadTaskBarPlacement(NotepadTaskBarPlacement placement)
{
    return placement == NotepadTaskBarPlacement::top ? NotepadTaskBarPlacement::left : NotepadTaskBarPlacement::top;
}

} // namespace quillory
