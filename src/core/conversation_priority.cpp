/*
 * Turns a stored number, or none, into a valid priority and its colour.
 */
#include "core/conversation_priority.h"

#include <array>

namespace quillory {

int ConversationPriority::normalize(std::optional<qint64> value)
{
    if (value && *value >= kMinimum && *value <= kMaximum) {
        return static_cast<int>(*value);
    }
    return kDefault;
}

quint32 ConversationPriority::accentColorHex(std::optional<qint64> value)
{
    static constexpr std::array<quint32, 5> kAccents{0xFF169B62, 0xFF86A837, 0xFFF59E0B, 0xFFE76A19, 0xFFDC2626};
    // Normalising first keeps the index within 0 to 4: 5 reads the last entry, 9 becomes 3 and
    // reads index 2.
    return kAccents[static_cast<std::size_t>(normalize(value) - kMinimum)];
}

} // namespace quillory
