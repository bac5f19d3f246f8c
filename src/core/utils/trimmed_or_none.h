#pragma once

#include <QString>

#include <optional>

namespace quillory {

// The text trimmed; none when it is absent or nothing is left. Identifiers, e-mail addresses and
// names from the account service, the session or the binding are compared in this form.
inline std::optional<QString> trimmedOrNone(const std::optional<QString>& text)
{
    if (!text) {
        return std::nullopt;
    }
    const QString trimmed = text->trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional(trimmed);
}

} // namespace quillory
