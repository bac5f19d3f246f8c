#pragma once

#include <QString>

#include <optional>

namespace quillory {

// What the snippet editor holds before a save, and the rules a save checks first.
struct SnippetDraft {
    std::optional<QString> id;
    QString title;
    QString content;
    bool includeInNewPrompts = false;
    QString includeOrderText;

    struct Problems {
        std::optional<QString> title;
        std::optional<QString> content;
        std::optional<QString> includeOrder;
        bool any() const { return title || content || includeOrder; }
        bool operator==(const Problems&) const = default;
    };

    // "Title is required", "Content is required" (both judged trimmed) and, with the switch on,
    // "Include order must be an integer" for a non-empty order that is no 64-bit integer.
    Problems problems() const;
    // The trimmed order as a number; none when it is empty, invalid or the switch is off.
    std::optional<qint64> includeOrder() const;
    // An optional sign and decimal digits, or the 0x form, fitting in 64 bits.
    static std::optional<qint64> parseInteger(const QString& text);
};

} // namespace quillory
