#pragma once

#include <QColor>

#include <array>

namespace quillory {

// The colours of a task's notes card: the card, its note badge and title, the inner text box with
// its accent bar, and the text.
struct ConversationNotesCardTheme {
    static constexpr std::size_t colorCount = 10;
    using ColorValues = std::array<quint32, colorCount>;

    QColor cardBackground;
    QColor cardBorder;
    QColor cardShadow;
    QColor iconBadgeBackground;
    QColor iconColor;
    QColor titleColor;
    QColor bodyBackground;
    QColor bodyBorder;
    QColor accentBarColor;
    QColor textColor;

    static const std::array<QColor ConversationNotesCardTheme::*, colorCount>& colorFields();
    static ConversationNotesCardTheme fromValues(const ColorValues& colors);
    // Vibing's colours; also the fallback.
    static const ConversationNotesCardTheme& vibing();

    ConversationNotesCardTheme lerp(const ConversationNotesCardTheme& other, qreal t) const;

    bool operator==(const ConversationNotesCardTheme&) const = default;
};

} // namespace quillory
