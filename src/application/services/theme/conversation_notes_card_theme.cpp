/*
 * Fills and blends the notes card colours by looping over one table of member pointers. The
 * table's order is also the order of the numbers given to fromValues(), so both have to change
 * together.
 */
#include "application/services/theme/conversation_notes_card_theme.h"

#include "application/services/theme/app_color_math.h"

namespace quillory {

const std::array<QColor ConversationNotesCardTheme::*, ConversationNotesCardTheme::colorCount>&
ConversationNotesCardTheme::colorFields()
{
    using T = ConversationNotesCardTheme;
    // Read row by row, not column by column: cardBorder is the second entry and titleColor the
    // sixth.
    static const std::array<QColor T::*, colorCount> fields{
        &T::cardBackground, &T::cardBorder,     &T::cardShadow, &T::iconBadgeBackground, &T::iconColor,
        &T::titleColor,     &T::bodyBackground, &T::bodyBorder, &T::accentBarColor,      &T::textColor,
    };
    return fields;
}

ConversationNotesCardTheme ConversationNotesCardTheme::fromValues(const ColorValues& colors)
{
    ConversationNotesCardTheme theme;
    for (std::size_t index = 0; index < colorCount; ++index) {
        theme.*colorFields()[index] = AppColorMath::argb(colors[index]);
    }
    return theme;
}

const ConversationNotesCardTheme& ConversationNotesCardTheme::vibing()
{
    // The second number, 0x00000000, gives cardBorder an alpha of zero, so Vibing's border is
    // fully transparent. The third, 0x100E1628, gives the shadow an alpha of 16 out of 255.
    static const ConversationNotesCardTheme theme =
        fromValues({0xFFFFFFFF, 0x00000000, 0x100E1628, 0xFFE7ECF2, 0xFF556274, 0xFF273243, 0xFFFDFDFE, 0xFFE5EAF0,
                    0xFFB5BFCC, 0xFF334154});
    return theme;
}

ConversationNotesCardTheme ConversationNotesCardTheme::lerp(const ConversationNotesCardTheme& other, qreal t) const
{
    ConversationNotesCardTheme result = *this;
    for (const auto field : colorFields()) {
        result.*field = AppColorMath::lerp(this->*field, other.*field, t);
    }
    return result;
}

} // namespace quillory
